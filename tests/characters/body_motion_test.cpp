// How both kinds of body move: the walking step through the gait table over flat ground, the
// standing pose, turning, turning towards a frame, falling onto the ground and (the player)
// picking up items.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character_scene.h"
#include "characters/character_state.h"
#include "render/platform_error.h"
#include "tests/support/expect_near.h"

namespace character_test {
namespace {

// Drives both kinds of body through single calls and compares the torso's position, its facing and
// the legs' orientations with expected values. Leg poses are checked against the records of the
// gait table in use, so a test loads a table before it steps a body. ForBothBodies runs the same
// check in two fresh games, which drop the scene but carry the table over; the ground is therefore
// laid in its setup callback. Turns are set as rotations on the torso and show only after a scene
// tick, whereas steps and falls move the torso at once.
struct GaitRecord {
    Vector golen1Dir, golen1Up, noga1Dir, noga1Up;
};

// GetSKon fills eight vectors, of which the comparisons need the first four; the others go to a
// throwaway array. The table is read at the moment of the call, so it must still be the one the
// body stepped with.
GaitRecord Record(std::int32_t pose) {
    GaitRecord r;
    Vector unused[4];
    GaitTable().GetSKon(pose, r.golen1Dir, r.golen1Up, r.noga1Dir, r.noga1Up, unused[0], unused[1], unused[2],
                        unused[3]);
    return r;
}

// Leg 1 (Bedro1, Noga1) and leg 2 (Bedro2, Noga2) show the poses given: each thigh relative to
// the torso, each lower leg relative to its thigh.
template <typename Body>
void ExpectLegPoses(const Body& body, std::int32_t pose1, std::int32_t pose2, const std::string& what) {
    struct Leg {
        BodyPart thigh, lowerLeg;
        std::int32_t pose;
    };
    for (const Leg leg :
         {Leg{BodyPart::Bedro1, BodyPart::Noga1, pose1}, Leg{BodyPart::Bedro2, BodyPart::Noga2, pose2}}) {
        // The names cross over here: the record's noga1 vectors belong to the thigh (Bedro), and
        // its golen1 vectors to the frame called Noga. Both legs read these same vectors and
        // differ just in the pose number.
        const GaitRecord record = Record(leg.pose);
        Vector dir, up;
        body.Part(leg.thigh)->GetOrientation(body.GetTorsFrame(), dir, up);
        // Normalized because vectors from a text table need not have length 1; the distinct gait,
        // for one, is written with six decimals.
        ExpectNear(dir, glm::normalize(record.noga1Dir), what + ": thigh direction, pose " + std::to_string(leg.pose));
        ExpectNear(up, glm::normalize(record.noga1Up), what + ": thigh up, pose " + std::to_string(leg.pose));
        body.Part(leg.lowerLeg)->GetOrientation(body.Part(leg.thigh), dir, up);
        ExpectNear(dir, glm::normalize(record.golen1Dir),
                   what + ": lower leg direction, pose " + std::to_string(leg.pose));
        ExpectNear(up, glm::normalize(record.golen1Up), what + ": lower leg up, pose " + std::to_string(leg.pose));
    }
}

// An unturned torso has direction (0, 0, 1) and so faces (0, 0, -1).
Vector Facing(const FramePtr& tors, const FramePtr& scene) {
    Vector dir, up;
    tors->GetOrientation(scene, dir, up);
    return -dir;  // a body faces its torso's -z axis
}

class BodyMotionTest : public CharacterScene {
protected:
    // Runs check on a player's body and then on a non-player body, each built with
    // GEG(x, y, z) alone in a fresh game that setup has furnished (so that neither body
    // stands in the other's way). The gait table is kept.
    template <typename Setup, typename Check>
    void ForBothBodies(Setup setup, float x, float y, float z, Check check) {
        FreshGame(false, true);
        // Must follow FreshGame, which throws the old scene away, and so runs once for each body.
        // References to the first game's frames are no longer of use in the second.
        setup();
        PlayerBody().GEG(x, y, z);
        check(PlayerBody(), std::string("man"));
        FreshGame(false, true);
        setup();
        NpcBody npc;
        npc.GEG(x, y, z);
        check(npc, std::string("npc"));
    }
};

TEST_F(BodyMotionTest, EachStepPosesBothLegsFromTheNextRecords) {
    UseDistinctGait();
    // The pairs start from 1 and 5 and move on by one each step. Pose 8 is followed by 1, which
    // leg 2 reaches at step 4 and leg 1 at step 8, when the starting pair is back.
    const std::int32_t expected[8][2] = {{2, 6}, {3, 7}, {4, 8}, {5, 1}, {6, 2}, {7, 3}, {8, 4}, {1, 5}};
    ForBothBodies([] { AddFlatGround(0, 500); }, 0, 5, 0,
                  [&](auto& body, const std::string& kind) {
                      for (int step = 0; step < 8; ++step) {
                          body.LeftBedro_Turn();
                          const std::string what = kind + " step " + std::to_string(step + 1);
                          ASSERT_EQ(body.PoseIndex1(), expected[step][0]) << what;
                          ASSERT_EQ(body.PoseIndex2(), expected[step][1]) << what;
                          ExpectLegPoses(body, expected[step][0], expected[step][1], what);
                      }
                  });
}

TEST_F(BodyMotionTest, EightStepsOnFlatGroundMove80AlongTheFacing) {
    UseShippedGait();
    struct Case {
        float ground;
        float turn;  // radians turned before walking
    };
    for (const Case c : {Case{0, 0}, Case{37.5f, 0}, Case{-20, 0.5f}, Case{100, -2.0f}}) {
        // The torso starts 30 + 8 = 38 above the ground, well off walking height, so the height
        // check at the end shows that a step sets the height instead of keeping it.
        ForBothBodies([&] { AddFlatGround(c.ground, 500); }, 10, c.ground + 30, -30,
                      [&](auto& body, const std::string& kind) {
                          const FramePtr& tors = body.GetTorsFrame();
                          tors->SetRotation(tors, 0, 1, 0, c.turn);  // as TurnLeft does, for either body
                          // The rotation reaches the torso's orientation with this tick, once by
                          // c.turn. Start and facing are read after it, or they would describe the
                          // unturned body.
                          D3dRMm::RetainedRoot()->Tick(1.0f);
                          tors->SetRotation(tors, 0, 0, 0, 0);
                          const Vector start = TorsPosition(tors);
                          const Vector facing = Facing(tors, Scene());
                          for (int step = 0; step < 8; ++step) body.LeftBedro_Turn();
                          const Vector end = TorsPosition(tors);
                          const std::string what =
                              kind + " on ground " + std::to_string(c.ground) + " turned " + std::to_string(c.turn);
                          // Eight steps of 10 each. Unturned, the body goes from z = -30 to -110
                          // with x unchanged; checking both axes also catches a drift sideways.
                          EXPECT_NEAR(end.x - start.x, 80 * facing.x, 1e-3f) << what;
                          EXPECT_NEAR(end.z - start.z, 80 * facing.z, 1e-3f) << what;
                          // The torso ends 13 above the ground whatever its height: at 50.5 over
                          // ground at 37.5, and at -7 over ground at -20.
                          EXPECT_FLOAT_EQ(end.y, c.ground + 13) << what;
                      });
    }
}

// Ground at a height whose corner blend rounds differently from point to point: the step
// puts the torso exactly 13 above it, so the fall that follows lowers it by 2 every time.
TEST_F(BodyMotionTest, StepsOnLevelGroundAlternateWithTheFallTheSameWayEachTime) {
    UseShippedGait();
    // As the terrain's plateau: a level face at 1.610947 in a frame scaled by 15.
    const float ground = 15.0f * 1.610947f;
    auto setup = [] {
        const FramePtr terrain = AddFlatGround(1.610947f, 40);
        terrain->AddScale(Combine::Replace, 15, 15, 15);
    };
    ForBothBodies(setup, 3, ground + 13, 7, [&](auto& body, const std::string& kind) {
        const FramePtr& tors = body.GetTorsFrame();
        float firstFall = 0.0f;
        for (int step = 1; step <= 8; ++step) {
            body.LeftBedro_Turn();
            const float afterStep = TorsPosition(tors).y;
            body.Falien();
            const float afterFall = TorsPosition(tors).y;
            // The first fall sets the reference for the other seven. Its last digits are not
            // predicted, just required to repeat; the looser check below ties it to the expected
            // height.
            if (step == 1) firstFall = afterFall;
            const std::string what = kind + " step " + std::to_string(step);
            // An exact comparison on purpose. Falien sinks only from 13 or more, so a torso left a
            // rounding error too low would not fall on that step, and the walk would bob unevenly.
            EXPECT_EQ(afterStep, ground + 13.0f) << what;
            EXPECT_EQ(afterFall, firstFall) << what;
            // 13 - 2 = 11 above the ground, from where the next step lifts the torso to 13 again.
            EXPECT_NEAR(afterFall, ground + 11.0f, 1e-4f) << what;
        }
    });
}

TEST_F(BodyMotionTest, AStepWithNoGroundAheadPosesTheLegsButLeavesTheTorso) {
    UseDistinctGait();
    struct Case {
        const char* name;
        const char* groundName;
        float startZ;  // the ground reaches from -50 to 50; the probe lies 5 ahead (-z)
    };
    // From z = -47 the probe is at -52, off the ground. From -42 the probe at -47 still finds it,
    // but a full step of 10 would end at -52. In the last case there is ground everywhere near, so
    // the name alone makes the step fail.
    const std::vector<Case> cases = {
        {"the probe beyond the edge", "World", -47},
        {"the probe on the ground, the step's end beyond the edge", "World", -42},
        {"ground whose name differs in letter case", "world", 0},
    };
    for (const auto& c : cases) {
        ForBothBodies([&] { AddFlatGround(0, 50, c.groundName); }, 0, 5, c.startZ,
                      [&](auto& body, const std::string& kind) {
                          const Vector start = TorsPosition(body.GetTorsFrame());
                          body.LeftBedro_Turn();
                          // Compared exactly: a refused step must not shift the torso at all, not
                          // even in height.
                          EXPECT_EQ(TorsPosition(body.GetTorsFrame()), start) << kind << ", " << c.name;
                          // The cycle still moves on from 1 to 2, so the legs keep walking on the
                          // spot.
                          EXPECT_EQ(body.PoseIndex1(), 2) << kind << ", " << c.name;
                          ExpectLegPoses(body, 2, 6, kind + ", " + c.name);
                      });
    }
}

TEST_F(BodyMotionTest, BayStopShowsPoseOneAndTheNextStepContinuesTheCycle) {
    UseDistinctGait();
    AddFlatGround(0, 500);
    Man& man = PlayerBody();
    man.GEG(0, 5, 0);
    man.BayStop(1);
    // Both legs show pose 1 here, although the pose indices after GEG are 1 and 5.
    ExpectLegPoses(man, 1, 1, "standing after GEG");
    for (int step = 0; step < 3; ++step) man.LeftBedro_Turn();
    man.BayStop(7);  // the argument is not used
    ExpectLegPoses(man, 1, 1, "standing after three steps");
    // BayStop poses the legs without touching the indices, which still hold 4 and 8 from the three
    // steps. That is why the next step goes on to 5 and 1.
    EXPECT_EQ(man.PoseIndex1(), 4);
    EXPECT_EQ(man.PoseIndex2(), 8);
    man.LeftBedro_Turn();
    EXPECT_EQ(man.PoseIndex1(), 5);
    EXPECT_EQ(man.PoseIndex2(), 1);
    ExpectLegPoses(man, 5, 1, "the step after standing");
}

TEST_F(BodyMotionTest, AGaitTableWithoutTheWalkCycleStopsTheStepWithAnError) {
    // Six numbers make two vectors, less than the eight vectors of a single pose. Appending them
    // is accepted; the error comes when a body asks for a record.
    GaitTable().AppendText("0,0,1,0,1,0", "short gait");
    ForBothBodies(
        [] { AddFlatGround(0, 500); }, 0, 5, 0,
        [&](auto& body, const std::string& kind) { EXPECT_THROW(body.LeftBedro_Turn(), PlatformError) << kind; });
    // Runs in the second of the two games, which still has the short table. PlayerBody() makes a
    // new man there, and he needs no GEG to reach the error.
    EXPECT_THROW(PlayerBody().BayStop(1), PlatformError);
}

TEST_F(BodyMotionTest, FalienSinksTwoWhileTheTorsoIsAtLeast13AboveTheGround) {
    struct Case {
        const char* name;
        bool ground;       // flat ground at 0 under the torso (otherwise none anywhere below)
        bool treeBetween;  // another object between the torso and the ground
        float torsoY;
        float expectedY;
    };
    // The limit is included: at 13 the torso sinks to 11, at 12.9 it stays. A fall is always 2,
    // however high the torso is, so 508 becomes 506. Measured from the object at height 5, a torso
    // at 13 would be just 8 up and would stay, so sinking shows that the object is passed over.
    // With no ground the limit is 12.
    const std::vector<Case> cases = {
        {"exactly 13 above", true, false, 13, 11},
        {"12.9 above", true, false, 12.9f, 12.9f},
        {"high above", true, false, 508, 506},
        {"an object in between is not ground", true, true, 13, 11},
        {"no ground: sinks while at least 12", false, false, 12, 10},
        {"no ground: stays below 12", false, false, 11.9f, 11.9f},
    };
    for (const auto& c : cases) {
        auto setup = [&c] {
            if (c.ground) AddFlatGround(0, 100);
            if (c.treeBetween) AddFlatGround(5, 20, "Tree");
        };
        ForBothBodies(setup, 0, 0, 0, [&](auto& body, const std::string& kind) {
            const FramePtr& tors = body.GetTorsFrame();
            // Overrides the height GEG gave. The x and z away from zero let the checks below
            // notice a fall that resets them.
            tors->SetPosition(Scene(), 3, c.torsoY, 4);
            body.Falien();
            const Vector p = TorsPosition(tors);
            EXPECT_FLOAT_EQ(p.y, c.expectedY) << kind << ", " << c.name;
            EXPECT_FLOAT_EQ(p.x, 3) << kind << ", " << c.name;
            EXPECT_FLOAT_EQ(p.z, 4) << kind << ", " << c.name;
        });
    }
}

TEST_F(BodyMotionTest, ThePlayerPicksUpTheNearestLyingItemWithinReach) {
    struct Case {
        const char* name;
        Vector nearestOffset;  // from the torso
        bool nearestLies;
        bool pickedUp;
    };
    // The reach is strict: 40 is too far and 39.99 is not. On the slant the distance is sqrt(24² +
    // 31.99²), about 39.992, while the two offsets added would make 55.99, so this case tells
    // straight-line distance from a sum along the axes.
    const std::vector<Case> cases = {
        {"exactly 40 away", {0, 0, 40}, true, false},
        {"39.99 away", {0, 0, 39.99f}, true, true},
        {"39.99 away on a slant", {24, 0, -31.99f}, true, true},
        {"at the torso", {0, 0, 0}, true, true},
        {"far away", {0, 0, 400}, true, false},
        {"near but already carried", {0, 0, 1}, false, false},
    };
    for (const auto& c : cases) {
        FreshGame(false, true);
        Man& man = PlayerBody();
        man.GEG(0, 5, 0);  // torso at (0, 13, 0)
        const Vector near = Vector(0, 13, 0) + c.nearestOffset;
        // The second item lies 500 away, further than the first in every case, so it must stay
        // lying even when the first cannot be taken.
        const auto items = MakeItems({{0, 0, 0, near}, {0, 0, 0, {0, 13, 500}}});
        items[0]->Liegen = c.nearestLies;
        man.Turn();
        const auto& item = items[0];
        if (c.pickedUp) {
            EXPECT_FALSE(item->Liegen) << c.name;
            EXPECT_EQ(item->GetFrame()->GetParent(), man.GetTorsFrame()) << c.name;
            // The place on the torso is fixed and does not depend on where the item lay.
            ExpectNear(item->GetFrame()->GetPosition(man.GetTorsFrame()), {0, 10, 5}, c.name);
            // After the pickup ScenePos and the frame's position no longer agree: the first still
            // gives the old resting place, the second follows the body.
            ExpectNear(item->ScenePos(), near, std::string(c.name) + ": the searches keep the resting place");
        } else {
            EXPECT_EQ(item->GetFrame()->GetParent(), Scene()) << c.name;
            ExpectNear(item->GetFrame()->GetPosition(Scene()), near, c.name);
        }
        EXPECT_TRUE(items[1]->Liegen) << c.name << ": only the nearest item is considered";
    }
}

TEST_F(BodyMotionTest, APickedUpItemRidesWithTheBody) {
    UseShippedGait();
    AddFlatGround(0, 500);
    Man& man = PlayerBody();
    man.GEG(0, 5, 0);
    const auto items = MakeItems({{0, 0, 0, {10, 13, 0}}});
    man.Turn();
    ASSERT_FALSE(items[0]->Liegen);
    for (int step = 0; step < 4; ++step) man.LeftBedro_Turn();
    // Adding the torso offset (0, 10, 5) straight to a scene position is right just because this
    // body has not turned; otherwise the offset would have to be turned with it.
    ExpectNear(items[0]->GetFrame()->GetPosition(Scene()), TorsPosition(man.GetTorsFrame()) + Vector(0, 10, 5),
               "the item stays 10 above and 5 behind the torso");
}

TEST_F(BodyMotionTest, TurnLeftTurnsTheFacingEveryTickUntilStopped) {
    Man& man = PlayerBody();
    man.GEG(0, 5, 0);
    const FramePtr& tors = man.GetTorsFrame();
    // The value is the turn per tick, so the two ticks below add up to 0.2.
    man.TurnLeft(0.1f);
    D3dRMm::RetainedRoot()->Tick(1.0f);
    D3dRMm::RetainedRoot()->Tick(1.0f);
    ExpectNear(Facing(tors, Scene()), {-std::sin(0.2f), 0, -std::cos(0.2f)}, "a positive turn faces towards -x");
    man.StopTurnLeft();
    D3dRMm::RetainedRoot()->Tick(1.0f);
    ExpectNear(Facing(tors, Scene()), {-std::sin(0.2f), 0, -std::cos(0.2f)}, "stopped");
    man.TurnLeft(-0.3f);
    D3dRMm::RetainedRoot()->Tick(1.0f);
    // The new turn adds to the one already made: 0.2 - 0.3 = -0.1, which puts the facing 0.1 on
    // the +x side.
    ExpectNear(Facing(tors, Scene()), {std::sin(0.1f), 0, -std::cos(0.1f)}, "a negative turn faces towards +x");
    Vector legDir, legUp;
    man.Part(BodyPart::Noga1)->GetOrientation(Scene(), legDir, legUp);
    // This holds because no step has posed the legs since GEG, so their own orientation is still
    // that of the torso.
    ExpectNear(-legDir, Facing(tors, Scene()), "the legs turn with the torso");
    ExpectNear(TorsPosition(tors), {0, 13, 0}, "turning does not move the torso");
}

TEST_F(BodyMotionTest, LookAtFrameTurnsTowardsTheTargetsSideAndStopsWhenFacingIt) {
    struct Case {
        const char* name;
        Vector offset;    // of the target from the torso (the body unturned, facing -z)
        bool facing;      // Facing after the call
        // The sign runs against TurnLeft's argument, where a positive turn goes towards -x.
        float turnAfter;  // the facing's turn after one scene tick, + towards +x, radians
    };
    const float d = 30;
    auto at = [d](float degrees) {  // ahead, degrees towards +x
        const float a = degrees * 3.14159265f / 180.0f;
        return Vector(d * std::sin(a), 0, -d * std::cos(a));
    };
    // Facing is reached somewhere between 15 and 25 degrees off; the cases do not fix where. A
    // target exactly behind has no nearer side, and the first case settles it as a turn towards
    // +x. The turn is 0.1 whatever the angle.
    const std::vector<Case> cases = {
        {"behind, exactly on the y-z plane", {0, 0, d}, false, 0.1f},
        {"behind and to -x", {-1, 0, d}, false, -0.1f},
        {"behind and to +x", {1, 0, d}, false, 0.1f},
        {"straight ahead", at(0), true, 0},
        {"15 degrees towards +x", at(15), true, 0},
        {"15 degrees towards -x", at(-15), true, 0},
        {"25 degrees towards -x", at(-25), false, -0.1f},
        {"25 degrees towards +x", at(25), false, 0.1f},
    };
    for (const auto& c : cases) {
        ForBothBodies([] {}, 0, 5, 0,
                      [&](auto& body, const std::string& kind) {
                          const FramePtr& tors = body.GetTorsFrame();
                          const FramePtr target = D3dRMm::RetainedRoot()->CreateFrame(Scene());
                          // Placed relative to the torso, so the offsets hold wherever GEG put the
                          // body.
                          target->SetPosition(tors, c.offset.x, c.offset.y, c.offset.z);
                          body.LookAtFrame(target);
                          EXPECT_EQ(body.Facing(), c.facing) << kind << ", " << c.name;
                          // LookAtFrame sets the rotation and the tick applies it. A body that
                          // already faces its target must come through this tick unturned.
                          D3dRMm::RetainedRoot()->Tick(1.0f);
                          const Vector facing = Facing(tors, Scene());
                          ExpectNear(facing, {std::sin(c.turnAfter), 0, -std::cos(c.turnAfter)}, kind + ", " + c.name);
                      });
    }
}

TEST_F(BodyMotionTest, FacingOnceSetIsNotClearedByLookAtFrame) {
    Man& man = PlayerBody();
    man.GEG(0, 5, 0);
    const FramePtr target = D3dRMm::RetainedRoot()->CreateFrame(Scene());
    target->SetPosition(Scene(), 0, 13, -30);
    man.LookAtFrame(target);
    ASSERT_TRUE(man.Facing());
    // Directly behind, where a body that had not yet faced its target would report false. Code
    // that reads Facing() therefore learns that the body has faced a target once, not that it does
    // so now.
    target->SetPosition(Scene(), 0, 13, 30);
    man.LookAtFrame(target);
    EXPECT_TRUE(man.Facing());
}

}  // namespace
}  // namespace character_test
