// The viewport's gather. The walk of the scene runs on the device's threads: the scene frame's
// own visuals and lights in one slice, the subtrees of its children in slices of consecutive
// children (of a scene of few children, both slices walked by the calling thread alone), each slice collecting the
// visuals whose box the view volume does not exclude (of a large mesh reaching out of view, the triangles of the
// hierarchy leaves it does not exclude). The slices are read in place, in order, never copied into one list: a crowd's
// visuals would be kept twice (the frames' world transforms may be filled for separate subtrees at once).
//
// The gather is then the device's TriangleSource: the device's threads move ranges of the
// scene's triangle order into camera space as they set them up, skipping faces that clearly turn
// away from the camera (MeshSpaceCull), so no list of the whole frame's camera-space triangles
// is ever made.
//
// A visual that is the very same as one before it in the walk (the same geometry, texture and
// transform into camera space, bit for bit: a pile of bodies in one pose on one spot) gives
// the very same triangles, none of which could pass the depth test where the first has been
// drawn: its triangles are left out, and the first one's stand for them as well.

#include "render/scene/viewport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "render/platform_error.h"
#include "render/raster/camera_triangle.h"
#include "render/raster/projection.h"
#include "render/raster/triangle_source.h"
#include "render/scene/mesh_space_cull.h"
#include "render/scene/texture.h"
#include "render/scene/view_volume.h"

namespace {

constexpr float kFront = 1.0f;

// The walk of the scene is split into about this many slices per worker, by the scene's
// children, for balance; no slice walks fewer than kMinWalkSlice of them.
constexpr std::size_t kWalkSlicesPerWorker = 4;
constexpr std::size_t kMinWalkSlice = 32;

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

// The hash of a visual's geometry, texture and transform into camera space, bit for bit.
std::uint64_t KeyOf(const MeshGeometry& geometry, const TextureImage* texture, const glm::mat4& toCamera) {
    std::uint64_t words[10];
    static_assert(sizeof(glm::mat4) == 8 * sizeof(std::uint64_t));
    std::memcpy(words, &toCamera, sizeof(glm::mat4));
    words[8] = std::uint64_t(reinterpret_cast<std::uintptr_t>(&geometry));
    words[9] = std::uint64_t(reinterpret_cast<std::uintptr_t>(texture));
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t word : words) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    return hash;
}

}  // namespace

class Viewport::Gather : public TriangleSource {
public:
    // Walks the scene on workers, the subtrees of its children in slices of consecutive
    // children; numbers the slices' triangles in order and sums their lights.
    void Walk(const Frame& scene, const glm::mat4& view, const ViewVolume& volume, ThreadPool& workers);

    // The triangles of the scene's order in view: those of the slices' visuals.
    std::size_t Count() const override { return triangleCount_; }
    // Those of the visuals that are not copies.
    std::size_t Kept() const override { return keptCount_; }
    std::size_t NumberOfKept(std::size_t kept) const override;
    // Moves triangles [begin, end) of the scene's order into camera space, but for the faces
    // MeshSpaceCull finds clearly turned away and the copies of visuals before.
    std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                     std::vector<SourceNumber>& numbers) const override;

private:
    // A visual in view, with what moving its triangles needs.
    struct VisibleMesh {
        const MeshGeometry* geometry;
        const TextureImage* texture;
        glm::mat4 toCamera;
        std::size_t firstTriangle;  // its first triangle's number within its slice
        std::size_t count;          // how many of its triangles are moved
        // Of a large mesh reaching out of view, only the triangles of the hierarchy leaves that may be seen: its moved
        // triangles' indices are its slice's seen[firstSeen, firstSeen + count), in the mesh's
        // order. -1: all.
        std::ptrdiff_t firstSeen;
        // Of a visual moved whole: a hash of its geometry, texture and transform, by which the
        // copies of it are found.
        std::uint64_t key;
        // The visuals its triangles stand for: itself and its copies after it; 0 for a copy.
        std::int64_t times;
    };
    // What the walk of one slice of the scene found, in the walk's order: the visuals in view,
    // their triangles numbered from 0 within the slice, the hierarchy leaves' triangles they show
    // and the colours of the lights. On cache lines of its own: threads fill the slices at once.
    struct alignas(64) WalkSlice {
        std::vector<VisibleMesh> visible;
        std::vector<std::uint32_t> seen;
        std::vector<glm::vec3> lights;
        std::size_t triangleCount = 0;
    };
    // The frame's own visuals in view and lights; with the subtrees below it as well.
    static void CollectOwn(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkSlice& slice);
    static void CollectVisible(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkSlice& slice);
    // Finds, in the order of the walk, each visual moved whole that is a copy of one before it.
    void FindCopies();
    // Notes where the triangles of the visuals that are not copies lie in the scene's order.
    void MarkKept();

    // A visual that is not a copy: the count of such visuals' triangles before it, and the
    // number of its first triangle in the scene's order.
    struct KeptMark {
        std::size_t kept;
        std::size_t number;
    };

    glm::vec3 ambient_{0.0f};
    std::size_t triangleCount_ = 0;
    std::vector<WalkSlice> walkSlices_;    // these two reused from render to render
    std::vector<std::size_t> sliceFirst_;  // per slice used, its first triangle's number
    std::size_t sliceCount_ = 0;           // the slices the last walk used
    std::vector<VisibleMesh*> firsts_;     // FindCopies' table of the first of each kind, reused
    std::vector<KeptMark> keptMarks_;      // in the order of the walk, reused
    std::size_t keptCount_ = 0;
};

Viewport::Viewport(DevicePtr device, FramePtr camera, int left, int top, int width, int height)
    : device_(std::move(device)), camera_(std::move(camera)), gather_(std::make_unique<Gather>()) {
    if (!device_) throw PlatformError("CreateViewport: no device given");
    if (!camera_) throw PlatformError("CreateViewport: no camera frame given");
    const ColorBuffer& target = device_->Target();
    const int scale = device_->Scale();
    const int surfaceWidth = target.Width() / scale;
    const int surfaceHeight = target.Height() / scale;
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > surfaceWidth - width ||
        top > surfaceHeight - height) {
        throw PlatformError("CreateViewport: the rectangle " + std::to_string(left) + ", " + std::to_string(top) +
                            ", " + std::to_string(width) + " x " + std::to_string(height) + " does not lie on the " +
                            std::to_string(surfaceWidth) + " x " + std::to_string(surfaceHeight) + " surface");
    }
    left_ = left * scale;
    top_ = top * scale;
    width_ = width * scale;
    height_ = height * scale;
}

Viewport::~Viewport() = default;

void Viewport::SetBack(float distance) {
    if (!(distance > kFront)) {
        throw PlatformError("Viewport.SetBack: the back plane " + std::to_string(distance) +
                            " must lie beyond the front plane at 1");
    }
    back_ = distance;
}

void Viewport::Render() {
    const Projection projection{left_, top_, width_, height_, kFront, back_, static_cast<float>(width_)};
    gather_->Walk(TopOf(*camera_), camera_->InverseWorldMatrix(),
                  ViewVolume(projection.front, projection.back, width_, height_, projection.focal),
                  device_->Pipeline().Workers());
    statistics_ = device_->Pipeline().Render(static_cast<const TriangleSource&>(*gather_), projection,
                                             device_->Target(), device_->GetDither());
}

void Viewport::Gather::Walk(const Frame& scene, const glm::mat4& view, const ViewVolume& volume, ThreadPool& workers) {
    // The scene's own transform first: the frames below read it from every thread. Slice 0 is
    // the scene frame's own visuals and lights, the others the subtrees of its children.
    scene.WorldMatrix();
    const auto& children = scene.Children();
    const std::size_t childSlices = std::max<std::size_t>(
        1, std::min(std::size_t(workers.WorkerCount()) * kWalkSlicesPerWorker, children.size() / kMinWalkSlice));
    if (walkSlices_.size() < childSlices + 1) walkSlices_.resize(childSlices + 1);
    const auto clear = [](WalkSlice& slice) {
        slice.visible.clear();
        slice.seen.clear();
        slice.lights.clear();
        slice.triangleCount = 0;
    };
    const auto walk = [&](std::size_t k) {
        WalkSlice& slice = walkSlices_[k];
        clear(slice);
        if (k == 0) {
            CollectOwn(scene, view, volume, slice);
            return;
        }
        const std::size_t end = children.size() * k / childSlices;
        for (std::size_t c = children.size() * (k - 1) / childSlices; c < end; ++c) {
            CollectVisible(*children[c], view, volume, slice);
        }
    };
    if (childSlices == 1) {
        // Few children: a job of its own would cost more than it shares.
        walk(0);
        walk(1);
    } else {
        // The scene's own visuals (the terrain's hierarchy) are walked while the children are.
        workers.Run(int(childSlices) + 1, [&](int k) { walk(std::size_t(k)); });
    }

    // Taken in order, the slices give what one walk of the whole scene would: slice k's
    // triangles follow those of the slices before it.
    sliceCount_ = childSlices + 1;
    sliceFirst_.resize(sliceCount_);
    triangleCount_ = 0;
    ambient_ = glm::vec3(0.0f);
    for (std::size_t k = 0; k < sliceCount_; ++k) {
        const WalkSlice& slice = walkSlices_[k];
        sliceFirst_[k] = triangleCount_;
        triangleCount_ += slice.triangleCount;
        for (const glm::vec3& light : slice.lights) ambient_ += light;
    }
    ambient_ = glm::min(ambient_, glm::vec3(1.0f));
    FindCopies();
    MarkKept();
}

void Viewport::Gather::MarkKept() {
    keptMarks_.clear();
    keptCount_ = 0;
    for (std::size_t k = 0; k < sliceCount_; ++k) {
        for (const VisibleMesh& mesh : walkSlices_[k].visible) {
            if (mesh.times == 0) continue;
            keptMarks_.push_back({keptCount_, sliceFirst_[k] + mesh.firstTriangle});
            keptCount_ += mesh.count;
        }
    }
}

std::size_t Viewport::Gather::NumberOfKept(std::size_t kept) const {
    // The last visual whose kept triangles start at or before it.
    const auto mark = std::upper_bound(keptMarks_.begin(), keptMarks_.end(), kept,
                                       [](std::size_t k, const KeptMark& m) { return k < m.kept; }) -
                      1;
    return mark->number + (kept - mark->kept);
}

void Viewport::Gather::FindCopies() {
    std::size_t whole = 0;
    for (std::size_t k = 0; k < sliceCount_; ++k) whole += walkSlices_[k].visible.size();
    // Open addressing, at most half full.
    const std::size_t size = std::bit_ceil(2 * whole + 2);
    firsts_.assign(size, nullptr);
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < sliceCount_; ++k) {
        for (VisibleMesh& mesh : walkSlices_[k].visible) {
            if (mesh.firstSeen >= 0) continue;  // a large mesh's leaves in view: never copied
            for (std::size_t i = std::size_t(mesh.key) & mask;; i = (i + 1) & mask) {
                VisibleMesh* first = firsts_[i];
                if (first == nullptr) {
                    firsts_[i] = &mesh;
                    break;
                }
                if (first->key == mesh.key && first->geometry == mesh.geometry && first->texture == mesh.texture &&
                    std::memcmp(&first->toCamera, &mesh.toCamera, sizeof(glm::mat4)) == 0) {
                    ++first->times;
                    mesh.times = 0;
                    break;
                }
            }
        }
    }
}

void Viewport::Gather::CollectVisible(const Frame& frame, const glm::mat4& view, const ViewVolume& volume,
                                      WalkSlice& slice) {
    CollectOwn(frame, view, volume, slice);
    for (const auto& child : frame.Children()) CollectVisible(*child, view, volume, slice);
}

void Viewport::Gather::CollectOwn(const Frame& frame, const glm::mat4& view, const ViewVolume& volume,
                                  WalkSlice& slice) {
    for (const auto& light : frame.Lights()) slice.lights.push_back(light->Color());
    const glm::mat4 toCamera = view * frame.WorldMatrix();
    for (const auto& visual : frame.Visuals()) {
        const MeshGeometry& geometry = visual->Geometry();
        if (geometry.triangles.empty()) continue;
        const Box inCamera = geometry.box.Transformed(toCamera);
        if (volume.Excludes(inCamera)) continue;
        const TextureImage* texture = visual->GetTexture() ? &visual->GetTexture()->Image() : nullptr;
        // A mesh wholly in view is moved whole: every leaf of its hierarchy would be taken, and
        // all its triangles in the mesh's order are what they give.
        if (geometry.bvh.Empty() || volume.Holds(inCamera)) {
            slice.visible.push_back({&geometry, texture, toCamera, slice.triangleCount, geometry.triangles.size(), -1,
                                     KeyOf(geometry, texture, toCamera), 1});
            slice.triangleCount += geometry.triangles.size();
            continue;
        }
        // A large mesh reaching out of view (the terrain): only the hierarchy leaves whose boxes
        // may be seen, in the mesh's own order, so that the picture is the one all its
        // triangles would give.
        const std::size_t firstSeen = slice.seen.size();
        geometry.bvh.VisitWhere([&](const Box& box) { return !volume.Excludes(box.Transformed(toCamera)); },
                                [&](std::uint32_t index) { slice.seen.push_back(index); });
        std::sort(slice.seen.begin() + std::ptrdiff_t(firstSeen), slice.seen.end());
        const std::size_t count = slice.seen.size() - firstSeen;
        if (count == 0) continue;
        slice.visible.push_back(
            {&geometry, texture, toCamera, slice.triangleCount, count, std::ptrdiff_t(firstSeen), 0, 1});
        slice.triangleCount += count;
    }
}

std::size_t Viewport::Gather::Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                                   std::vector<SourceNumber>& numbers) const {
    std::size_t turnedAway = 0;
    if (begin == end) return turnedAway;
    // The slice, and its visible mesh, that hold triangle number `begin`: the last slice that
    // starts at or before it (an empty slice starts where the next does, so it is never the one).
    std::size_t k =
        std::size_t(std::upper_bound(sliceFirst_.begin(), sliceFirst_.begin() + std::ptrdiff_t(sliceCount_), begin) -
                    sliceFirst_.begin()) -
        1;
    const auto byFirst = [](std::size_t number, const VisibleMesh& m) { return number < m.firstTriangle; };
    const WalkSlice* slice = &walkSlices_[k];
    auto mesh = std::upper_bound(slice->visible.begin(), slice->visible.end(), begin - sliceFirst_[k], byFirst) - 1;
    for (std::size_t number = begin; number < end; ++mesh) {
        while (mesh == slice->visible.end()) {
            slice = &walkSlices_[++k];
            mesh = slice->visible.begin();
        }
        const std::size_t meshFirst = sliceFirst_[k] + mesh->firstTriangle;  // in the scene's order
        const std::size_t first = number - meshFirst;
        const std::size_t last = std::min(mesh->count, end - meshFirst);
        number = meshFirst + last;
        if (mesh->times == 0) continue;  // a copy: the first of its kind stands for it
        const MeshGeometry& geometry = *mesh->geometry;
        const MeshSpaceCull cull(mesh->toCamera, geometry.box);  // here: on the device's thread
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t index = mesh->firstSeen < 0 ? i : slice->seen[std::size_t(mesh->firstSeen) + i];
            const MeshTriangle& source = geometry.triangles[index];
            const glm::vec3 color = geometry.faceColors[source.face] * ambient_;
            if (cull.ClearlyFacesAway(source) && Checkable(source, color, mesh->texture)) {
                turnedAway += std::size_t(mesh->times);
                continue;
            }
            // Filled where it is kept: a triangle made on the stack and copied over is stored in
            // pieces and read back whole, which the processor cannot forward, and it waits.
            CameraTriangle& triangle = triangles.emplace_back();
            for (int c = 0; c < 3; ++c) {
                triangle.corner[c].position = glm::vec3(mesh->toCamera * glm::vec4(source.corner[c], 1.0f));
                triangle.corner[c].uv = source.uv[c];
            }
            triangle.color = color;
            triangle.texture = mesh->texture;
            numbers.push_back({meshFirst + i, mesh->times});
        }
    }
    return turnedAway;
}
