// The face builders: the corners they add, in order, and that they leave colour and mesh to
// the caller.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "spatial/objects3d.h"
#include "tests/spatial/scene_fixture.h"

namespace {

// Runs the builders of Objects3d through one table: a case holds a label, a lambda that builds a
// face, and the corners expected from it. The loop builds the face, reads its corners back through
// Corners and compares order and values exactly, then checks the colour and hands the face to a
// fresh mesh.
class Objects3dTest : public SceneFixture {};

std::vector<Vector> Corners(const FacePtr& face) {
    std::vector<Vector> corners;
    for (int i = 0; i < face->GetVertexCount(); ++i) corners.push_back(face->GetVertex(i));
    return corners;
}

TEST_F(Objects3dTest, CornerOrders) {
    struct Case {
        const char* what;
        std::function<FacePtr()> build;
        std::vector<Vector> corners;
    };
    // In a quad y and z travel together: (1, 2, 3) and (4, 5, 6) give (1, 2, 3), (1, 5, 6), (4, 5,
    // 6), (4, 2, 3). A back quad lists these in reverse; a back triangle keeps its first corner
    // and swaps the other two.
    const Case cases[] = {
        {"quad",
         [] { return Objects3d::CreateQuad(0, 0.01f, 0, 3, -0.01f, 0); },
         {{0, 0.01f, 0}, {0, -0.01f, 0}, {3, -0.01f, 0}, {3, 0.01f, 0}}},
        {"quad back",
         [] { return Objects3d::CreateQuadBack(0, 0.01f, 0, 3, -0.01f, 0); },
         {{3, 0.01f, 0}, {3, -0.01f, 0}, {0, -0.01f, 0}, {0, 0.01f, 0}}},
        {"quad with z",
         [] { return Objects3d::CreateQuad(1, 2, 3, 4, 5, 6); },
         {{1, 2, 3}, {1, 5, 6}, {4, 5, 6}, {4, 2, 3}}},
        {"quad back with z",
         [] { return Objects3d::CreateQuadBack(1, 2, 3, 4, 5, 6); },
         {{4, 2, 3}, {4, 5, 6}, {1, 5, 6}, {1, 2, 3}}},
        {"triangle",
         [] { return Objects3d::CreateTriangle(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0); },
         {{0, 0.09f, 0}, {0.3f, 0, 0}, {0, -0.1f, 0}}},
        {"triangle back",
         [] { return Objects3d::CreateTriangleBack(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0); },
         {{0, 0.09f, 0}, {0, -0.1f, 0}, {0.3f, 0, 0}}},
    };
    for (const auto& c : cases) {
        const FacePtr face = c.build();
        // Stops the test here, because Corners dereferences the face.
        ASSERT_NE(face, nullptr) << c.what;
        EXPECT_EQ(Corners(face), c.corners) << c.what;
        EXPECT_EQ(face->GetColor(), glm::vec3(1, 1, 1)) << c.what << ": the builder sets no colour";
        // It belongs to no mesh yet, so a mesh accepts it.
        auto mesh = D3dRMm::RetainedRoot()->CreateMeshBuilder();
        EXPECT_NO_THROW(mesh->AddFace(face)) << c.what;
    }
}

}  // namespace
