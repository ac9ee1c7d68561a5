#pragma once
// The size in pixels of the one display mode the game sees: 640 x 480 (centre 320, 240). The
// cursor moves within it, and the game's coordinates on the screen (text, fills, the viewport)
// are given in it. The picture itself may be rendered at a whole multiple of it, the render
// scale (1 to 4): the back buffer and the presented frame are then scale times as wide and
// as high, the same picture, sharper.

inline constexpr int kDisplayWidth = 640;
inline constexpr int kDisplayHeight = 480;

inline constexpr int kMinRenderScale = 1;
inline constexpr int kMaxRenderScale = 4;
