// Mesh builders own their faces; colours, scaling and wraps act on every face.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/platform_error.h"
#include "render/scene/root.h"

namespace {

FacePtr Quad(Root& root, float y) {
    auto face = root.CreateFace();
    face->AddVertex(0, y, 0);
    face->AddVertex(0, y, 1);
    face->AddVertex(1, y, 1);
    face->AddVertex(1, y, 0);
    return face;
}

TEST(MeshBuilderTest, FacesKeepTheirCornersInDrawingOrder) {
    Root root;
    auto mesh = root.CreateMeshBuilder();
    auto face = Quad(root, 2);
    mesh->AddFace(face);
    ASSERT_EQ(mesh->GetFaceCount(), 1);
    EXPECT_EQ(face->GetVertex(0), Vector(0, 2, 0));
    EXPECT_EQ(face->GetVertex(1), Vector(0, 2, 1));
    EXPECT_EQ(face->GetVertex(3), Vector(1, 2, 0));
    // A quad is drawn as a fan of two triangles from its first corner.
    const auto& geometry = mesh->Geometry();
    ASSERT_EQ(geometry.triangles.size(), 2u);
    EXPECT_EQ(geometry.triangles[1].corner[0], Vector(0, 2, 0));
    EXPECT_EQ(geometry.triangles[1].corner[2], Vector(1, 2, 0));
}

TEST(MeshBuilderTest, ColoursScaleAndFaceMembership) {
    Root root;
    auto mesh = root.CreateMeshBuilder();
    auto a = Quad(root, 0);
    auto b = Quad(root, 1);
    EXPECT_EQ(a->GetColor(), glm::vec3(1, 1, 1));  // white until coloured
    a->SetColorRGB(1, 0, 0);
    mesh->AddFace(a);
    mesh->AddFace(b);
    EXPECT_THROW(mesh->AddFace(a), PlatformError);
    b->SetColorRGB(0, 0, 1);  // colouring a face after adding it still counts
    EXPECT_EQ(mesh->Geometry().faceColors[1], glm::vec3(0, 0, 1));
    mesh->SetColorRGB(0, 1, 0);
    EXPECT_EQ(a->GetColor(), glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh->Geometry().faceColors[0], glm::vec3(0, 1, 0));
    mesh->ScaleMesh(2, 3, 4);
    EXPECT_EQ(b->GetVertex(2), Vector(2, 3, 4));
    EXPECT_EQ(mesh->Geometry().box.max, glm::vec3(2, 3, 4));
    mesh->DeleteFace(a);
    EXPECT_EQ(mesh->GetFaceCount(), 1);
    EXPECT_THROW(mesh->DeleteFace(a), PlatformError);
    auto other = root.CreateMeshBuilder();
    other->AddFace(a);  // a deleted face may join another mesh
}

TEST(MeshBuilderTest, ANameIsKeptUntilReplacedOrCleared) {
    Root root;
    auto mesh = root.CreateMeshBuilder();
    EXPECT_EQ(mesh->GetName(), "");
    std::string given = "Tors";
    mesh->SetName(given);
    given = "changed by the caller";
    EXPECT_EQ(mesh->GetName(), "Tors");
    mesh->SetName("Golowa");
    EXPECT_EQ(mesh->GetName(), "Golowa");
    mesh->SetName("");
    EXPECT_EQ(mesh->GetName(), "");
}

TEST(WrapTest, DegenerateCylinderTilesFromAbove) {
    // The terrain's wrap: upright axis, no up vector, scales 0.02 and 0.05.
    Wrap wrap(Wrap::kCylinder, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0, 0, 0.02f, 0.05f);
    const glm::vec2 a = wrap.Map({10, 3, 0});
    const glm::vec2 b = wrap.Map({10, 7, 0});
    EXPECT_EQ(a, b);                                                                     // height does not matter
    EXPECT_NEAR(wrap.Map({50, 0, 0}).x - wrap.Map({0, 0, 0}).x, 1.0f, 1e-6f);            // one tile per 50 units in x
    EXPECT_NEAR(std::abs(wrap.Map({0, 0, 20}).y - wrap.Map({0, 0, 0}).y), 1.0f, 1e-6f);  // per 20 in z
}

TEST(WrapTest, SphereRunsFromThePoleAndAroundFromTheSeam) {
    // The head's wrap: origin (0, 0.9, 0), axis +y, seam towards +z.
    Wrap wrap(Wrap::kSphere, {0, 0.9f, 0}, {0, 1, 0}, {0.1f, 0, 1}, 0, 0, 1, 1);
    EXPECT_NEAR(wrap.Map({0, 5, 0}).y, 0.0f, 1e-6f);         // top
    EXPECT_NEAR(wrap.Map({0, -3, 0}).y, 1.0f, 1e-6f);        // bottom
    EXPECT_NEAR(wrap.Map({0, 0.9f, -2}).y, 0.5f, 1e-6f);     // equator
    EXPECT_NEAR(wrap.Map({0, 0.9f, -2}).x, 0.5f, 0.02f);     // the front (-z) is halfway round
    EXPECT_NEAR(wrap.Map({2, 0.9f, 0.2f}).x, 0.25f, 0.04f);  // +x side (the seam leans 6 degrees)
    EXPECT_NEAR(wrap.Map({-2, 0.9f, -0.2f}).x, 0.75f, 0.04f);
}

TEST(WrapTest, ApplyKeepsEachFaceOnOneSideOfTheSeam) {
    Root root;
    auto mesh = root.CreateMeshBuilder();
    // A face straddling the seam (+x for a degenerate sphere about y): corners just either side.
    auto face = root.CreateFace();
    face->AddVertex(1, 0, 0.1f);
    face->AddVertex(1, 1, 0.1f);
    face->AddVertex(1, 1, -0.1f);
    face->AddVertex(1, 0, -0.1f);
    mesh->AddFace(face);
    Wrap wrap(Wrap::kSphere, {0, -1, 0}, {0, 1, 0}, {0, 0, 0}, 0, 0, 1, 1);
    wrap.Apply(*mesh);
    float low = 10, high = -10;
    for (int i = 0; i < 4; ++i) {
        low = std::min(low, face->GetTextureCoordinates(i).x);
        high = std::max(high, face->GetTextureCoordinates(i).x);
    }
    EXPECT_LT(high - low, 0.1f);
}

TEST(WrapTest, BadWrapsAreRefused) {
    Root root;
    EXPECT_THROW(root.CreateWrap(3, nullptr, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1), PlatformError);
    EXPECT_THROW(root.CreateWrap(1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1), PlatformError);
}

}  // namespace
