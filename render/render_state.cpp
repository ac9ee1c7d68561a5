#include "render/render_state.h"

#include "render/display/display_draw.h"
#include "render/display/surface.h"
#include "render/display/surface_desc.h"
#include "render/platform/window.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

RenderState::~RenderState() {
    // The viewport and the device before the root and the display object, as the release does.
    mainViewport.reset();
    renderDevice.reset();
    retainedRoot.reset();
    displayDraw.reset();
}
