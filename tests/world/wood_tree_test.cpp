// A tree on the flat fixture: its model scaled and white, and SetHeight standing it on the
// ground below the place it was last given, or at -1 where there is none.

#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"
#include "world/wood_tree.h"

namespace {

class WoodTreeTest : public WorldFixture {};

TEST_F(WoodTreeTest, TreeStandsWhereItWasLastPutNotWhereItsFrameIs) {
    AddFlatGround(40, 100);
    struct Case {
        const char* what;
        float x, z, startHeight;
        float expectedY;
    };
    const Case cases[] = {
        {"on the ground", 10, -20, 500, 40},
        {"off the ground's footprint", 150, 0, 500, -1},
        {"ray starts below the surface", 10, -20, 30, -1},
        {"ray starts just above it (a + 2)", 10, -20, 38.5f, 40},
    };
    for (const auto& c : cases) {
        WoodTree tree;
        tree.CreateAndSet(c.x, c.z);
        SCOPED_TRACE(c.what);
        ExpectNear(tree.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(c.x, 0, c.z), 0);
        tree.GetFrame()->SetPosition(D3dRMm::SceneFrame(), 500, 0, 500);  // moved behind its back
        tree.SetHeight(c.startHeight);
        ExpectNear(tree.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(c.x, c.expectedY, c.z), 0);
        ExpectNear(tree.Position(), Vector(c.x, c.expectedY, c.z), 0);
    }
}

TEST_F(WoodTreeTest, TreeModelIsScaledAndWhite) {
    WoodTree tree;
    tree.CreateAndSet(0, 0);
    const auto mesh = OnlyVisual(tree.GetFrame());
    ASSERT_NE(mesh, nullptr);
    // Compare with the model as loaded: five times wider, twenty times taller.
    auto plain = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    plain->LoadFromFile(D3dRMm::ProgramFolder() + "\\objects\\wood.x");
    ASSERT_EQ(mesh->GetFaceCount(), plain->GetFaceCount());
    for (int f = 0; f < mesh->GetFaceCount(); ++f) {
        const auto& face = mesh->GetFace(f);
        EXPECT_EQ(face->GetColor(), Vector(1, 1, 1));
        for (int v = 0; v < face->GetVertexCount(); ++v) {
            const Vector p = plain->GetFace(f)->GetVertex(v);
            ExpectNear(face->GetVertex(v), Vector(5 * p.x, 20 * p.y, 5 * p.z), 1e-4f);
        }
    }
}

}  // namespace
