// A non-player body's life over world ticks: its needs period by period, looking for food,
// eating, dressing and keeping warm, the counters that stop at their ends, and the way
// ahead blocked by other bodies.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character_scene.h"
#include "characters/character_state.h"
#include "spatial/functions.h"
#include "world/world_state.h"

namespace character_test {
namespace {

constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kFood = Item::kFood;
constexpr std::uint8_t kClothing = Item::kClothing;

class NpcBodyTest : public CharacterScene {
protected:
    // A fresh game with flat ground at 0, the shipped gait table and the world temperature
    // of the game, holding one body standing on the ground at the origin (torso at 13).
    void FreshWorld(const std::vector<ItemPlan>& items) {
        bodies_.clear();
        FreshGame(false);
        UseShippedGait();
        WorldConstants().t = -10;
        AddFlatGround(0, 1000);
        items_ = MakeItems(items);
        bodies_.push_back(Spawn(0, 5, 0));
        ticks_ = 0;
    }

    NpcBody& Body() { return *bodies_.front(); }

    void Tick() {
        WorldTick(bodies_, false);
        ++ticks_;
    }

    // Runs world ticks until done() holds, at most limit of them; false when it never held.
    template <typename Done>
    bool RunUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }

    // Runs world ticks up to and including the next tick that ends a 30-tick period.
    void RunToPeriodEnd() {
        do Tick();
        while (ticks_ % NpcBody::kTicksPerPeriod != 0);
    }

    bool Carries(std::int32_t index) {
        const auto& carried = Body().Carried();
        return std::find(carried.begin(), carried.end(), index) != carried.end();
    }

    std::vector<std::shared_ptr<Item>> items_;
    std::vector<std::unique_ptr<NpcBody>> bodies_;
    int ticks_ = 0;
};

TEST_F(NpcBodyTest, AFreshBodyIdlesTwoPeriodsAndGoesLookingForFoodAtTick90) {
    FreshWorld({{kFood, 40, 0, {0, 3, 200}}});
    struct Row {
        int tick;
        NpcBody::Activity state;
        std::uint8_t satiety, warmth;
        std::int32_t tickCount;
    };
    const std::vector<Row> rows = {
        {1, NpcBody::Activity::Idle, 32, 55, 1},
        {29, NpcBody::Activity::Idle, 32, 55, 29},
        {30, NpcBody::Activity::Idle, 31, 54, 0},
        {31, NpcBody::Activity::Idle, 31, 54, 1},
        {60, NpcBody::Activity::Idle, 30, 53, 0},
        {89, NpcBody::Activity::Idle, 30, 53, 29},
        {90, NpcBody::Activity::LookingForFood, 29, 52, 0},
        {91, NpcBody::Activity::LookingForFood, 29, 52, 1},
    };
    const Vector start = TorsPosition(Body().GetTorsFrame());
    for (const auto& row : rows) {
        while (ticks_ < row.tick) {
            Tick();
            if (ticks_ < 90) {
                const Vector p = TorsPosition(Body().GetTorsFrame());
                ASSERT_EQ(p.x, start.x) << "an idle body does not walk (tick " << ticks_ << ")";
                ASSERT_EQ(p.z, start.z) << "an idle body does not walk (tick " << ticks_ << ")";
                ASSERT_FLOAT_EQ(p.y, 11) << "the body sank from 13 to 11 and stays (tick " << ticks_ << ")";
            }
        }
        EXPECT_EQ(Body().State(), row.state) << "tick " << row.tick;
        EXPECT_EQ(Body().Satiety(), row.satiety) << "tick " << row.tick;
        EXPECT_EQ(Body().BodyWarmth(), row.warmth) << "tick " << row.tick;
        EXPECT_EQ(Body().TickCount(), row.tickCount) << "tick " << row.tick;
    }
}

TEST_F(NpcBodyTest, AHungryBodyWalksToFoodPicksItUpAndEatsIt) {
    struct Case {
        const char* name;
        std::uint8_t food;
        Vector position;
    };
    const std::vector<Case> cases = {
        {"a meal ahead", 50, {0, 3, -150}},
        {"a meal behind", 50, {20, 3, 150}},
        {"an empty meal", 0, {-100, 3, -60}},
        {"a meal that would overfill the stomach", 255, {60, 3, 0}},
    };
    for (const auto& c : cases) {
        FreshWorld(
            {{kPlain, 0, 0, {-300, 3, -300}}, {kFood, c.food, 0, c.position}, {kClothing, 0, 20, {300, 3, 300}}});
        const auto& food = items_[1];
        ASSERT_TRUE(RunUntil([&] { return Body().State() == NpcBody::Activity::LookingForFood; }, 100)) << c.name;
        ASSERT_EQ(ticks_, 90) << c.name;

        // Walk up to the food, turning towards it on the way, and pick it up.
        ASSERT_TRUE(RunUntil([&] { return !food->Liegen; }, 2000)) << c.name << ": the body never reached the food";
        EXPECT_TRUE(Carries(2)) << c.name;
        EXPECT_EQ(food->GetFrame()->GetParent(), Body().GetTorsFrame()) << c.name;
        EXPECT_LT(Functions::GetDistance(food->ScenePos(), TorsPosition(Body().GetTorsFrame())), 60.0) << c.name;
        EXPECT_TRUE(items_[0]->Liegen) << c.name << ": only food is taken";
        EXPECT_TRUE(items_[2]->Liegen) << c.name << ": only food is taken";

        // Still hungry, it eats what it carries: the item's Food is added (a full stomach
        // stays at 255), the item leaves the body and the world.
        int satietyBefore = Body().Satiety();
        bool periodEnded = false;
        for (int i = 0; i < 100 && Carries(2); ++i) {
            satietyBefore = Body().Satiety();
            Tick();
            periodEnded = ticks_ % NpcBody::kTicksPerPeriod == 0;
        }
        ASSERT_FALSE(Carries(2)) << c.name << ": the food was never eaten";
        const int expected = std::min(255, satietyBefore - (periodEnded ? 1 : 0) + c.food);
        EXPECT_EQ(Body().Satiety(), expected) << c.name;
        EXPECT_EQ(WorldItems().GetItem(2), nullptr) << c.name;
        EXPECT_TRUE(food->Killed()) << c.name;
        EXPECT_EQ(food->GetFrame()->GetParent(), nullptr) << c.name << ": the eaten item is taken off the torso";
        EXPECT_EQ(WorldItems().Count(), 2) << c.name;
        Tick();
        Tick();
        if (c.food == 0) {
            EXPECT_LT(Body().Satiety(), NpcBody::kHungerBelow) << c.name << ": an empty meal feeds nobody";
        } else {
            EXPECT_NE(Body().State(), NpcBody::Activity::LookingForFood)
                << c.name << ": a fed body stops looking for food";
        }
    }
}

TEST_F(NpcBodyTest, WithoutItemsTheCountersStopAtZeroInsteadOfWrapping) {
    FreshWorld({});
    const Vector start = TorsPosition(Body().GetTorsFrame());
    for (int period = 1; period <= 60; ++period) {
        for (int i = 0; i < NpcBody::kTicksPerPeriod; ++i) {
            Tick();
            // Hunger goes before cold, and with no food a hungry body alternates between
            // looking and idling at every tick.
            ASSERT_NE(Body().State(), NpcBody::Activity::LookingForClothing) << "tick " << ticks_;
            if (ticks_ >= 90) {
                ASSERT_EQ(Body().State(),
                          (ticks_ - 90) % 2 == 0 ? NpcBody::Activity::Idle : NpcBody::Activity::LookingForFood)
                    << "tick " << ticks_;
            }
        }
        EXPECT_EQ(Body().Satiety(), std::max(0, 32 - period)) << "period " << period;
        EXPECT_EQ(Body().BodyWarmth(), std::max(0, 55 - period)) << "period " << period;
    }
    const Vector end = TorsPosition(Body().GetTorsFrame());
    EXPECT_EQ(end.x, start.x) << "no food, no step";
    EXPECT_EQ(end.z, start.z) << "no food, no step";
}

TEST_F(NpcBodyTest, AWornItemKeepsTheBodyWarmUnlessItIsColderThanTheWorld) {
    struct Case {
        const char* name;
        std::int32_t worldTemperature;
        std::uint8_t warme;
        bool warms;
    };
    const std::vector<Case> cases = {
        {"the game's world at -10", -10, 0, true},
        {"as warm as the world", 5, 5, true},
        {"colder than the world", 20, 5, false},
    };
    for (const auto& c : cases) {
        FreshWorld({{kFood, 99, 0, {40, 3, -80}},
                    {kFood, 99, 0, {-60, 3, -90}},
                    {kClothing, 0, c.warme, {-50, 3, 70}},
                    {kPlain, 0, 0, {0, 3, -250}}});
        WorldConstants().t = c.worldTemperature;
        // Fed at the third period, the body gets cold at the sixth and fetches the clothing.
        ASSERT_TRUE(RunUntil([&] { return Body().WornItem() != 0; }, 3000)) << c.name << ": nothing was worn";
        EXPECT_EQ(Body().WornItem(), 3) << c.name;
        EXPECT_TRUE(Carries(3)) << c.name << ": worn clothing stays carried";
        EXPECT_EQ(items_[2]->GetFrame()->GetParent(), Body().GetTorsFrame()) << c.name;
        EXPECT_TRUE(Body().Odetsja()) << c.name << ": dressing takes nothing away";

        const int atDressing = Body().BodyWarmth();
        ASSERT_LT(atDressing, NpcBody::kColdBelow) << c.name << ": only a cold body dresses";
        for (int period = 1; period <= 70; ++period) {
            RunToPeriodEnd();
            const int expected = c.warms ? std::min(100, atDressing + period) : std::max(0, atDressing - period);
            ASSERT_EQ(Body().BodyWarmth(), expected) << c.name << ", period " << period << " after dressing";
        }
        EXPECT_EQ(Body().BodyWarmth(), c.warms ? 100 : 0) << c.name;
    }
}

TEST_F(NpcBodyTest, ObedAndOdetsjaFindNothingOnAnEmptyHandedBody) {
    FreshWorld({{kFood, 50, 0, {0, 3, 5}}});
    EXPECT_FALSE(Body().Obed());
    EXPECT_FALSE(Body().Odetsja());
    EXPECT_EQ(Body().Satiety(), 32);
    EXPECT_TRUE(items_[0]->Liegen) << "food lying near is not eaten";
}

TEST_F(NpcBodyTest, PushIsBlockedOnlyByATorsoOnTheRayAlongMinusZ) {
    enum class Blocker { Npc, Man };
    struct Case {
        const char* name;
        Blocker blocker;
        Vector offset;        // of the blocker's torso from the body's torso (scene)
        bool bodyFacesPlusX;  // the body is turned to face +x instead of -z
        bool free;
    };
    const std::vector<Case> cases = {
        {"a body ahead on the ray", Blocker::Npc, {0, 5, -20}, false, false},
        {"the player ahead on the ray", Blocker::Man, {0, 5, -20}, false, false},
        {"a body far ahead on the ray", Blocker::Npc, {0, 5, -38}, false, false},
        {"a body beside the ray", Blocker::Npc, {20, 5, -20}, false, true},
        {"a body above the ray", Blocker::Npc, {0, 20, -20}, false, true},
        {"a body below the ray", Blocker::Npc, {0, -30, -20}, false, true},
        {"a body behind", Blocker::Npc, {0, 5, 20}, false, true},
        {"facing +x, a body on the -z ray", Blocker::Npc, {0, 5, -20}, true, false},
        {"facing +x, a body straight ahead off the ray", Blocker::Npc, {25, 5, 0}, true, true},
    };
    for (const auto& c : cases) {
        FreshWorld({});
        NpcBody& body = Body();
        const FramePtr& tors = body.GetTorsFrame();
        tors->SetPosition(Scene(), 0, 13, 0);
        if (c.bodyFacesPlusX) tors->SetOrientation(Scene(), -1, 0, 0, 0, 1, 0);  // facing is -z
        const Vector at = Vector(0, 13, 0) + c.offset;
        std::unique_ptr<NpcBody> other;
        if (c.blocker == Blocker::Npc) {
            other = Spawn(at.x, at.y - 8, at.z);
        } else {
            PlayerBody().GEG(at.x, at.y - 8, at.z);
        }
        EXPECT_EQ(body.Push(), c.free) << c.name;

        const Vector before = TorsPosition(tors);
        body.LeftBedro_Turn();
        if (c.free) {
            EXPECT_EQ(body.PoseIndex1(), 2) << c.name << ": a free way lets the body step";
        } else {
            EXPECT_EQ(body.PoseIndex1(), 1) << c.name << ": a blocked body does not move its legs";
            EXPECT_EQ(body.PoseIndex2(), 5) << c.name;
            EXPECT_EQ(TorsPosition(tors), before) << c.name << ": a blocked body stays";
        }
    }
}

// The probe's answer wherever on its ray the torso ahead is met: before z = -1, at exactly
// -1 (the "nothing found" value, so the way reads as free), just past it, and far beyond. And
// the torso that blocked the way last time, asked first the next time, blocks it only while it
// is still on the ray and in the scene.
TEST_F(NpcBodyTest, PushDecidesByTheNearestTorsoWhereverItIsMetAndForgetsABlockerThatLeft) {
    FreshWorld({});
    NpcBody& body = Body();
    const FramePtr& tors = body.GetTorsFrame();
    tors->SetPosition(Scene(), 0, 13, 30);  // the probe runs from z = 20 towards -z
    const auto other = Spawn(0, 10, -10);
    const FramePtr& blocker = other->GetTorsFrame();
    // Where the probe meets the other torso when it stands at z: its hit's z.
    auto hitAt = [&](float z) {
        blocker->SetPosition(Scene(), 0, 18, z);
        return Functions::GetHitZ(0, 23, 20, 0, 0, -30, "Tors");
    };
    // The other torso placed so that the probe meets it at hitZ, or as near to it as the
    // floats allow; returns where it is met.
    auto placeHitAt = [&](float hitZ) {
        float z = hitZ - hitAt(0.0f);
        for (int tries = 0; tries < 200 && hitAt(z) != hitZ; ++tries) {
            const float before = hitAt(z);
            const float next = before < hitZ ? std::nextafter(z, INFINITY) : std::nextafter(z, -INFINITY);
            if ((hitAt(next) < hitZ) != (before < hitZ)) break;  // stepped over it
            z = next;
        }
        return hitAt(z);
    };
    const struct {
        float hitZ;
        bool free;
    } cases[] = {{5.0f, false},     {-0.5f, false},  {-0.95f, false}, {-0.9999f, false}, {-1.0f, true},
                 {-1.0001f, false}, {-1.05f, false}, {-1.2f, false},  {-40.0f, false}};
    for (const auto& c : cases) {
        const float met = placeHitAt(c.hitZ);
        ASSERT_NEAR(met, c.hitZ, 1e-5f);
        if (c.free) {
            ASSERT_EQ(met, c.hitZ) << "the face put at exactly " << c.hitZ;
        }
        EXPECT_EQ(body.Push(), c.free) << "the torso met at z = " << met;
        EXPECT_EQ(body.Push(), c.free) << "the torso met at z = " << met << ", asked again";
    }
    placeHitAt(-10.0f);
    ASSERT_FALSE(body.Push());
    blocker->SetPosition(Scene(), 30, 18, -10);
    EXPECT_TRUE(body.Push()) << "the blocker stepped off the ray";
    placeHitAt(-10.0f);
    ASSERT_FALSE(body.Push());
    Scene()->DeleteChild(blocker);
    EXPECT_TRUE(body.Push()) << "the blocker left the scene";
}

TEST_F(NpcBodyTest, ABodyTurnsTowardsATargetOnItsYZPlaneAboutMinusY) {
    FreshWorld({});
    const FramePtr& tors = Body().GetTorsFrame();
    tors->SetPosition(Scene(), 0, 13, 0);
    const FramePtr target = D3dRMm::RetainedRoot()->CreateFrame(Scene());
    target->SetPosition(Scene(), 0, 13, 50);  // behind, at x = 0 in torso coordinates
    Body().LookAtFrame(target);
    D3dRMm::RetainedRoot()->Tick(1.0f);
    Vector dir, up;
    tors->GetOrientation(Scene(), dir, up);
    EXPECT_NEAR(-dir.x, std::sin(0.1f), 1e-5f) << "a turn about (0, -1, 0) brings the facing towards +x";
    EXPECT_FALSE(Body().Facing());
}

}  // namespace
}  // namespace character_test
