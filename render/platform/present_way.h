#pragma once
// How frames reach the screen, as a setting. PresentWay: through one of SDL's renderers (GL,
// GLES 2, its software renderer) or by converting the frame into the window's own surface;
// Auto takes GL, unless GL is drawn without a GPU (a software rasteriser such as llvmpipe),
// where the window surface costs far less. PresentFilter: how the picture is scaled to the
// window: nearest pixel, or linear; Auto is nearest when the picture is shown at a whole
// multiple of its size (or, scaled by the processor, by less than 1.5 times) and linear
// otherwise.

#include <optional>
#include <string_view>

enum class PresentWay { Auto, Gl, Gles, Software, Surface };
enum class PresentFilter { Auto, Nearest, Linear };

// The setting's words: "auto", "gl", "gles", "software", "surface"; "auto", "nearest", "linear".
std::string_view NameOf(PresentWay way);
std::string_view NameOf(PresentFilter filter);
std::optional<PresentWay> PresentWayNamed(std::string_view name);
std::optional<PresentFilter> PresentFilterNamed(std::string_view name);
