// Bodies spawned into a small world, as the U key spawns them, live through world ticks in
// the main form's order: they fall onto the ground, go hungry, walk to the food lying near,
// pick it up and eat it.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "character_scene.h"
#include "characters/character_state.h"
#include "world/world_state.h"

namespace character_test {
namespace {

class NpcWorldTest : public CharacterScene {};

TEST_F(NpcWorldTest, SpawnedBodiesGoHungryWalkToFoodAndEatIt) {
    UseShippedGait();
    WorldConstants().t = -10;
    AddFlatGround(0, 600);
    // Food lying near the spawning point, a clothing item and a plain one; all at rest on the
    // ground before the bodies are hungry.
    constexpr int kFoodItems = 6;
    const auto items = MakeItems({
        {2, 45, 0, {-80, 3, -20}},
        {2, 45, 0, {80, 3, -30}},
        {2, 45, 0, {-30, 3, -110}},
        {2, 45, 0, {50, 3, -120}},
        {2, 45, 0, {-120, 3, 60}},
        {2, 45, 0, {130, 3, 40}},
        {4, 0, 12, {0, 3, -300}},
        {0, 0, 0, {200, 3, 200}},
    });
    PlayerBody().GEG(0, 500, 0);
    std::vector<std::unique_ptr<NpcBody>> bodies;
    for (int i = 0; i < 3; ++i) bodies.push_back(Spawn(0, 500, 0));

    std::vector<int> meals(bodies.size(), 0);
    std::vector<int> hungrySince(bodies.size(), -1);
    std::vector<std::uint8_t> satiety(bodies.size(), 32);
    // Fed with 45, no body is hungry again within these ticks.
    for (int tick = 1; tick <= 1200; ++tick) {
        WorldTick(bodies, true);
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const NpcBody& body = *bodies[b];
            if (hungrySince[b] < 0 && body.State() == NpcBody::Activity::LookingForFood) hungrySince[b] = tick;
            if (body.Satiety() > satiety[b]) ++meals[b];
            satiety[b] = body.Satiety();
        }
    }

    for (std::size_t b = 0; b < bodies.size(); ++b) {
        EXPECT_EQ(hungrySince[b], 90) << "body " << b + 1 << " goes hungry after three periods";
        EXPECT_EQ(meals[b], 1) << "body " << b + 1 << " found food and ate it";
        EXPECT_GE(bodies[b]->Satiety(), NpcBody::kHungerBelow) << "body " << b + 1;
        const float height = bodies[b]->GetTorsFrame()->GetPosition(Scene()).y;
        EXPECT_GE(height, 11.0f) << "body " << b + 1 << " stands on the ground";
        EXPECT_LE(height, 13.0f) << "body " << b + 1 << " stands on the ground";
    }
    int eaten = 0;
    for (int i = 0; i < kFoodItems; ++i) {
        if (!items[i]->Killed()) continue;
        ++eaten;
        EXPECT_EQ(WorldItems().GetItem(i + 1), nullptr) << "an eaten item leaves the world's list";
        EXPECT_EQ(items[i]->GetFrame()->GetParent(), nullptr) << "an eaten item leaves its eater";
    }
    EXPECT_EQ(eaten, 3) << "every body ate one item of its own";
    EXPECT_EQ(WorldItems().Count(), static_cast<int>(items.size()) - eaten);
    EXPECT_TRUE(items.back()->Liegen) << "nobody takes the plain item far away";
    EXPECT_FALSE(PlayerBody().Facing());
    EXPECT_FLOAT_EQ(PlayerBody().GetTorsFrame()->GetPosition(Scene()).y, 12.0f) << "the player sank onto the ground";
}

}  // namespace
}  // namespace character_test
