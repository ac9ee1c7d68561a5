// The world's item list: how CreateItems draws and places, the nearest-item searches (ties,
// kinds, items that no longer lie), and lookups and removal by ItemIndex.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/items.h"
#include "world/world_state.h"

namespace {

class ItemsTest : public WorldFixture {};

// The expected list is drawn by hand from the same seed and then compared with what CreateItems
// makes. The order matters: one Randomize for the whole call, then for each item another
// Randomize, its kind, its value if the kind has one, x and z. A change in that order shifts the
// draws that follow.
TEST_F(ItemsTest, CreateItemsDrawsEachKindThenXThenZ) {
    struct Expected {
        int was, value, x, z;
    };
    SharedRandom& random = WorldRandom();
    random.Seed(kSeed);
    random.Randomize();
    std::vector<Expected> expected;
    for (int i = 0; i < 12; ++i) {
        random.Randomize();
        Expected e{};
        e.was = random.Whole(5);
        e.value = e.was == 2 || e.was == 3 ? random.Whole(100) : e.was == 4 ? random.Whole(30) : 0;
        // Whole(1000) gives 0 to 999, so items start on whole coordinates within that square, at
        // the fixed height of 500 checked below.
        e.x = random.Whole(1000);
        e.z = random.Whole(1000);
        expected.push_back(e);
    }

    random.Seed(kSeed);
    Items& items = WorldItems();
    items.CreateItems(12);
    ASSERT_EQ(items.Count(), 12);
    ASSERT_EQ(items.EverCreated().size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        const auto item = items.GetItem(i);
        ASSERT_NE(item, nullptr) << i;
        // Item indices start at 1 while the history and this list start at 0, so item 1 is
        // compared with entry 0.
        const Expected& e = expected[static_cast<std::size_t>(i - 1)];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(item, items.EverCreated()[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(item->ItemIndex, i);
        EXPECT_EQ(item->Was, e.was);
        // At most one of the three is filled, so their sum is the drawn value: a kind 4 item with
        // value 17 gives 0 + 0 + 17. For kinds 0 and 1 the sum is 0.
        EXPECT_EQ(item->Food + item->Demage + item->Warme, e.value);
        EXPECT_TRUE(item->Liegen);
        EXPECT_TRUE(item->Falling());
        const Vector at(static_cast<float>(e.x), 500, static_cast<float>(e.z));
        ExpectNear(item->ScenePos(), at, 0);
        ExpectNear(items.GetFrame(i)->GetPosition(D3dRMm::SceneFrame()), at, 0);
    }
}

TEST_F(ItemsTest, CreateItemsWithNoCountMakesNothing) {
    for (const int count : {0, -3}) {
        WorldItems().CreateItems(count);
        EXPECT_EQ(WorldItems().Count(), 0);
        EXPECT_TRUE(WorldItems().EverCreated().empty());
    }
}

// Four items at known places and of known kinds.
class NearestTest : public ItemsTest {
protected:
    // CreateItems draws random kinds and places, and Place then overwrites them, so the tests
    // built on this do not depend on the seed.
    void SetUp() override {
        ItemsTest::SetUp();
        WorldItems().CreateItems(4);
        Place(1, {0, 0, 0}, 2, true);
        Place(2, {10, 0, 0}, 4, true);
        Place(3, {-10, 0, 0}, 4, true);  // as far from the origin as item 2
        Place(4, {0, 0, 3}, 1, false);   // carried: no longer lies
    }
    // The position must be given relative to the scene frame, because only then does SetPos also
    // move ScenePos, from which the searches measure.
    void Place(int index, Vector p, std::uint8_t was, bool liegen) {
        const auto item = WorldItems().GetItem(index);
        item->SetPos(D3dRMm::SceneFrame(), p.x, p.y, p.z);
        item->Was = was;
        item->Liegen = liegen;
    }
};

// A result is an ItemIndex, with 0 for nothing found. From (-6, 0, 0) item 3 is 4 away and item 2
// is 16 away, so 3 wins. From (1, 0, 0) item 1 is nearest, but asking for kind 4 gives item 2 at 9
// before item 3 at 11.
TEST_F(NearestTest, NearestLyingItemTableOfCases) {
    struct Case {
        const char* what;
        Vector a;
        int kind;  // -1: any kind
        int expected;
    };
    const Case cases[] = {
        {"nearest of all", {0, 0, 2.9f}, -1, 1},  // item 4 is nearer but does not lie
        {"no distance limit", {1e5f, 0, 0}, -1, 2},
        {"tie: the lower list position wins", {0, 0, 0}, 4, 2},
        {"of the kind", {-6, 0, 0}, 4, 3},
        {"of the kind, though another kind is nearer", {1, 0, 0}, 4, 2},
        {"no lying item of the kind", {0, 0, 0}, 3, 0},
        {"the only one of the kind does not lie", {0, 0, 3}, 1, 0},
    };
    for (const auto& c : cases) {
        // The -1 for any kind must be sorted out before the cast, which would turn it into kind
        // 255.
        const int found = c.kind < 0 ? WorldItems().GetItemInDerNehe(c.a)
                                     : WorldItems().GetItemInDerNeheWas(c.a, static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

TEST_F(NearestTest, SearchesMeasureToScenePosNotToTheFrame) {
    auto far = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    far->SetPosition(D3dRMm::SceneFrame(), 5000, 0, 0);
    WorldItems().GetItem(1)->SetPos(far, 0, 0, 0);  // the frame moves, ScenePos stays at the origin
    // By ScenePos item 1 is 1 away. Measured to its frame it would be about 5000 away, and item 2
    // would be the answer.
    EXPECT_EQ(WorldItems().GetItemInDerNehe(Vector(0, 0, 1)), 1);
}

TEST_F(NearestTest, AfterRemovalPositionsShiftButIndicesStay) {
    WorldItems().RemoveItem(2);
    // Item 3 now sits at list position 2; the tie from the origin has no partner left.
    EXPECT_EQ(WorldItems().GetItemInDerNeheWas(Vector(0, 0, 0), 4), 3);
    WorldItems().RemoveItem(1);
    // Items 3 and 4 are left. Item 4 is only 3 away but does not lie, so item 3 at distance 10 is
    // found.
    EXPECT_EQ(WorldItems().GetItemInDerNehe(Vector(0, 0, 0)), 3);
    WorldItems().RemoveItem(3);
    EXPECT_EQ(WorldItems().GetItemInDerNehe(Vector(0, 0, 0)), 0);  // only item 4, not lying
    WorldItems().RemoveItem(4);
    EXPECT_EQ(WorldItems().Count(), 0);
    EXPECT_EQ(WorldItems().GetItemInDerNehe(Vector(0, 0, 0)), 0);
}

TEST_F(ItemsTest, RemoveItemKeepsIndicesAndHistory) {
    Items& items = WorldItems();
    items.CreateItems(5);
    const auto third = items.GetItem(3);
    items.RemoveItem(2);
    EXPECT_EQ(items.Count(), 4);
    EXPECT_EQ(items.GetItem(2), nullptr);
    EXPECT_EQ(items.GetFrame(2), nullptr);
    EXPECT_EQ(items.GetItem(3), third);
    EXPECT_EQ(items.GetItem(3)->ItemIndex, 3);
    EXPECT_EQ(items.GetFrame(3), third->GetFrame());
    // An index already removed, zero, one past the last and a negative one: removing them changes
    // nothing and looking them up gives null.
    for (const int absent : {2, 0, 6, -1}) {
        items.RemoveItem(absent);
        EXPECT_EQ(items.Count(), 4) << absent;
        EXPECT_EQ(items.GetItem(absent), nullptr) << absent;
    }
    // The removed item stays in the history, in order of creation.
    ASSERT_EQ(items.EverCreated().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items.EverCreated()[static_cast<std::size_t>(i)]->ItemIndex, i + 1);
}

// Two ticks of 2 units take the listed items from 500 to 496. The removed one stays at 500
// although the history still holds it, so Turn works on the list and not on the history. One item
// is read through ScenePos and the other through its frame, as both must sink.
TEST_F(ItemsTest, TurnLetsEveryListedItemFall) {
    AddFlatGround(0, 2000, 500, 500);
    Items& items = WorldItems();
    items.CreateItems(3);
    items.RemoveItem(2);
    const auto removed = items.EverCreated()[1];
    items.Turn();
    items.Turn();
    EXPECT_FLOAT_EQ(items.GetItem(1)->ScenePos().y, 496);
    EXPECT_FLOAT_EQ(items.GetItem(3)->GetFrame()->GetPosition(D3dRMm::SceneFrame()).y, 496);
    EXPECT_FLOAT_EQ(removed->GetFrame()->GetPosition(D3dRMm::SceneFrame()).y, 500);
}

TEST_F(ItemsTest, WorldItemsIsTheGamesOneList) {
    WorldItems().CreateItems(2);
    // This address is compared only while the same game lasts; FreshScene below replaces the
    // game's list with an empty one.
    Items* first = &WorldItems();
    EXPECT_EQ(&WorldItems(), first);
    EXPECT_EQ(WorldItems().Count(), 2);
    FreshScene();
    EXPECT_EQ(WorldItems().Count(), 0) << "a new game's list is empty";
    EXPECT_TRUE(WorldItems().EverCreated().empty());
    // Has to come last, because from here on WorldItems throws.
    DropStates();
    EXPECT_THROW(WorldItems(), std::logic_error) << "no list without a game";
}

}  // namespace
