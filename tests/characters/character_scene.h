#pragma once
// CharacterScene: the test fixture of the character tests. Each test (and each FreshGame) gets
// its own states of the display and scene, the world and the characters: a fresh scene with the program folder
// at the build folder (the real body models), a fixed random sequence and a clock that stands
// still, so that tests repeat exactly and do not depend on each other. Helpers build flat ground, gait tables, items
// and the world tick.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/render_state.h"
#include "render/scene/root.h"
#include "world/global2.h"
#include "world/item.h"
#include "world/items.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace character_test {

// What an item in a test world is.
struct ItemPlan {
    std::uint8_t was;
    std::uint8_t food;
    std::uint8_t warme;
    Vector position;  // scene coordinates
};

// A gait table whose eight poses can be told apart: pose n swings the thigh forward by
// 0.1 n and bends the lower leg back by 0.05 n. The "2" vectors, which no body uses, point
// along x, so a body that read them would show it at once.
inline std::string DistinctGaitText() {
    std::string text;
    auto add = [&text](Vector v) {
        text += std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "\n";
    };
    for (int pose = 1; pose <= 8; ++pose) {
        const float a = 0.1f * static_cast<float>(pose);
        const float b = 0.05f * static_cast<float>(pose);
        add({0, std::sin(b), std::cos(b)});   // Golen1Dir
        add({0, std::cos(b), -std::sin(b)});  // Golen1Up
        add({1, 0, 0});                       // Golen2Dir
        add({0, 1, 0});                       // Golen2Up
        add({0, -std::sin(a), std::cos(a)});  // Noga1Dir
        add({0, std::cos(a), std::sin(a)});   // Noga1Up
        add({1, 0, 0});                       // Noga2dir
        add({0, 0, 1});                       // Noga2Up
    }
    return text;
}

class CharacterScene : public ::testing::Test {
protected:
    void SetUp() override { FreshGame(false); }

    // Drops this test's states and makes fresh ones, as at its start; the scene with the three
    // textures when withTextures. keepGait carries the gait table over into the new game.
    void FreshGame(bool withTextures, bool keepGait = false) {
        std::optional<StepDesk> gait;
        if (keepGait && states_) gait = states_->characters.gaitTable;
        states_.reset();
        states_.emplace();
        D3dRMm::InitSceneOnly(withTextures);
        states_->world.random.SetTimeOfDaySource([] { return 43200.0f; });
        states_->world.random.Seed(20240601);
        if (gait) states_->characters.gaitTable = *gait;
    }

    static const FramePtr& Scene() { return D3dRMm::SceneFrame(); }

    static void UseShippedGait() { GaitTable().ReadDesk(std::string(WALKER_BINARY_DIR) + "/desk.txt"); }
    static void UseDistinctGait() { GaitTable().AppendText(DistinctGaitText(), "distinct gait"); }

    // A flat square of ground named name at height y, from -half to half in x and z (scene
    // coordinates), made of one quad face: the bodies' terrain without any model file.
    static FramePtr AddFlatGround(float y, float half, const std::string& name = "World") {
        const auto& root = D3dRMm::RetainedRoot();
        FramePtr ground = root->CreateFrame(Scene());
        ground->SetName(name);
        const MeshBuilderPtr mesh = root->CreateMeshBuilder();
        const FacePtr face = root->CreateFace();
        face->AddVertex(-half, y, -half);
        face->AddVertex(-half, y, half);
        face->AddVertex(half, y, half);
        face->AddVertex(half, y, -half);
        mesh->AddFace(face);
        ground->AddVisual(mesh);
        return ground;
    }

    // The world's items, made in one CreateItems call (ItemIndex 1, 2, ... in the order given) and
    // then given their kinds, values and places.
    static std::vector<std::shared_ptr<Item>> MakeItems(const std::vector<ItemPlan>& plans) {
        WorldItems().CreateItems(static_cast<std::int32_t>(plans.size()));
        std::vector<std::shared_ptr<Item>> items;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            auto item = WorldItems().GetItem(static_cast<std::int32_t>(i + 1));
            item->Was = plans[i].was;
            item->Food = plans[i].food;
            item->Warme = plans[i].warme;
            item->Demage = 0;
            item->SetPos(Scene(), plans[i].position.x, plans[i].position.y, plans[i].position.z);
            items.push_back(item);
        }
        return items;
    }

    // A built non-player body whose torso starts at (x, y + 8, z).
    static std::unique_ptr<NpcBody> Spawn(float x, float y, float z) {
        auto body = std::make_unique<NpcBody>();
        body->GEG(x, y, z);
        return body;
    }

    // One world tick in the main form's order (items, the player, every body in order, the
    // player's fall), then one scene tick so that the rotations the bodies set take effect.
    static void WorldTick(std::vector<std::unique_ptr<NpcBody>>& bodies, bool withPlayer) {
        WorldItems().Turn();
        if (withPlayer) PlayerBody().Turn();
        for (auto& body : bodies) body->Turn();
        if (withPlayer) PlayerBody().Falien();
        D3dRMm::RetainedRoot()->Tick(1.0f);
    }

    static Vector TorsPosition(const FramePtr& tors) { return tors->GetPosition(Scene()); }

private:
    // What the game holds of the folders below it, made in its order and dropped in reverse.
    struct States {
        RenderState render{RenderState::Choice{WALKER_BINARY_DIR, "", ""}};
        WorldState world;
        CharacterState characters;
    };
    std::optional<States> states_;
};

}  // namespace character_test
