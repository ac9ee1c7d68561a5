#include "render/scene/viewport.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <glm/mat3x3.hpp>

#include "render/platform_error.h"
#include "render/raster/projection.h"
#include "render/scene/texture.h"

namespace {

constexpr float kFront = 1.0f;

// The gather is split into about this many slices per worker, for balance; no slice is
// smaller than kMinSlice triangles, so small scenes do not pay for many slices.
constexpr std::size_t kSlicesPerWorker = 4;
constexpr std::size_t kMinSlice = 2048;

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

// True when the rasterizer would find nothing wrong with the triangle's colour and texture
// coordinates. A face turned away is skipped early only then: one with a bad value still goes
// to the rasterizer, which stops the render with its error, as it would without the early test.
bool Checkable(const MeshTriangle& triangle, const glm::vec3& color, const TextureImage* texture) {
    if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b)) return false;
    if (texture == nullptr) return true;
    for (const glm::vec2& uv : triangle.uv) {
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return false;
    }
    return true;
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
    const Frame& scene = TopOf(*camera_);
    ambient_ = glm::vec3(0.0f);
    SumAmbient(scene, ambient_);
    ambient_ = glm::min(ambient_, glm::vec3(1.0f));
    const Projection projection{left_, top_, width_, height_, kFront, back_, static_cast<float>(width_)};

    // The walk reads caches the frames and meshes fill on demand, so it stays on this thread.
    visible_.clear();
    seen_.clear();
    triangleCount_ = 0;
    CollectVisible(scene, camera_->InverseWorldMatrix(),
                   ViewVolume(projection.front, projection.back, width_, height_, projection.focal));

    ThreadPool& workers = device_->Pipeline().Workers();
    const std::size_t wanted = std::size_t(workers.WorkerCount()) * kSlicesPerWorker;
    const std::size_t sliceCount =
        std::max<std::size_t>(1, std::min(wanted, (triangleCount_ + kMinSlice - 1) / kMinSlice));
    if (slices_.size() < sliceCount) slices_.resize(sliceCount);
    workers.Run(int(sliceCount), [&](int k) {
        MoveSlice(slices_[std::size_t(k)], triangleCount_ * std::size_t(k) / sliceCount,
                  triangleCount_ * std::size_t(k + 1) / sliceCount);
    });

    batches_.clear();
    std::int64_t turnedAway = 0;
    for (std::size_t k = 0; k < sliceCount; ++k) {
        batches_.emplace_back(slices_[k].triangles);
        turnedAway += slices_[k].turnedAway;
    }
    statistics_ = device_->Pipeline().Render(TriangleBatches(batches_), projection, device_->Target(),
                                             device_->GetDither());
    statistics_.trianglesIn += turnedAway;
    statistics_.culled += turnedAway;
}

void Viewport::CollectVisible(const Frame& frame, const glm::mat4& view, const ViewVolume& volume) {
    const glm::mat4 toCamera = view * frame.WorldMatrix();
    for (const auto& visual : frame.Visuals()) {
        const MeshGeometry& geometry = visual->Geometry();
        if (geometry.triangles.empty()) continue;
        if (volume.Excludes(geometry.box.Transformed(toCamera))) continue;
        const TextureImage* texture = visual->GetTexture() ? &visual->GetTexture()->Image() : nullptr;
        if (geometry.bvh.Empty()) {
            visible_.push_back({&geometry, texture, toCamera, triangleCount_, geometry.triangles.size(), -1});
            triangleCount_ += geometry.triangles.size();
            continue;
        }
        // A large mesh (the terrain): only the parts whose hierarchy boxes may be seen, in the
        // mesh's own order, so that the picture is the one all its triangles would give.
        const std::size_t firstSeen = seen_.size();
        geometry.bvh.VisitWhere([&](const Box& box) { return !volume.Excludes(box.Transformed(toCamera)); },
                                [&](std::uint32_t index) { seen_.push_back(index); });
        std::sort(seen_.begin() + std::ptrdiff_t(firstSeen), seen_.end());
        const std::size_t count = seen_.size() - firstSeen;
        if (count == 0) continue;
        visible_.push_back({&geometry, texture, toCamera, triangleCount_, count, std::ptrdiff_t(firstSeen)});
        triangleCount_ += count;
    }
    for (const auto& child : frame.Children()) CollectVisible(*child, view, volume);
}

void Viewport::MoveSlice(Slice& slice, std::size_t begin, std::size_t end) const {
    slice.triangles.clear();
    slice.turnedAway = 0;
    if (begin == end) return;
    // The visible mesh that holds triangle number `begin`.
    auto mesh = std::upper_bound(visible_.begin(), visible_.end(), begin,
                                 [](std::size_t number, const VisibleMesh& m) { return number < m.firstTriangle; });
    --mesh;
    for (std::size_t number = begin; number < end; ++mesh) {
        const MeshGeometry& geometry = *mesh->geometry;
        const MeshSpaceCull cull(mesh->toCamera, geometry.box);  // here: on the slice's thread
        const std::size_t first = number - mesh->firstTriangle;
        const std::size_t last = std::min(mesh->count, end - mesh->firstTriangle);
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t index = mesh->firstSeen < 0 ? i : seen_[std::size_t(mesh->firstSeen) + i];
            const MeshTriangle& source = geometry.triangles[index];
            const glm::vec3 color = geometry.faceColors[source.face] * ambient_;
            if (cull.ClearlyFacesAway(source) && Checkable(source, color, mesh->texture)) {
                ++slice.turnedAway;
                continue;
            }
            CameraTriangle triangle;
            for (int c = 0; c < 3; ++c) {
                triangle.corner[c].position = glm::vec3(mesh->toCamera * glm::vec4(source.corner[c], 1.0f));
                triangle.corner[c].uv = source.uv[c];
            }
            triangle.color = color;
            triangle.texture = mesh->texture;
            slice.triangles.push_back(triangle);
        }
        number = mesh->firstTriangle + last;
    }
}
