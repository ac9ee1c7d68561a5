// Meshes with equal content share it: two builders that load one model file and treat it
// alike use one content, triangles and pick hierarchy. Whatever is then done to one of them
// (colour, texture, scale, a wrap, a face of its own changed, added or deleted) leaves the
// other's render exactly as it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"
#include "render/scene/mesh_store.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "render/scene/wrap.h"
#include "tests/support/camera_scene.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 48;
const std::string kHead = std::string(WALKER_BINARY_DIR) + "/objects/Golowa.x";
const std::string kFaceTexture = std::string(WALKER_BINARY_DIR) + "/textures/papa.bmp";
const std::string kBarkTexture = std::string(WALKER_BINARY_DIR) + "/textures/derevo1.bmp";

// Two heads side by side, made as the bodies make theirs: loaded from one file, scaled,
// coloured, wrapped and textured the same way. The left one is changed; the right one is
// watched.
struct TwoHeads : CameraScene {
    MeshBuilderPtr changed = Head(-4.0f);
    MeshBuilderPtr watched = Head(4.0f);

    TwoHeads() : CameraScene(kWidth, kHeight) {
        camera->SetPosition(scene, 0, 2.5f, -12);
        scene->AddLight(root.CreateLight(0, 0xFFFFFFFFu));
    }

    MeshBuilderPtr Head(float x) {
        auto frame = root.CreateFrame(scene);
        frame->SetPosition(scene, x, 0, 0);
        auto mesh = root.CreateMeshBuilder();
        frame->AddVisual(mesh);
        mesh->LoadFromFile(kHead);
        mesh->ScaleMesh(0.2f, 0.2f, 0.2f);
        mesh->SetColorRGB(1, 1, 1);
        root.CreateWrap(Wrap::kSphere, nullptr, 0, 0.9f, 0, 0, 1, 0, 0.1f, 0, 1, 0, 0, 1, 1)->Apply(*mesh);
        mesh->SetTexture(root.LoadTexture(kFaceTexture));
        return mesh;
    }

    // The left and the right half of a fresh render.
    std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> Render() {
        for (auto& pixel : pixels->Pixels()) pixel = 0;
        root.Tick(1.0f);
        std::vector<std::uint16_t> left, right;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) (x < kWidth / 2 ? left : right).push_back(pixels->At(x, y));
        }
        return {left, right};
    }
};

TEST(SharedMesh, BuildersMadeAlikeShareOneContentAndDifferOnlyOnceChanged) {
    TwoHeads heads;
    heads.changed->Geometry();
    heads.watched->Geometry();
    ASSERT_NE(heads.changed->Content(), nullptr);
    EXPECT_EQ(heads.changed->Content(), heads.watched->Content());
    EXPECT_EQ(&heads.changed->Geometry(), &heads.watched->Geometry());  // one triangle list and hierarchy

    heads.changed->SetColorRGB(1, 0, 0);
    EXPECT_NE(&heads.changed->Geometry(), &heads.watched->Geometry());
    EXPECT_EQ(heads.watched->Geometry().faceColors.front(), glm::vec3(1, 1, 1));
    heads.changed->SetColorRGB(1, 1, 1);  // alike again: shared again
    EXPECT_EQ(&heads.changed->Geometry(), &heads.watched->Geometry());

    // A content lives only as long as a builder uses it.
    const std::size_t live = heads.root.Meshes().LiveCount();
    {
        auto mesh = heads.root.CreateMeshBuilder();
        mesh->LoadFromFile(kHead);
        mesh->ScaleMesh(3, 3, 3);
        mesh->Geometry();
        EXPECT_EQ(heads.root.Meshes().LiveCount(), live + 1);
    }
    EXPECT_EQ(heads.root.Meshes().LiveCount(), live);
}

TEST(SharedMesh, ChangingOneBuilderLeavesTheOtherRenderAsItWas) {
    struct Change {
        const char* what;
        std::function<void(TwoHeads&)> apply;
    };
    const std::vector<Change> changes = {
        {"colour", [](TwoHeads& h) { h.changed->SetColorRGB(0, 1, 0); }},
        {"texture", [](TwoHeads& h) { h.changed->SetTexture(h.root.LoadTexture(kBarkTexture)); }},
        {"no texture", [](TwoHeads& h) { h.changed->SetTexture(nullptr); }},
        {"scale", [](TwoHeads& h) { h.changed->ScaleMesh(0.5f, 1.2f, 1); }},
        {"wrap",
         [](TwoHeads& h) {
             h.root.CreateWrap(Wrap::kCylinder, nullptr, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0.5f, 0.5f)
                 ->Apply(*h.changed);
         }},
        {"one face's colour",
         [](TwoHeads& h) {
             for (int i = 0; i < h.changed->GetFaceCount(); i += 2) h.changed->GetFace(i)->SetColorRGB(0, 0, 1);
         }},
        {"faces deleted",
         [](TwoHeads& h) {
             while (h.changed->GetFaceCount() > 40)
                 h.changed->DeleteFace(h.changed->GetFace(h.changed->GetFaceCount() / 2));
         }},
        {"the file loaded again on top",
         [](TwoHeads& h) {
             h.changed->LoadFromFile(kHead);  // the head as it is in the file, then all of it scaled
             h.changed->ScaleMesh(0.2f, 0.2f, 0.2f);
         }},
    };
    for (const auto& change : changes) {
        TwoHeads heads;
        const auto before = heads.Render();
        change.apply(heads);
        const auto after = heads.Render();
        EXPECT_NE(after.first, before.first) << change.what << ": the changed head shows the change";
        EXPECT_EQ(after.second, before.second) << change.what << ": the other head is drawn as before";
        // The other head's own faces, asked for now, are still those it was made with.
        EXPECT_EQ(heads.watched->GetFace(0)->GetColor(), glm::vec3(1, 1, 1)) << change.what;
        EXPECT_EQ(heads.watched->Geometry().box.max.y, 25.5f * 0.2f) << change.what;
    }
}

TEST(SharedMesh, AFaceHandedOutKeepsTellingItsOwnBuilderOnly) {
    TwoHeads heads;
    const FacePtr face = heads.changed->GetFace(3);  // the first builder now owns its faces
    const auto watchedBefore = heads.watched->Geometry().triangles;
    face->SetColorRGB(0, 0, 0);
    face->SetTextureCoordinates(0, 0.5f, 0.5f);
    EXPECT_EQ(heads.changed->Geometry().faceColors[3], glm::vec3(0, 0, 0));
    EXPECT_EQ(heads.watched->Geometry().faceColors[3], glm::vec3(1, 1, 1));
    ASSERT_EQ(heads.watched->Geometry().triangles.size(), watchedBefore.size());
    for (std::size_t i = 0; i < watchedBefore.size(); ++i) {
        EXPECT_EQ(heads.watched->Geometry().triangles[i].uv[0], watchedBefore[i].uv[0]) << "triangle " << i;
    }
    // Scaling and colouring the builder now act on the faces it handed out.
    heads.changed->ScaleMesh(2, 2, 2);
    heads.changed->SetColorRGB(0, 1, 1);
    EXPECT_EQ(face->GetColor(), glm::vec3(0, 1, 1));
    EXPECT_EQ(heads.changed->Geometry().box.max.y, 2 * heads.watched->Geometry().box.max.y);
}

}  // namespace
