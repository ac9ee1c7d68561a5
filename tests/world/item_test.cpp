// One item: its kind and values as drawn, its cube, its fall onto the ground found once below
// it, what SetPos does to the searches' idea of its place, and Kill.

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "render/scene/pick_array.h"
#include "tests/world/world_fixture.h"
#include "world/item.h"
#include "world/world_state.h"

namespace {

class ItemTest : public WorldFixture {};

// Each seed is played twice on the one shared generator: first by hand to learn the expected
// draws, then by the Item constructor. Randomize mixes the clock into the state, so the two passes
// agree only while the clock gives the same value.
TEST_F(ItemTest, DrawsTheKindThenItsValueAfterReseeding) {
    SharedRandom& random = WorldRandom();
    std::set<int> kinds;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // What the item must draw: re-seed, the kind, then (for kinds 2 to 4) one value.
        random.Seed(seed);
        random.Randomize();
        const int was = random.Whole(5);
        const int value = was == 2 || was == 3 ? random.Whole(100) : was == 4 ? random.Whole(30) : 0;
        // One draw beyond what the item needs, kept as a probe. If the constructor drew one value
        // too many or too few, its generator would stand elsewhere and the comparison below would
        // differ.
        const float next = random.Rnd();

        random.Seed(seed);
        Item item;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(item.Was, was);
        EXPECT_EQ(item.Food, was == 2 ? value : 0);
        EXPECT_EQ(item.Demage, was == 3 ? value : 0);
        EXPECT_EQ(item.Warme, was == 4 ? value : 0);
        EXPECT_EQ(item.Defense + item.Netto + item.Price, 0);
        EXPECT_EQ(random.Rnd(), next) << "the item drew more or fewer values than its kind needs";
        EXPECT_TRUE(item.Liegen);
        EXPECT_TRUE(item.Falling());
        EXPECT_EQ(item.ItemIndex, 0);
        EXPECT_EQ(item.GetFrame()->GetParent(), D3dRMm::SceneFrame());
        kinds.insert(was);
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4})) << "the seeds should cover every kind";
}

TEST_F(ItemTest, CubeShownFromOutsideAndColouredByKind) {
    std::set<int> kinds;
    for (int i = 0; i < 60; ++i) {
        Item item;
        kinds.insert(item.Was);
        const auto mesh = OnlyVisual(item.GetFrame());
        ASSERT_NE(mesh, nullptr);
        SCOPED_TRACE("kind " + std::to_string(int(item.Was)));
        // Food is cyan and damage green all round; the other kinds show each side's colour.
        ExpectColouredCube(mesh, [&item](const Vector& side) {
            return item.Was == 2 ? Vector(0, 1, 1) : item.Was == 3 ? Vector(0, 1, 0) : SideColor(side);
        });
    }
    // The kinds are left to chance here, so this makes sure that both special colours and the
    // per-side colouring were really exercised.
    EXPECT_EQ(kinds.size(), 5u);
}

struct FallCase {
    const char* what;
    std::optional<float> ground;  // height of flat ground below, or none
    float startY;
    std::int32_t groundY;
    float restY;
};

// An item moves down 2 while its height is at least its rounded ground plus 3. From 500 over
// ground 40 the limit is 43: 44 still sinks to 42, and 42 stays. Over ground 41 the limit is 44,
// so it also ends at 42. With no ground the height counts as -1 and the limit is 2: from 500 the
// item ends at 0, from 501 at 1.
TEST_F(ItemTest, FallsTwoPerTickAndRestsBelowGroundPlusThree) {
    const FallCase cases[] = {
        {"even ground, rests at G + 2", 40.0f, 500, 40, 42},
        {"odd ground, rests at G + 1", 41.0f, 500, 41, 42},
        {"ground rounded down", 39.4f, 500, 39, 40},
        {"ground rounded up", 39.6f, 500, 40, 42},
        {"a half rounds to even (down)", 40.5f, 501, 40, 41},
        {"a half rounds to even (up)", 41.5f, 501, 42, 43},
        {"no ground: falls below 2", std::nullopt, 500, -1, 0},
        {"no ground, odd start", std::nullopt, 501, -1, 1},
    };
    for (const auto& c : cases) {
        SceneFixture::SetUp();  // a fresh scene per case
        if (c.ground) AddFlatGround(*c.ground, 50);
        Item item;
        item.SetPos(D3dRMm::SceneFrame(), 3, c.startY, -4);
        int ticks = 0;
        float lastY = c.startY;
        // The cap turns an endless fall into a failed check instead of a hanging test. The longest
        // case, from 501 to 1, needs 251 ticks.
        while (item.Falling() && ticks < 1000) {
            item.Turn();
            const float y = item.GetFrame()->GetPosition(D3dRMm::SceneFrame()).y;
            // Standing still is accepted only on the tick that ends the fall; before that each
            // tick must lower the item by exactly 2.
            ASSERT_TRUE(y == lastY - 2 || (!item.Falling() && y == lastY)) << c.what << ": tick " << ticks;
            lastY = y;
            ++ticks;
        }
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(item.Falling());
        EXPECT_EQ(item.GroundY(), c.groundY);
        ExpectNear(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(3, c.restY, -4), 1e-3f);
        ExpectNear(item.ScenePos(), Vector(3, c.restY, -4), 1e-3f);
        // One tick more than the moves, because the item notices that it has arrived on a tick of
        // its own. From 500 to 42 that is 458 / 2 = 229 moves and 230 ticks.
        EXPECT_EQ(ticks, static_cast<int>(c.startY - c.restY) / 2 + 1);
    }
}

TEST_F(ItemTest, GroundIsLookedUpOnceAndRestIsForGood) {
    auto ground = AddFlatGround(40, 50);
    Item item;
    item.SetPos(D3dRMm::SceneFrame(), 0, 500, 0);
    item.Turn();
    ground->SetPosition(D3dRMm::SceneFrame(), 0, 300, 0);  // the ground moves after the first look
    while (item.Falling()) item.Turn();
    // Still the height from the first Turn. A new search during the fall would have met the moved
    // ground instead.
    EXPECT_EQ(item.GroundY(), 40);
    EXPECT_FLOAT_EQ(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()).y, 42);

    item.SetPos(D3dRMm::SceneFrame(), 0, 200, 0);  // lifted after coming to rest: it stays up
    item.Turn();
    EXPECT_FLOAT_EQ(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()).y, 200);
}

// Clearing Liegen and hanging the frame under another one do not end a fall that has begun. The
// ground height of 40 found before the move stays in force as well.
TEST_F(ItemTest, CarriedItemStillFallsAlongItsOwnAxis) {
    AddFlatGround(40, 50);
    Item item;
    item.SetPos(D3dRMm::SceneFrame(), 0, 500, 0);
    item.Turn();  // ground found: 40
    auto tors = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    tors->SetName("Tors");
    tors->SetPosition(D3dRMm::SceneFrame(), 0, 300, 0);
    item.Liegen = false;
    // The torso stands at height 300, so this puts the frame at 310 in the scene. ScenePos keeps
    // the 498 it had after one Turn, since the reference is not the scene frame.
    item.SetPos(tors, 0, 10, 5);
    tors->AddChild(item.GetFrame());
    const float scenePosY = item.ScenePos().y;
    EXPECT_FLOAT_EQ(scenePosY, 498);  // SetPos relative to the torso left it
    while (item.Falling()) item.Turn();
    // From 310 in 2-unit steps to the first height below 43, and ScenePos lowered alike.
    ExpectNear(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(0, 42, 5), 1e-3f);
    // The fall lowers ScenePos by the distance moved and does not copy the frame's height into it:
    // 498 - 268 = 230, while the frame itself is at 42.
    EXPECT_FLOAT_EQ(item.ScenePos().y, scenePosY - (310 - 42));
    EXPECT_EQ(item.GetFrame()->GetParent(), tors);
}

// The steps share one item and depend on their order: where ScenePos must not change, the expected
// value is what an earlier step left. In the third step the frame goes to (7, 8, 9) while ScenePos
// still holds (1, 2, 3) from the first.
TEST_F(ItemTest, SetPosMovesScenePosOnlyRelativeToTheSceneFrame) {
    auto other = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    other->SetName("Scenery");
    other->SetPosition(D3dRMm::SceneFrame(), 100, 0, 0);
    struct Step {
        const char* what;
        FramePtr ref;
        Vector pos;       // given to SetPos
        Vector framePos;  // the frame's place afterwards, in scene coordinates
        Vector scenePos;  // ScenePos afterwards
    };
    const Step steps[] = {
        {"relative to Scene", D3dRMm::SceneFrame(), {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"relative to another frame", other, {1, 2, 3}, {101, 2, 3}, {1, 2, 3}},
        {"no reference: scene coordinates, but no frame named Scene", nullptr, {7, 8, 9}, {7, 8, 9}, {1, 2, 3}},
        {"relative to Scene again", D3dRMm::SceneFrame(), {4, 5, 6}, {4, 5, 6}, {4, 5, 6}},
    };
    Item item;
    for (const auto& s : steps) {
        item.SetPos(s.ref, s.pos.x, s.pos.y, s.pos.z);
        SCOPED_TRACE(s.what);
        ExpectNear(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()), s.framePos);
        Vector pos1;
        item.GetPos1(pos1);
        // No tolerance here: GetPos1 must return the very numbers given to SetPos, whereas the
        // frame's place is the result of transforms.
        ExpectNear(pos1, s.scenePos, 0);
    }
}

TEST_F(ItemTest, KillLeavesAnEmptyFrameInPlace) {
    auto tors = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    Item item;
    item.SetPos(D3dRMm::SceneFrame(), 0, 50, 0);
    tors->AddChild(item.GetFrame());
    // Fetched before Kill, because afterwards the frame has no visual to ask for. Holding it also
    // lets the test look at the mesh itself later.
    const auto mesh = OnlyVisual(item.GetFrame());
    const Ray down{{0, -1, 0}, {0, 100, 0}};
    // Shows that the ray does hit the living cube; without this the empty picks after Kill would
    // prove nothing.
    ASSERT_EQ(item.GetFrame()->RayPick(D3dRMm::SceneFrame(), down, kPickNearestPrimitive)->GetSize(), 1);

    item.Kill();
    EXPECT_TRUE(item.Killed());
    EXPECT_TRUE(item.GetFrame()->Visuals().empty());
    // Kill empties the mesh as well as detaching it, so another holder of the mesh sees no faces
    // either.
    EXPECT_EQ(mesh->GetFaceCount(), 0);
    EXPECT_EQ(D3dRMm::SceneFrame()->RayPick(D3dRMm::SceneFrame(), down, kPickNearestPrimitive)->GetSize(), 0);
    // Picking by bounding box is checked separately, since it does not depend on hitting a face:
    // the frame that remains must not answer with a leftover box.
    EXPECT_EQ(D3dRMm::SceneFrame()->RayPick(D3dRMm::SceneFrame(), down, kPickBoundingBoxes)->GetSize(), 0);
    EXPECT_EQ(item.GetFrame()->GetParent(), tors);
    ExpectNear(item.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(0, 50, 0));
}

}  // namespace
