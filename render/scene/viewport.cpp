#include "render/scene/viewport.h"

#include <algorithm>
#include <span>
#include <string>

#include <glm/mat3x3.hpp>

#include "render/platform_error.h"
#include "render/raster/projection.h"
#include "render/scene/texture.h"

namespace {

constexpr float kFront = 1.0f;
constexpr float kSideMargin = 1.01f;

// The scene a frame belongs to: the frame at the top of its hierarchy.
const Frame& TopOf(const Frame& frame) {
    const Frame* top = &frame;
    while (const auto parent = top->GetParent()) top = parent.get();
    return *top;
}

void SumAmbient(const Frame& frame, glm::vec3& ambient) {
    for (const auto& light : frame.Lights()) ambient += light->Color();
    for (const auto& child : frame.Children()) SumAmbient(*child, ambient);
}

}  // namespace

Viewport::Viewport(DevicePtr device, FramePtr camera, int left, int top, int width, int height)
    : device_(std::move(device)), camera_(std::move(camera)), left_(left), top_(top), width_(width), height_(height) {
    if (!device_) throw PlatformError("CreateViewport: no device given");
    if (!camera_) throw PlatformError("CreateViewport: no camera frame given");
    const ColorBuffer& target = device_->Target();
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > target.Width() ||
        top + height > target.Height()) {
        throw PlatformError("CreateViewport: the rectangle " + std::to_string(left) + ", " + std::to_string(top) + ", " +
                            std::to_string(width) + " x " + std::to_string(height) + " does not lie on the " +
                            std::to_string(target.Width()) + " x " + std::to_string(target.Height()) + " surface");
    }
}

void Viewport::SetBack(float distance) {
    if (!(distance > kFront)) {
        throw PlatformError("Viewport.SetBack: the back plane " + std::to_string(distance) +
                            " must lie beyond the front plane at 1");
    }
    back_ = distance;
}

void Viewport::Render() {
    triangles_.clear();
    const Frame& scene = TopOf(*camera_);
    ambient_ = glm::vec3(0.0f);
    SumAmbient(scene, ambient_);
    ambient_ = glm::min(ambient_, glm::vec3(1.0f));
    // The sides of the view (focal length = width), widened a little against rounding.
    halfWidth_ = 0.5f * kSideMargin;
    halfHeight_ = 0.5f * static_cast<float>(height_) / static_cast<float>(width_) * kSideMargin;
    Gather(scene, camera_->InverseWorldMatrix());
    const Projection projection{left_, top_, width_, height_, kFront, back_, static_cast<float>(width_)};
    statistics_ = device_->Pipeline().Render(std::span<const CameraTriangle>(triangles_), projection,
                                             device_->Target(), device_->GetDither());
}

// Whether some of a camera-space box may lie in the view: not wholly behind the front plane,
// beyond the back plane or outside one of the four sides (|x| <= halfWidth z, |y| <= halfHeight z).
bool Viewport::MayBeSeen(const Box& box) const {
    if (box.max.z < kFront || box.min.z > back_) return false;
    const float sideX = halfWidth_ * box.max.z;
    const float sideY = halfHeight_ * box.max.z;
    return box.min.x <= sideX && box.max.x >= -sideX && box.min.y <= sideY && box.max.y >= -sideY;
}

void Viewport::Gather(const Frame& frame, const glm::mat4& view) {
    const glm::mat4 toCamera = view * frame.WorldMatrix();
    for (const auto& visual : frame.Visuals()) {
        const MeshGeometry& geometry = visual->Geometry();
        if (geometry.triangles.empty()) continue;
        if (!MayBeSeen(geometry.box.Transformed(toCamera))) continue;
        const TextureImage* texture = visual->GetTexture() ? &visual->GetTexture()->Image() : nullptr;
        const auto add = [&](const MeshTriangle& source) {
            CameraTriangle triangle;
            for (int i = 0; i < 3; ++i) {
                triangle.corner[i].position = glm::vec3(toCamera * glm::vec4(source.corner[i], 1.0f));
                triangle.corner[i].uv = source.uv[i];
            }
            triangle.color = geometry.faceColors[source.face] * ambient_;
            triangle.texture = texture;
            triangles_.push_back(triangle);
        };
        if (geometry.bvh.Empty()) {
            for (const MeshTriangle& source : geometry.triangles) add(source);
            continue;
        }
        // A large mesh (the terrain): only the parts whose hierarchy boxes may be seen, in the
        // mesh's own order, so that the picture is the one all its triangles would give.
        seen_.clear();
        geometry.bvh.VisitWhere([&](const Box& box) { return MayBeSeen(box.Transformed(toCamera)); },
                                [&](std::uint32_t index) { seen_.push_back(index); });
        std::sort(seen_.begin(), seen_.end());
        for (const std::uint32_t index : seen_) add(geometry.triangles[index]);
    }
    for (const auto& child : frame.Children()) Gather(*child, view);
}
