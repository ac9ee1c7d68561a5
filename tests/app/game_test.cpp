// The game object: while it lives its states are the ones every folder reaches by name, one
// game at a time; without a game those names refuse; a new game starts from nothing.

#include "app/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/scene/frame.h"
#include "world/global2.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace {

// Checks that the states reached by name belong to the one living Game: they refuse before and
// after it, follow its settings, and carry nothing over to the next game. The games live in test
// scopes or inner blocks, so leaving the block is what ends a game. Names that need the scene
// answer only after InitSceneOnly, which has to follow the Game's construction. The fixed clock
// and the given seed make the random draws repeatable.
Game::Settings TestSettings(std::uint64_t seed = 5) {
    return {{WALKER_BINARY_DIR, "driver", "device"}, [] { return 1000.0f; }, seed};
}

// The answer of ask is dropped; only whether it throws matters, so one list serves before, during
// and after a game.
struct Name {
    const char* what;
    std::function<void()> ask;
};

const std::vector<Name>& NamesOfTheGame() {
    static const std::vector<Name> names = {
        {"D3dRMm::SceneFrame()", [] { D3dRMm::SceneFrame(); }},
        {"D3dRMm::ProgramFolder()", [] { D3dRMm::ProgramFolder(); }},
        {"D3dRMm::MainCaption()", [] { D3dRMm::MainCaption(); }},
        {"WorldItems()", [] { WorldItems(); }},
        {"WorldConstants()", [] { WorldConstants(); }},
        {"WorldRandom()", [] { WorldRandom(); }},
        {"GaitTable()", [] { GaitTable(); }},
    };
    return names;
}

TEST(GameTest, ItsStatesAreTheCurrentOnesOnlyWhileItLives) {
    for (const Name& name : NamesOfTheGame()) EXPECT_THROW(name.ask(), std::logic_error) << name.what << " before";
    {
        Game game(TestSettings());
        // Addresses are compared, so it must be the game's own object and not an equal copy.
        EXPECT_EQ(&RenderState::Current(), &game.Render());
        EXPECT_EQ(&WorldState::Current(), &game.World());
        EXPECT_EQ(&CharacterState::Current(), &game.Characters());
        EXPECT_THROW(D3dRMm::SceneFrame(), std::logic_error) << "no scene before the set-up";
        D3dRMm::InitSceneOnly(false);
        for (const Name& name : NamesOfTheGame()) EXPECT_NO_THROW(name.ask()) << name.what;
    }
    for (const Name& name : NamesOfTheGame()) EXPECT_THROW(name.ask(), std::logic_error) << name.what << " after";
    // EXPECT_THROW sees only the type, so the text is read in a catch of its own. That WorldItems
    // does throw here is already checked by the loop above.
    try {
        WorldItems();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "the world asked for while no game is running");
    }
}

TEST(GameTest, ItsSettingsReachTheStates) {
    const Game game(TestSettings(77));
    EXPECT_EQ(D3dRMm::ProgramFolder(), WALKER_BINARY_DIR);
    EXPECT_EQ(RenderState::Current().Chosen().driverGuid, "driver");
    EXPECT_EQ(RenderState::Current().Chosen().deviceGuid, "device");
    // The generator starts from the seed and re-seeds from the given clock.
    SharedRandom expected;
    // A separate generator is given the same clock, seed and single Randomize as the game's. The
    // draws then match one by one only if both settings arrived and nothing else has drawn from
    // the game's generator in between.
    expected.SetTimeOfDaySource([] { return 1000.0f; });
    expected.Seed(77);
    expected.Randomize();
    WorldRandom().Randomize();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(WorldRandom().Rnd(), expected.Rnd()) << "draw " << i;
}

TEST(GameTest, OneGameAtATime) {
    Game first(TestSettings());
    // The braces matter: with round brackets this statement would declare a function named
    // TestSettings, and no second game would be built.
    EXPECT_THROW(Game{TestSettings()}, std::logic_error);
    EXPECT_EQ(&RenderState::Current(), &first.Render()) << "the refused game leaves the first one current";
    EXPECT_EQ(&WorldState::Current(), &first.World());
    EXPECT_EQ(&CharacterState::Current(), &first.Characters());
}

TEST(GameTest, ANewGameStartsFromNothing) {
    // Kept outside the inner block so that the second game's scene and body can be compared with
    // the first one's.
    FramePtr firstScene;
    FramePtr firstTors;
    {
        Game game(TestSettings());
        D3dRMm::InitSceneOnly(false);
        firstScene = D3dRMm::SceneFrame();
        // From here to the end of the block each state is moved away from its starting value;
        // otherwise the checks on the second game would pass even if the states were shared.
        WorldItems().CreateItems(3);
        WorldConstants().t = -10;
        GaitTable().ReadDesk(D3dRMm::ProgramFolder() + "\\desk.txt");
        PlayerBody().GEG(0, 500, 0);
        firstTors = PlayerBody().GetTorsFrame();
        D3dRMm::SetMainCaption("first");
        game.NpcBodies().push_back(std::make_unique<NpcBody>());
        game.SetWorldOn(true);
    }
    // Possible only because the block above has ended the first game: two at once are refused.
    Game game(TestSettings());
    D3dRMm::InitSceneOnly(false);
    EXPECT_TRUE(game.NpcBodies().empty());
    EXPECT_FALSE(game.IsWorldOn());
    EXPECT_NE(D3dRMm::SceneFrame(), firstScene);
    EXPECT_EQ(WorldItems().Count(), 0);
    EXPECT_TRUE(WorldItems().EverCreated().empty());
    EXPECT_EQ(WorldConstants().t, 0);
    EXPECT_EQ(GaitTable().Count(), 0);
    EXPECT_EQ(D3dRMm::MainCaption(), "");
    // This game has made no GEG call, yet its body must already have a frame of its own, placed
    // directly below the new scene and not left in the old one.
    EXPECT_NE(PlayerBody().GetTorsFrame(), firstTors);
    EXPECT_EQ(PlayerBody().GetTorsFrame()->GetParent(), D3dRMm::SceneFrame()) << "the new man stands in the new scene";
}

}  // namespace
