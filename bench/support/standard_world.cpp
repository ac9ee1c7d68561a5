#include "bench/support/standard_world.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "spatial/functions.h"
#include "spatial/virtual_camera.h"
#include "world/arrow.h"
#include "world/global2.h"
#include "world/gora.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/shared_random.h"

namespace {
constexpr int kTickMs = 16;    // the headless game's clock step per pass
constexpr int kGameSeed = 1;   // the seed of the game's crowd measurement
constexpr int kSpawnTicks = 1000;
}  // namespace

StandardWorld::StandardWorld(int bodyCount, const std::shared_ptr<Window>& window, Time time,
                             const std::string& deviceGuid)
    : clock_(time == Time::AsTheGame ? kTickMs : 0, time == Time::AsTheGame ? double(kGameSeed) : 43200.0),
      game_({WALKER_BINARY_DIR, "", deviceGuid, [this] { return clock_.TimeOfDay(); },
             time == Time::AsTheGame ? kGameSeed : 7}) {
    if (window) {
        D3dRMm::InitDisplay(window, 640, 480, 16);
        D3dRMm::MainViewport()->SetBack(3000);
    } else {
        D3dRMm::InitSceneOnly(true);
    }

    arrow_ = std::make_unique<Arrow>();
    arrow_->SetCenter(7, 10, 0);
    PlayerBody().GEG(0, 500, 0);
    WorldRandom().Randomize();
    terrain_ = std::make_unique<Gora>();
    terrain_->GEG(0, 0, 200);
    kub_ = std::make_unique<Kub>();
    kub_->SetPos(D3dRMm::SceneFrame(), 100, 500, 100);
    WorldItems().CreateItems(50);
    WorldConstants().t = -10;
    WorldHouse().GEG(10, 400, 10, "World");
    camera_ = std::make_unique<VirtualCamera>();
    camera_->SetLen(100);
    camera_->SetArcxy(0.0);
    camera_->SetArcxz(1.6);
    camera_->SetReference(PlayerBody().GetTorsFrame());
    camera_->SetTarget(PlayerBody().GetTorsFrame());
    GaitTable().ReadDesk(D3dRMm::ProgramFolder() + "\\desk.txt");
    GaitTable().EnsureWalkCycle();

    // Bodies scattered over the terrain (a fixed sequence of its own, so that the world's
    // random draws stay those of the game), each with its torso 13 above the ground.
    std::uint32_t scatter = 12345;
    auto next = [&scatter] {
        scatter = scatter * 1664525u + 1013904223u;
        return 50.0f + 900.0f * static_cast<float>(scatter >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < bodyCount; ++i) {
        const float x = next();
        const float z = next();
        const float ground = Functions::GroundBelow(Vector(x, 5000, z));
        if (ground == -1.0f) {
            throw std::runtime_error("no terrain under a body at " + std::to_string(x) + ", " + std::to_string(z));
        }
        bodies_.push_back(std::make_unique<NpcBody>());
        bodies_.back()->GEG(x, ground + 5, z);
    }
}

StandardWorld::~StandardWorld() = default;

void StandardWorld::Earth() {
    arrow_->Turn();
    kub_->Turn();
    WorldItems().Turn();
    PlayerBody().Turn();
    for (auto& body : bodies_) body->Turn();
    PlayerBody().Falien();
    WorldHouse().Turn();
}

void StandardWorld::Tick() {
    Earth();
    D3dRMm::RetainedRoot()->Tick(1.0f);
    clock_.PassEnded();
    ++ticks_;
}

void StandardWorld::SpawnAsTheGame(int bodyCount) {
    const int perTick = std::max(1, (bodyCount + kSpawnTicks - 1) / kSpawnTicks);
    while (static_cast<int>(bodies_.size()) < bodyCount) {
        for (int i = 0; i < perTick && static_cast<int>(bodies_.size()) < bodyCount; ++i) {
            bodies_.push_back(std::make_unique<NpcBody>());
            bodies_.back()->GEG(0, 500, 0);
        }
        Tick();
    }
}

void StandardWorld::Draw() {
    camera_->Turn();
    D3dRMm::RetainedRoot()->Tick(1.0f);
}
