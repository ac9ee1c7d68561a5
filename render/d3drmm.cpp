/*
 * Clears a surface through the current game's one shared SurfaceDesc, so each call overwrites the
 * description held there.
 */
#include "render/d3drmm.h"

#include "render/display/surface.h"
#include "render/display/surface_desc.h"

namespace D3dRMm {

void ClearBackBuffer(const std::shared_ptr<Surface>& surface) {
    SurfaceDesc& description = *SurfaceDescription();
    surface->GetSurfaceDesc(description);
    surface->BltColorFill(SurfaceRect{0, 0, description.width, description.height}, 0);
}

}  // namespace D3dRMm
