// The terrain from the real model file, with its thirty trees planted from the shared random
// draws, the house stood on it, and the items and the cube falling onto it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "render/scene/texture.h"
#include "spatial/functions.h"
#include "tests/world/world_fixture.h"
#include "world/gora.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/wood_tree.h"
#include "world/world_state.h"

namespace {

// The real data: the build copies data/ next to the binaries.
class RealWorldTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        D3dRMm::InitSceneOnly(true);
    }
};

TEST_F(RealWorldTest, TerrainWithThirtyTreesOnItAndTheHouse) {
    // The tree spots the seed must give, worked out apart from the game: splitmix64 from kSeed,
    // each draw's top 24 bits as a fraction, x then z for each tree with no re-seeding between,
    // times 1000 rounded down.
    const std::pair<float, float> spots[Gora::kTreeCount] = {
        {654, 79},  {64, 434},  {336, 392}, {670, 232}, {239, 231}, {531, 985}, {400, 187}, {683, 867},
        {103, 592}, {622, 94},  {638, 143}, {548, 339}, {444, 22},  {697, 234}, {615, 426}, {347, 214},
        {714, 107}, {770, 908}, {16, 370},  {49, 678},  {822, 598}, {394, 952}, {821, 53},  {486, 514},
        {461, 815}, {246, 255}, {301, 719}, {143, 406}, {417, 249}, {921, 277},
    };
    WorldRandom().Seed(kSeed);

    Gora terrain;
    terrain.GEG(0, 0, 200);
    const FramePtr world = terrain.TerrainFrame();
    EXPECT_EQ(world->GetName(), "World");
    EXPECT_EQ(world->GetParent(), D3dRMm::SceneFrame());
    ExpectNear(world->GetPosition(D3dRMm::SceneFrame()), Vector(0, 0, 200), 0);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(glm::length(glm::vec3(world->LocalMatrix()[axis])), 15.0f);
    const auto mesh = OnlyVisual(world);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetFaceCount(), 0);
    EXPECT_EQ(mesh->GetTexture(), D3dRMm::TexTrawa());
    EXPECT_NE(D3dRMm::TexTrawa(), nullptr);

    const auto& trees = terrain.Trees();
    EXPECT_EQ(trees[0], nullptr);
    std::set<FramePtr> frames;
    int onGround = 0;
    for (int i = 1; i <= Gora::kTreeCount; ++i) {
        ASSERT_NE(trees[i], nullptr) << "tree " << i;
        const auto& tree = *trees[i];
        const auto [x, z] = spots[i - 1];
        const Vector p = tree.GetFrame()->GetPosition(D3dRMm::SceneFrame());
        SCOPED_TRACE("tree " + std::to_string(i));
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.z, z);
        // On the ground below it (found through the tree itself), or at -1 off the footprint.
        const float ground = Functions::GetHeight(x, 502, z, 0, -1, 0, "World");
        EXPECT_EQ(p.y, ground);
        EXPECT_EQ(tree.Position(), p);
        if (ground != -1.0f) {
            ++onGround;
            EXPECT_EQ(Functions::FindNamed(Vector(x, 502, z), Vector(0, -1, 0), "World").frame, world);
        }
        const auto treeMesh = OnlyVisual(tree.GetFrame());
        ASSERT_NE(treeMesh, nullptr);
        EXPECT_EQ(treeMesh->GetTexture(), D3dRMm::TexDerevo());
        frames.insert(tree.GetFrame());
        EXPECT_EQ(tree.GetFrame()->GetParent(), D3dRMm::SceneFrame());
    }
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(Gora::kTreeCount));
    EXPECT_GT(onGround, 0) << "the terrain should cover the square the trees fall on";

    // The house on the terrain below (10, 10), found by a ray from 400.
    WorldHouse().GEG(10, 400, 10, "World");
    const float ground = Functions::GetHeight(10, 400, 10, 0, -1, 0, "World");
    ASSERT_NE(ground, -1.0f);
    ExpectNear(WorldHouse().Position(), Vector(10, ground, 10), 0);
    EXPECT_EQ(WorldHouse().GetFrame()->GetParent(), D3dRMm::SceneFrame());
    EXPECT_FALSE(WorldHouse().GetFrame()->Children().empty()) << "the model's frames go into the house frame";
}

TEST_F(RealWorldTest, ItemsAndCubeComeToRestOnTheRealTerrain) {
    Gora terrain;
    terrain.GEG(0, 0, 200);
    Kub kub;
    kub.SetPos(D3dRMm::SceneFrame(), 100, 500, 100);
    Items& items = WorldItems();
    items.CreateItems(50);
    for (int tick = 0; tick < 300; ++tick) {
        kub.Turn();
        items.Turn();
    }
    int onGround = 0;
    for (int index = 1; index <= 50; ++index) {
        const auto item = items.GetItem(index);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE("item " + std::to_string(index));
        EXPECT_FALSE(item->Falling());
        const Vector p = item->GetFrame()->GetPosition(D3dRMm::SceneFrame());
        const float ground = Functions::GetHeight(p.x, 500, p.z, 0, -1, 0, "World");
        EXPECT_EQ(item->GroundY(), static_cast<std::int32_t>(std::nearbyint(ground)));
        const float above = p.y - static_cast<float>(item->GroundY());
        EXPECT_TRUE(above == 1 || above == 2) << "rests " << above << " above its ground";
        EXPECT_EQ(item->ScenePos(), p);
        onGround += ground != -1.0f ? 1 : 0;
    }
    EXPECT_GT(onGround, 0);
    const Vector cube = kub.GetFrame()->GetPosition(D3dRMm::SceneFrame());
    const float ground = Functions::GetHeight(100, 500, 100, 0, -1, 0, "World");
    ASSERT_NE(ground, -1.0f) << "the terrain should lie below (100, 100)";
    EXPECT_GE(cube.y - ground, 1.0f);
    EXPECT_LT(cube.y - ground, 3.0f);
}

// The terrain has a level plateau at 1.610947 in the model (about 24.16 in the scene, scaled by
// 15): a face with three equal corner heights answers that height exactly wherever the ray meets
// it, so "13 above the ground" means the same on every step across it.
TEST_F(RealWorldTest, ALevelFaceOfTheTerrainAnswersOneHeightBitForBit) {
    Gora terrain;
    terrain.GEG(0, 0, 200);
    const float expected = 15.0f * 1.610947f;
    std::mt19937 generator(12);
    // Model x from -3.6 to 2.7 and z from -15 to -12.9 are level faces only.
    std::uniform_real_distribution<float> x(-3.55f * 15, 2.65f * 15);
    std::uniform_real_distribution<float> z(200 - 14.95f * 15, 200 - 12.95f * 15);
    int differing = 0;
    float firstDifferent = expected;
    for (int i = 0; i < 1000; ++i) {
        const float height = Functions::GetHeight(x(generator), 600, z(generator), 0, -1, 0, "World");
        if (std::bit_cast<std::uint32_t>(height) != std::bit_cast<std::uint32_t>(expected)) {
            if (differing++ == 0) firstDifferent = height;
        }
    }
    EXPECT_EQ(differing, 0) << "of 1000 points; the first gave " << firstDifferent << " for " << expected;
}

}  // namespace
