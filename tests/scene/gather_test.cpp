// What the viewport's gather skips before the rasterizer sees a triangle: faces turned away,
// tested in the mesh's own coordinates, and visuals outside the six planes of the view. Both
// may only skip what the rasterizer would not draw anyway.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/platform_error.h"
#include "render/raster/triangle_setup.h"
#include "render/scene/device.h"
#include "render/scene/mesh_space_cull.h"
#include "render/scene/root.h"
#include "render/scene/view_volume.h"
#include "render/scene/viewport.h"
#include "tests/support/test_meshes.h"
#include "world/cube_faces.h"

namespace {

// The rasterizer's verdict on one triangle moved into camera space as the gather moves it.
bool RasterizerCulls(const MeshTriangle& source, const glm::mat4& toCamera) {
    CameraTriangle triangle;
    for (int c = 0; c < 3; ++c) triangle.corner[c].position = glm::vec3(toCamera * glm::vec4(source.corner[c], 1.0f));
    const TriangleSetup setup(Projection::ForViewport(0, 0, 64, 64), 64, 64);
    std::vector<ScreenTriangle> out;
    RenderStatistics statistics;
    setup.Add(triangle, 0, out, statistics);
    // Culled counts back faces and faces too thin to have an area; only the first are ours.
    const glm::dvec3 p0(triangle.corner[0].position), p1(triangle.corner[1].position), p2(triangle.corner[2].position);
    return statistics.culled == 1 && !(glm::dot(glm::cross(p1 - p0, p2 - p0), p0) < 0.0);
}

glm::mat4 RandomTransform(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(unit(random), unit(random), unit(random)) * 900.0f);
    m = glm::rotate(m, unit(random) * 3.2f,
                    glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 0.01f));
    const int kind = int(random() % 4);
    if (kind == 1) m = glm::scale(m, {-1.0f, 1.0f, 1.0f});                        // mirrored
    if (kind == 2) m = glm::scale(m, {0.2f + unit(random) + 1.0f, 0.05f, 3.0f});  // squashed
    if (kind == 3) m = glm::scale(m, {-0.3f, 2.0f, -5.0f});                       // mirrored twice and stretched
    return m;
}

TEST(MeshSpaceCull, RejectsOnlyWhatTheRasterizerCullsAndMostOfIt) {
    // Seeded meshes of small, large, thin and nearly edge-on triangles under rotations,
    // mirrors, squashes and far translations. Every face rejected early must be one the exact
    // camera-space test culls; of the back faces that are not nearly edge-on, almost all must
    // be rejected early (the margin grows for tiny faces and squashed meshes), or the test is
    // worthless.
    std::mt19937 random(20261224);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int rejected = 0, backFaces = 0, clearBackFaces = 0, clearRejected = 0;
    for (int mesh = 0; mesh < 300; ++mesh) {
        const glm::mat4 toCamera = RandomTransform(random);
        Box box;
        std::vector<MeshTriangle> triangles;
        const float size = std::pow(10.0f, unit(random) * 1.5f);
        for (int i = 0; i < 200; ++i) {
            MeshTriangle t{};
            const glm::vec3 centre = glm::vec3(unit(random), unit(random), unit(random)) * 20.0f;
            for (auto& corner : t.corner) corner = centre + size * glm::vec3(unit(random), unit(random), unit(random));
            if (i % 5 == 0) t.corner[2] = t.corner[0] + (t.corner[1] - t.corner[0]) * 0.5f + glm::vec3(0, 0, 1e-4f);
            for (const auto& corner : t.corner) box.Add(corner);
            triangles.push_back(t);
        }
        const MeshSpaceCull cull(toCamera, box);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const MeshTriangle& t = triangles[i];
            const bool early = cull.ClearlyFacesAway(t);
            const bool exact = RasterizerCulls(t, toCamera);
            ASSERT_TRUE(!early || exact) << "mesh " << mesh << ": a face the rasterizer draws was rejected";
            rejected += early;
            backFaces += exact;
            if (i % 5 == 0) continue;  // the slivers are there to catch wrong rejections only
            // Not nearly edge-on: the camera sits well off the face's plane.
            glm::vec3 q[3];
            for (int c = 0; c < 3; ++c) q[c] = glm::vec3(toCamera * glm::vec4(t.corner[c], 1.0f));
            const glm::vec3 normal = glm::cross(q[1] - q[0], q[2] - q[0]);
            const float along = glm::dot(glm::normalize(normal), q[0]) / glm::length(q[0]);
            if (exact && std::abs(along) > 0.05f) {
                ++clearBackFaces;
                clearRejected += early;
            }
        }
    }
    EXPECT_GT(backFaces, 20000);
    EXPECT_GT(clearRejected, clearBackFaces * 9 / 10) << rejected << " rejected of " << backFaces;
}

TEST(MeshSpaceCull, LeavesEverythingToTheRasterizerWhenTheCornersAreOutOfItsRange) {
    // The rasterizer refuses such corners with an error; skipping them here would hide it.
    MeshTriangle away{};
    away.corner[0] = {0, 0, 0};
    away.corner[1] = {0, 1, 0};
    away.corner[2] = {1, 0, 0};
    Box box;
    for (const auto& corner : away.corner) box.Add(corner);
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10));
    ASSERT_TRUE(MeshSpaceCull(near, box).ClearlyFacesAway(away) ||
                MeshSpaceCull(near, box).ClearlyFacesAway(
                    {{away.corner[0], away.corner[2], away.corner[1]}, {}, 0}));  // one of the two windings faces away
    const float inf = std::numeric_limits<float>::infinity();
    for (const glm::mat4& m :
         {glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2e9f)),
          glm::translate(glm::mat4(1.0f), glm::vec3(0, inf, 10)), glm::scale(near, glm::vec3(std::nanf(""), 1, 1))}) {
        const MeshSpaceCull cull(m, box);
        EXPECT_FALSE(cull.ClearlyFacesAway(away));
        EXPECT_FALSE(cull.ClearlyFacesAway({{away.corner[0], away.corner[2], away.corner[1]}, {}, 0}));
    }
}

TEST(ViewVolume, ExcludesBoxesWhollyBeyondAnyOfTheSixPlanesAndHoldsThoseWhollyInside) {
    // A 640 x 480 view with focal 640: the sides are x = +-0.5 z and y = +-0.375 z.
    const ViewVolume volume(1.0f, 100.0f, 640, 480, 640.0f);
    const auto box = [](glm::vec3 min, glm::vec3 max) { return Box{min, max}; };
    struct Case {
        const char* what;
        Box box;
        bool excluded;
        bool held;
    };
    const Case cases[] = {
        {"in the middle", box({-1, -1, 9}, {1, 1, 11}), false, true},
        {"round the camera", box({-5, -5, -5}, {5, 5, 5}), false, false},
        {"straddling the front plane", box({-1, -1, 0}, {1, 1, 2}), false, false},
        {"straddling the back plane", box({-1, -1, 99}, {1, 1, 101}), false, false},
        {"just inside the front and back planes", box({-0.1f, -0.1f, 1.01f}, {0.1f, 0.1f, 99.9f}), false, true},
        {"behind the camera", box({-1, -1, -10}, {1, 1, 0.5f}), true, false},
        {"beyond the back plane", box({-1, -1, 100.5f}, {1, 1, 110}), true, false},
        {"right of the view", box({5.2f, -1, 9}, {6, 1, 10}), true, false},
        {"touching the right side", box({4.9f, -1, 9}, {6, 1, 10}), false, false},
        {"just inside the right side", box({3, -1, 9}, {4.49f, 1, 10}), false, true},
        {"inside the right side at its far end only", box({3, -1, 9}, {4.9f, 1, 10}), false, false},
        {"left of the view", box({-6, -1, 9}, {-5.2f, 1, 10}), true, false},
        {"inside the left side at its far end only", box({-4.9f, -1, 9}, {-3, 1, 10}), false, false},
        {"above the view", box({-1, 3.9f, 9}, {1, 5, 10}), true, false},
        {"touching the top", box({-1, 3.7f, 9}, {1, 5, 10}), false, false},
        {"just below the top", box({-1, 3.0f, 9}, {1, 3.37f, 10}), false, true},
        {"below the view", box({-1, -5, 9}, {1, -3.9f, 10}), true, false},
        {"reaching below the bottom at its near end", box({-1, -3.6f, 9}, {1, 0, 10}), false, false},
        {"beside and behind, reaching forward", box({3, -1, -50}, {5, 1, 4}), true, false},
        {"beside, reaching round to the front", box({1, -1, -50}, {3, 1, 8}), false, false},
        {"empty", Box{}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(volume.Excludes(c.box), c.excluded) << c.what;
        EXPECT_EQ(volume.Holds(c.box), c.held) << c.what;
    }
}

TEST(ViewVolume, NoPartOfAHeldBoxIsExcluded) {
    // Boxes turned and moved into camera space, many of them near the sides of the view: when
    // one is held, every box within it, moved by the same transform, must be taken. Else the
    // gather, which takes a held mesh whole, would hand over triangles of hierarchy leaves the
    // walk of its leaves leaves out.
    const ViewVolume volume(1.0f, 3000.0f, 640, 480, 640.0f);
    std::mt19937 random(20270101);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int held = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const float z = 1.0f + std::pow(unit(random), 2.0f) * 2000.0f;
        const glm::vec3 at((unit(random) * 1.2f - 0.6f) * z, (unit(random) * 0.9f - 0.45f) * z, z);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        m = glm::rotate(m, unit(random) * 6.3f,
                        glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 0.01f));
        const glm::vec3 half = glm::vec3(unit(random), unit(random), unit(random)) * (0.01f + 0.3f * z);
        const Box whole{-half, half};
        if (!volume.Holds(whole.Transformed(m))) continue;
        ++held;
        for (int part = 0; part < 8; ++part) {
            glm::vec3 a, b;
            for (int axis = 0; axis < 3; ++axis) {
                a[axis] = -half[axis] + 2 * half[axis] * unit(random);
                b[axis] = part < 4 ? -half[axis] + 2 * half[axis] * unit(random) : a[axis];  // some flat
            }
            const Box within{glm::min(a, b), glm::max(a, b)};
            ASSERT_FALSE(volume.Excludes(within.Transformed(m))) << "trial " << trial << ", part " << part;
        }
    }
    EXPECT_GT(held, 1000);
}

TEST(ViewportGather, AFaceTurnedAwayWithABadValueStillStopsTheRenderWithItsError) {
    // The rasterizer refuses a triangle whose colour or texture coordinates are not finite,
    // whichever way it faces; skipping it early must not hide that.
    const float nan = std::nanf("");
    for (const bool badColour : {true, false}) {
        Root root;
        auto pixels = std::make_shared<ColorBuffer>(32, 32);
        const FramePtr scene = root.CreateFrame(nullptr);
        const FramePtr camera = root.CreateFrame(scene);
        scene->AddLight(root.CreateLight(0, 0xFFFFFFFFu));
        const MeshBuilderPtr mesh = root.CreateMeshBuilder();
        const FacePtr face = root.CreateFace();
        face->AddVertex(1, -1, 5);  // anticlockwise as the camera sees it: turned away
        face->AddVertex(1, 1, 5);
        face->AddVertex(-1, 1, 5);
        mesh->AddFace(face);
        if (badColour) {
            face->SetColorRGB(nan, 1.0f, 1.0f);
        } else {
            mesh->SetTexture(root.LoadTexture(std::string(WALKER_BINARY_DIR) + "/textures/papa.bmp"));
            face->SetTextureCoordinates(1, nan, 0.0f);
        }
        root.CreateFrame(scene)->AddVisual(mesh);
        const auto device = std::make_shared<Device>(RasterDevice::Threaded, *pixels, pixels, 2);
        const auto viewport = root.CreateViewport(device, camera, 0, 0, 32, 32);
        try {
            root.Tick(1.0f);
            ADD_FAILURE() << "no error for a bad " << (badColour ? "colour" : "texture coordinate");
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("not finite"), std::string::npos) << error.what();
        }
    }
}

// A closed cube from -half to half on each axis, each side cut into cuts x cuts squares: a large
// mesh, with a hierarchy of its own, when cuts is 3 or more.
MeshBuilderPtr CutCubeMesh(Root& root, float half, int cuts) {
    auto mesh = root.CreateMeshBuilder();
    for (const auto& side : kCubeFaces) {
        const auto at = [&](int i, int j) {
            const float s = float(i) / float(cuts), t = float(j) / float(cuts);
            glm::vec3 point(0.0f);
            const float weight[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
            for (int c = 0; c < 4; ++c) {
                point += weight[c] * glm::vec3(side.corner[c][0], side.corner[c][1], side.corner[c][2]) * (half / 2);
            }
            return point;
        };
        for (int i = 0; i < cuts; ++i) {
            for (int j = 0; j < cuts; ++j) {
                auto face = root.CreateFace();
                for (const glm::vec3& corner : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                    face->AddVertex(corner.x, corner.y, corner.z);
                }
                mesh->AddFace(face);
            }
        }
    }
    return mesh;
}

// A scene of cubes all round the camera, some turned inside out by a mirroring scale.
struct CubeRing {
    Root root;
    std::shared_ptr<ColorBuffer> pixels = std::make_shared<ColorBuffer>(160, 120);
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr camera = root.CreateFrame(scene);

    // copies: the frames made of each cube, one after another, each the very same; cuts: the
    // squares across each side of a cube (3: a large mesh).
    explicit CubeRing(int copies = 1, int cuts = 1) {
        scene->AddLight(root.CreateLight(0, 0xFFFFFFFFu));
        const MeshBuilderPtr cube = cuts == 1 ? CubeMesh(root, 1.0f) : CutCubeMesh(root, 1.0f, cuts);
        for (int i = 0; i < 60; ++i) {
            for (int copy = 0; copy < copies; ++copy) {
                const FramePtr frame = root.CreateFrame(scene);
                if (i % 4 == 1) frame->AddScale(Combine::Replace, 1.0f, -1.0f, 1.0f);
                const float angle = 0.41f * float(i);
                const float distance = 3.0f + float(i);
                frame->SetPosition(scene, distance * std::sin(angle), float(i % 5) - 2.0f, distance * std::cos(angle));
                frame->AddVisual(cube);
            }
        }
    }

    RenderStatistics Render(const std::shared_ptr<Device>& device) {
        const auto viewport = root.CreateViewport(device, camera, 0, 0, 160, 120);
        root.Tick(1.0f);
        return viewport->LastStatistics();
    }
};

TEST(ViewportGather, CountsTheFacesItSkipsAsCulledAndMatchesOnEveryDevice) {
    CubeRing ring;
    const RenderStatistics reference =
        ring.Render(std::make_shared<Device>(RasterDevice::Reference, *ring.pixels, ring.pixels));
    const std::vector<Rgb565> image = ring.pixels->Pixels();
    // Every cube in view shows at most three faces (six triangles) and hides the others.
    EXPECT_GE(reference.culled * 2, reference.trianglesIn);
    EXPECT_GT(reference.drawn, 0);
    EXPECT_LT(reference.trianglesIn, 60 * 12);  // the cubes out of view were never handed over
    for (const int workers : {1, 2, 5}) {
        for (auto& pixel : ring.pixels->Pixels()) pixel = 0;
        const RenderStatistics threaded =
            ring.Render(std::make_shared<Device>(RasterDevice::Threaded, *ring.pixels, ring.pixels, workers));
        EXPECT_EQ(threaded, reference) << workers << " workers";
        EXPECT_EQ(ring.pixels->Pixels(), image) << workers << " workers";
    }
}

TEST(ViewportGather, CopiesOfAVisualCountAsTheyWouldAndLeaveThePictureAsItIs) {
    // Each cube of the ring three times over, in the very same place: the copies are left out,
    // yet every count is three times the single ring's, on every device, and the picture is
    // the single ring's. Of large cubes too: those wholly in view are moved whole and their
    // copies left out, those reaching out of it moved by their hierarchy's leaves in view.
    for (const int cuts : {1, 3}) {
        CubeRing single(1, cuts);
        const RenderStatistics once =
            single.Render(std::make_shared<Device>(RasterDevice::Reference, *single.pixels, single.pixels));
        const std::vector<Rgb565> image = single.pixels->Pixels();
        ASSERT_GT(once.culled, 0);
        ASSERT_GT(once.drawn, 0);
        CubeRing tripled(3, cuts);
        for (const int workers : {0, 1, 3}) {
            for (auto& pixel : tripled.pixels->Pixels()) pixel = 0;
            const RenderStatistics statistics = tripled.Render(
                workers == 0
                    ? std::make_shared<Device>(RasterDevice::Reference, *tripled.pixels, tripled.pixels)
                    : std::make_shared<Device>(RasterDevice::Threaded, *tripled.pixels, tripled.pixels, workers));
            EXPECT_EQ(statistics, once.Times(3)) << workers << " workers (0: the reference device), cuts " << cuts;
            EXPECT_EQ(tripled.pixels->Pixels(), image)
                << workers << " workers (0: the reference device), cuts " << cuts;
        }
    }
}

}  // namespace
