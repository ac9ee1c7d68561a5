// A crowd of 200 bodies built from the game's models, standing in front of, behind, beside,
// above and below a tilted camera, some so near that the front plane cuts them, some beyond the
// back plane, some mirrored or squashed by their frame's scale. Both devices must draw exactly
// the committed reference image, pixel for pixel: whatever the gather skips or splits must not
// change a single bit.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "render/scene/wrap.h"
#include "tests/support/golden_image.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBodies = 200;

std::string Model(const char* file) { return std::string(WALKER_BINARY_DIR) + "/objects/" + file; }

// The parts of a body and their meshes, shared by every body of one colour scheme.
struct BodyMeshes {
    MeshBuilderPtr torso, head, leg, arm;
};

BodyMeshes MakeMeshes(Root& root, const TexturePtr& face, float shade) {
    BodyMeshes meshes{root.CreateMeshBuilder(), root.CreateMeshBuilder(), root.CreateMeshBuilder(),
                      root.CreateMeshBuilder()};
    meshes.torso->LoadFromFile(Model("tors.x"));
    meshes.torso->SetColorRGB(1.0f, 1.0f, shade);
    meshes.head->LoadFromFile(Model("Golowa.x"));
    const WrapPtr wrap = root.CreateWrap(Wrap::kSphere, nullptr, 0.0f, 0.9f, 0.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f, 1.0f,
                                         0.0f, 0.0f, 1.0f, 1.0f);
    wrap->Apply(*meshes.head);
    meshes.head->SetTexture(face);
    meshes.leg->LoadFromFile(Model("noga1.x"));
    meshes.leg->SetColorRGB(shade, 1.0f, 1.0f);
    meshes.arm->LoadFromFile(Model("ruka.x"));
    meshes.arm->SetColorRGB(1.0f, shade, 1.0f);
    for (const auto& mesh : {meshes.torso, meshes.head, meshes.leg, meshes.arm}) mesh->ScaleMesh(0.2f, 0.2f, 0.2f);
    return meshes;
}

struct CrowdScene {
    Root root;
    std::shared_ptr<ColorBuffer> pixels = std::make_shared<ColorBuffer>(kWidth, kHeight);
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr camera = root.CreateFrame(scene);
    std::vector<FramePtr> bodies;

    CrowdScene() {
        scene->AddLight(root.CreateLight(0, 0xFFD0D0D0u));
        camera->SetPosition(scene, 0, 12, 0);
        camera->SetOrientation(scene, 0.35f, -0.12f, 1.0f, 0.05f, 1.0f, 0.0f);
        const TexturePtr face = root.LoadTexture(std::string(WALKER_BINARY_DIR) + "/textures/papa.bmp");
        const BodyMeshes schemes[3] = {MakeMeshes(root, face, 0.2f), MakeMeshes(root, face, 0.6f),
                                       MakeMeshes(root, face, 0.9f)};
        for (int i = 0; i < kBodies; ++i) {
            // A spiral around the camera: every direction, from 4 to 480 units away (the back
            // plane is at 400), at heights from well below to well above the camera.
            const float angle = 1.0f + 2.399963f * float(i);  // the golden angle: no two bodies line up
            const float distance = 4.0f + 476.0f * std::pow(float(i) / kBodies, 0.7f);
            const float height = 12.0f + 30.0f * std::sin(0.7f * float(i)) * std::min(1.0f, distance / 40.0f);
            AddBody(schemes[i % 3], {distance * std::sin(angle), height, distance * std::cos(angle)}, 0.37f * float(i),
                    i);
        }
    }

    void AddBody(const BodyMeshes& meshes, glm::vec3 at, float yaw, int i) {
        const FramePtr torso = root.CreateFrame(scene);
        if (i % 7 == 3) {
            torso->AddScale(Combine::Replace, -1.0f, 1.0f, 1.0f);  // mirrored
        } else if (i % 7 == 5) {
            torso->AddScale(Combine::Replace, 1.5f, 0.6f, 2.0f);  // squashed and stretched
        }
        torso->SetPosition(scene, at.x, at.y, at.z);
        torso->SetOrientation(scene, std::sin(yaw), 0.0f, std::cos(yaw), 0.0f, 1.0f, 0.0f);
        torso->AddVisual(meshes.torso);
        const auto part = [&](const FramePtr& parent, const MeshBuilderPtr& mesh, glm::vec3 offset, float pitch) {
            const FramePtr frame = root.CreateFrame(parent);
            frame->SetPosition(parent, offset.x, offset.y, offset.z);
            frame->SetOrientation(parent, 0.0f, std::sin(pitch), std::cos(pitch), 0.0f, std::cos(pitch),
                                  -std::sin(pitch));
            frame->AddVisual(mesh);
            return frame;
        };
        part(torso, meshes.head, {0, 10, 0}, 0.0f);
        const float swing = 0.5f * std::sin(float(i));
        part(part(torso, meshes.leg, {5, 0, 0}, swing), meshes.leg, {0, -6, 0}, -0.3f);
        part(part(torso, meshes.leg, {-5, 0, 0}, -swing), meshes.leg, {0, -6, 0}, -0.3f);
        part(torso, meshes.arm, {-7, 10, 0}, -swing);
        part(torso, meshes.arm, {7, 10, 0}, swing);
        bodies.push_back(torso);
    }

    RenderStatistics Render(RasterDevice kind, int workers) {
        for (auto& pixel : pixels->Pixels()) pixel = PackRgb565(20, 30, 90);
        const auto device = workers == 0 ? std::make_shared<Device>(kind, *pixels, pixels)
                                         : std::make_shared<Device>(kind, *pixels, pixels, workers);
        device->SetDither(1);
        const auto viewport = root.CreateViewport(device, camera, 0, 0, kWidth, kHeight);
        viewport->SetBack(400.0f);
        root.Tick(1.0f);
        return viewport->LastStatistics();
    }
};

TEST(CrowdRender, TwoHundredBodiesAllAroundTheCameraDrawTheReferenceImageOnBothDevices) {
    CrowdScene crowd;
    const RenderStatistics statistics = crowd.Render(RasterDevice::Reference, 0);
    // The scene is what it claims to be: faces turned away, faces cut by the planes.
    EXPECT_GT(statistics.culled, 1000);
    EXPECT_GT(statistics.clipped, 10);
    EXPECT_TRUE(GoldenImage::Matches("scene/crowd_of_200_bodies", *crowd.pixels, 0, 0)) << "reference device";
    for (const int workers : {1, 3, 8}) {
        CrowdScene again;
        again.Render(RasterDevice::Threaded, workers);
        EXPECT_TRUE(GoldenImage::Matches("scene/crowd_of_200_bodies", *again.pixels, 0, 0))
            << "threaded device, " << workers << " workers";
    }
}

}  // namespace
