#pragma once
// Viewport: a rectangle of a device's surface that shows the scene through a camera frame.
// Each render gathers every visual of the camera's scene (the tree the camera frame belongs
// to) that may lie in the view (of a large mesh, the hierarchy leaves whose boxes may), lights
// it with the scene's ambient lights, moves its triangles into the camera's coordinates and
// hands them to the device's rasterizer. Front plane 1, back plane SetBack;
// the field of view is the rasterizer's (half the width is 0.5 units wide at distance 1).
// The gather walks the scene on the device's threads (the subtrees of the scene's children in
// slices, taken in the walk's order) and skips visuals whose box lies outside the view. It is
// the device's TriangleSource: the device's threads move ranges of the scene's triangle order
// into camera space as they set them up, skipping faces that clearly turn away from the camera,
// so no list of the whole frame's camera-space triangles is ever made. The image is the same
// as with one walk and every triangle moved one by one.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render/raster/camera_triangle.h"
#include "render/raster/render_statistics.h"
#include "render/raster/triangle_source.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"
#include "render/scene/mesh_space_cull.h"
#include "render/scene/view_volume.h"

class Viewport : private TriangleSource {
public:
    // The rectangle must lie on the device's surface; throws PlatformError otherwise.
    Viewport(DevicePtr device, FramePtr camera, int left, int top, int width, int height);

    // Nothing farther than distance from the camera is drawn. Throws PlatformError unless
    // distance is larger than the front plane.
    void SetBack(float distance);
    int GetHeight() const { return height_; }

    // Draws the scene into the device's surface: the depth is cleared, the colour is not.
    // The statistics count the faces skipped as turned away among the culled ones.
    void Render();
    const RenderStatistics& LastStatistics() const { return statistics_; }

private:
    // A visual in view, with what moving its triangles needs.
    struct VisibleMesh {
        const MeshGeometry* geometry;
        const TextureImage* texture;
        glm::mat4 toCamera;
        std::size_t firstTriangle;  // its first triangle's number within its slice
        std::size_t count;          // how many of its triangles are moved
        // Of a large mesh, only the triangles of the hierarchy leaves that may be seen: its moved triangles'
        // indices are its slice's seen[firstSeen, firstSeen + count), in the mesh's order. -1: all.
        std::ptrdiff_t firstSeen;
    };
    // What the walk of one slice of the scene found, in the walk's order: the visuals in view,
    // their triangles numbered from 0 within the slice, the hierarchy leaves' triangles they show and the
    // colours of the lights. On cache lines of its own: threads fill the slices at once.
    struct alignas(64) WalkSlice {
        std::vector<VisibleMesh> visible;
        std::vector<std::uint32_t> seen;
        std::vector<glm::vec3> lights;
        std::size_t triangleCount = 0;
    };
    // Walks the scene on the device's threads, the subtrees of its children in slices of
    // consecutive children; numbers the slices' triangles in order and sums their lights into
    // ambient_. The slices are not copied into one list: a crowd's visuals would be kept twice.
    void Walk(const Frame& scene, const glm::mat4& view, const ViewVolume& volume);
    // The frame's own visuals in view and lights; with the subtrees below it as well.
    static void CollectOwn(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkSlice& slice);
    static void CollectVisible(const Frame& frame, const glm::mat4& view, const ViewVolume& volume, WalkSlice& slice);
    // The triangles of the scene's order in view: those of the slices' visuals.
    std::size_t Count() const override { return triangleCount_; }
    // Moves triangles [begin, end) of the scene's order into camera space, but for the faces
    // MeshSpaceCull finds clearly turned away.
    std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                     std::vector<std::size_t>& numbers) const override;

    DevicePtr device_;
    FramePtr camera_;
    int left_, top_, width_, height_;
    float back_ = 3000.0f;
    glm::vec3 ambient_{0.0f};
    std::size_t triangleCount_ = 0;
    std::vector<WalkSlice> walkSlices_;  // these two reused from render to render
    std::vector<std::size_t> sliceFirst_;  // per slice used, its first triangle's number
    std::size_t sliceCount_ = 0;          // the slices the last walk used
    RenderStatistics statistics_;
};

using ViewportPtr = std::shared_ptr<Viewport>;
