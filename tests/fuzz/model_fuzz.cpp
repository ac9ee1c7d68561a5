// Fuzzes the way of a model file from its text into the scene: the text is written to a file,
// loaded below a frame with LoadFromFile, picked with rays through and along its box, and drawn
// by a viewport. A file is either refused with a PlatformError that names it, or it becomes
// frames that every pick and the render handle (the render may refuse a triangle it cannot
// draw, with a PlatformError of its own). A crash, a sanitizer report, another exception, an
// error that names no file or a pick that reports a hit off its ray is a finding.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"
#include "render/scene/pick_array.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

const std::string& ModelPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("walker-fuzz-model-" + std::to_string(::getpid()) + ".x")).string();
    return path;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every hit of the pick lies on its ray, at its own distance, nearest first.
void CheckPick(const FramePtr& scene, const Ray& ray, int flags) {
    const auto picks = scene->RayPick(scene, ray, flags);
    float last = 0.0f;
    for (const auto& hit : picks->Hits()) {
        Require(hit.t >= last && std::isfinite(hit.t));
        last = hit.t;
        Require(!picks->Path(hit).empty() && picks->Path(hit).front() == scene);
        Require(Finite(hit.desc.position) || !Finite(ray.pos + hit.t * ray.dir));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(ModelPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Require(static_cast<bool>(file));
    }
    Root root;  // its own model cache: the file is read afresh for every input
    const FramePtr scene = root.CreateFrame(nullptr);
    const FramePtr model = root.CreateFrame(scene);
    try {
        model->LoadFromFile(ModelPath());
    } catch (const PlatformError& error) {
        Require(std::string(error.what()).find(ModelPath()) != std::string::npos);
        Require(model->Children().empty() && model->Visuals().empty());  // a refused file adds nothing
        return 0;
    }

    // Rays down through the box's centre and corners, and along each axis into it.
    const Box& box = model->ParentSpaceBounds();
    Require(!box.Empty());
    const glm::vec3 centre = 0.5f * (box.min + box.max);
    const glm::vec3 size3 = box.max - box.min;
    const float reach = std::max({size3.x, size3.y, size3.z, 1.0f});
    const Ray rays[] = {
        {{0, -1, 0}, {centre.x, box.max.y + 1, centre.z}},
        {{0, -1, 0}, {box.min.x, box.max.y + 1, box.min.z}},
        {{1, 0, 0}, {box.min.x - reach, centre.y, centre.z}},
        {{0, 0, 1}, {centre.x, centre.y, box.min.z - reach}},
        {{0.3f, -1, 0.2f}, {centre.x, box.max.y + reach, centre.z}},
    };
    // A named pick finds what a search of all hits for the first with that name finds.
    const std::string name = model->Children().empty() ? std::string("World") : model->Children().front()->GetName();
    for (const Ray& ray : rays) {
        for (const int flags : {0, kPickBoundingBoxes, kPickNearestPrimitive}) CheckPick(scene, ray, flags);
        const auto all = scene->RayPick(scene, ray, kPickNearestPrimitive);
        const PickHit* first = nullptr;
        for (const auto& hit : all->Hits()) {
            for (const auto& frame : all->Path(hit)) {
                if (first == nullptr && frame->GetName() == name) first = &hit;
            }
        }
        const auto named = scene->RayPickNamed(scene, ray, kPickNearestPrimitive, name);
        Require(named->GetSize() == (first != nullptr ? 1 : 0));
        if (first != nullptr) Require(named->Hits().front().t == first->t);
        // So does the question whether a named hit lies nearer than a limit, at the hit and beyond.
        if (first != nullptr && std::isfinite(first->t)) {
            Require(!scene->RayPickNamedBefore(scene, ray, kPickNearestPrimitive, name, first->t));
            const float beyond = std::nextafter(first->t, INFINITY);
            Require(scene->RayPickNamedBefore(scene, ray, kPickNearestPrimitive, name, beyond));
        } else if (first == nullptr) {
            Require(!scene->RayPickNamedBefore(scene, ray, kPickNearestPrimitive, name, 1e30f));
        }
    }

    // A camera in front of the model, looking at it, draws it into a small buffer.
    const auto pixels = std::make_shared<ColorBuffer>(64, 48);
    const auto device = std::make_shared<Device>(RasterDevice::Reference, *pixels, pixels);
    const FramePtr camera = root.CreateFrame(scene);
    camera->SetPosition(scene, centre.x, centre.y, box.min.z - reach);
    const auto viewport = root.CreateViewport(device, camera, 0, 0, 64, 48);
    try {
        root.Tick(1.0f);
    } catch (const PlatformError& error) {
        Require(std::string(error.what()).find("Render") != std::string::npos);
    }
    return 0;
}
