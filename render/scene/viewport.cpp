#include "render/scene/viewport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/mat3x3.hpp>

#include "render/platform_error.h"
#include "render/raster/projection.h"
#include "render/scene/texture.h"

namespace {

constexpr float kFront = 1.0f;

// The walk of the scene is split into about this many parts per worker, by the scene's
// children, for balance; no part walks fewer than kMinWalkPart of them.
constexpr std::size_t kWalkPartsPerWorker = 4;
constexpr std::size_t kMinWalkPart = 64;

// The scene a frame belongs to: the frame at the top of its hierarchy.
const Frame& TopOf(const Frame& frame) {
    const Frame* top = &frame;
    while (const auto parent = top->GetParent()) top = parent.get();
    return *top;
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
    : device_(std::move(device)), camera_(std::move(camera)) {
    if (!device_) throw PlatformError("CreateViewport: no device given");
    if (!camera_) throw PlatformError("CreateViewport: no camera frame given");
    const ColorBuffer& target = device_->Target();
    const int scale = device_->Scale();
    const int surfaceWidth = target.Width() / scale;
    const int surfaceHeight = target.Height() / scale;
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > surfaceWidth - width ||
        top > surfaceHeight - height) {
        throw PlatformError("CreateViewport: the rectangle " + std::to_string(left) + ", " + std::to_string(top) + ", " +
                            std::to_string(width) + " x " + std::to_string(height) + " does not lie on the " +
                            std::to_string(surfaceWidth) + " x " + std::to_string(surfaceHeight) + " surface");
    }
    left_ = left * scale;
    top_ = top * scale;
    width_ = width * scale;
    height_ = height * scale;
}

void Viewport::SetBack(float distance) {
    if (!(distance > kFront)) {
        throw PlatformError("Viewport.SetBack: the back plane " + std::to_string(distance) +
                            " must lie beyond the front plane at 1");
    }
    back_ = distance;
}

void Viewport::Render() {
    const Projection projection{left_, top_, width_, height_, kFront, back_, static_cast<float>(width_)};
    Walk(TopOf(*camera_), camera_->InverseWorldMatrix(),
         ViewVolume(projection.front, projection.back, width_, height_, projection.focal));

    statistics_ = device_->Pipeline().Render(static_cast<const TriangleSource&>(*this), projection,
                                             device_->Target(), device_->GetDither());
}

void Viewport::Walk(const Frame& scene, const glm::mat4& view, const ViewVolume& volume) {
    // The scene's own transform first: the frames below read it from every thread. Part 0 is
    // the scene frame's own visuals and lights, the others the subtrees of its children.
    scene.WorldMatrix();
    const auto& children = scene.Children();
    ThreadPool& workers = device_->Pipeline().Workers();
    const std::size_t childParts = std::max<std::size_t>(
        1, std::min(std::size_t(workers.WorkerCount()) * kWalkPartsPerWorker, children.size() / kMinWalkPart));
    if (walkParts_.size() < childParts + 1) walkParts_.resize(childParts + 1);
    const auto clear = [](WalkPart& part) {
        part.visible.clear();
        part.seen.clear();
        part.lights.clear();
        part.triangleCount = 0;
    };
    clear(walkParts_[0]);
    CollectOwn(scene, view, volume, walkParts_[0]);
    workers.Run(int(childParts), [&](int k) {
        WalkPart& part = walkParts_[std::size_t(k) + 1];
        clear(part);
        const std::size_t end = children.size() * std::size_t(k + 1) / childParts;
        for (std::size_t c = children.size() * std::size_t(k) / childParts; c < end; ++c) {
            CollectVisible(*children[c], view, volume, part);
        }
    });

    // Taken in order, the parts give what one walk of the whole scene would: part k's
    // triangles follow those of the parts before it.
    partCount_ = childParts + 1;
    partFirst_.resize(partCount_);
    triangleCount_ = 0;
    ambient_ = glm::vec3(0.0f);
    for (std::size_t k = 0; k < partCount_; ++k) {
        const WalkPart& part = walkParts_[k];
        partFirst_[k] = triangleCount_;
        triangleCount_ += part.triangleCount;
        for (const glm::vec3& light : part.lights) ambient_ += light;
    }
    ambient_ = glm::min(ambient_, glm::vec3(1.0f));
}

void Viewport::CollectVisible(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkPart& part) {
    CollectOwn(frame, view, volume, part);
    for (const auto& child : frame.Children()) CollectVisible(*child, view, volume, part);
}

void Viewport::CollectOwn(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkPart& part) {
    for (const auto& light : frame.Lights()) part.lights.push_back(light->Color());
    const glm::mat4 toCamera = view * frame.WorldMatrix();
    for (const auto& visual : frame.Visuals()) {
        const MeshGeometry& geometry = visual->Geometry();
        if (geometry.triangles.empty()) continue;
        if (volume.Excludes(geometry.box.Transformed(toCamera))) continue;
        const TextureImage* texture = visual->GetTexture() ? &visual->GetTexture()->Image() : nullptr;
        if (geometry.bvh.Empty()) {
            part.visible.push_back({&geometry, texture, toCamera, part.triangleCount, geometry.triangles.size(), -1});
            part.triangleCount += geometry.triangles.size();
            continue;
        }
        // A large mesh (the terrain): only the parts whose hierarchy boxes may be seen, in the
        // mesh's own order, so that the picture is the one all its triangles would give.
        const std::size_t firstSeen = part.seen.size();
        geometry.bvh.VisitWhere([&](const Box& box) { return !volume.Excludes(box.Transformed(toCamera)); },
                                [&](std::uint32_t index) { part.seen.push_back(index); });
        std::sort(part.seen.begin() + std::ptrdiff_t(firstSeen), part.seen.end());
        const std::size_t count = part.seen.size() - firstSeen;
        if (count == 0) continue;
        part.visible.push_back({&geometry, texture, toCamera, part.triangleCount, count, std::ptrdiff_t(firstSeen)});
        part.triangleCount += count;
    }
}

std::size_t Viewport::Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                           std::vector<std::size_t>& numbers) const {
    std::size_t turnedAway = 0;
    if (begin == end) return turnedAway;
    // The part, and its visible mesh, that hold triangle number `begin`: the last part that
    // starts at or before it (an empty part starts where the next does, so it is never the one).
    std::size_t k = std::size_t(std::upper_bound(partFirst_.begin(), partFirst_.begin() + std::ptrdiff_t(partCount_),
                                                 begin) -
                                partFirst_.begin()) -
                    1;
    const auto byFirst = [](std::size_t number, const VisibleMesh& m) { return number < m.firstTriangle; };
    const WalkPart* part = &walkParts_[k];
    auto mesh = std::upper_bound(part->visible.begin(), part->visible.end(), begin - partFirst_[k], byFirst) - 1;
    for (std::size_t number = begin; number < end; ++mesh) {
        while (mesh == part->visible.end()) {
            part = &walkParts_[++k];
            mesh = part->visible.begin();
        }
        const std::size_t meshFirst = partFirst_[k] + mesh->firstTriangle;  // in the scene's order
        const MeshGeometry& geometry = *mesh->geometry;
        const MeshSpaceCull cull(mesh->toCamera, geometry.box);  // here: on the device's thread
        const std::size_t first = number - meshFirst;
        const std::size_t last = std::min(mesh->count, end - meshFirst);
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t index = mesh->firstSeen < 0 ? i : part->seen[std::size_t(mesh->firstSeen) + i];
            const MeshTriangle& source = geometry.triangles[index];
            const glm::vec3 color = geometry.faceColors[source.face] * ambient_;
            if (cull.ClearlyFacesAway(source) && Checkable(source, color, mesh->texture)) {
                ++turnedAway;
                continue;
            }
            CameraTriangle triangle;
            for (int c = 0; c < 3; ++c) {
                triangle.corner[c].position = glm::vec3(mesh->toCamera * glm::vec4(source.corner[c], 1.0f));
                triangle.corner[c].uv = source.uv[c];
            }
            triangle.color = color;
            triangle.texture = mesh->texture;
            triangles.push_back(triangle);
            numbers.push_back(meshFirst + i);
        }
        number = meshFirst + last;
    }
    return turnedAway;
}
