#include "bench/support/standard_world.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"
#include "spatial/virtual_camera.h"
#include "world/global2.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/shared_random.h"

namespace {
constexpr int kTickMs = 16;  // the headless game's clock step per pass
constexpr int kSpawnTicks = 1000;

// The form's platform: the window or none, the clock, no input.
FrmMain::Platform FormPlatform(const std::shared_ptr<Window>& window, VirtualClock& clock) {
    return {window, &clock, nullptr, nullptr, nullptr, std::nullopt, nullptr};
}

// A fresh game on the build folder's data, its random generator seeded and reading the clock.
Game::Settings GameSettings(VirtualClock& clock, StandardWorld::Time time, const std::string& deviceGuid,
                            int renderScale, int gameSeed) {
    return {{WALKER_BINARY_DIR, "", deviceGuid, renderScale},
            [&clock] { return clock.TimeOfDay(); },
            time == StandardWorld::Time::AsTheGame ? gameSeed : 7,
            Game::kCrowdLimit};
}
}  // namespace

StandardWorld::StandardWorld(int bodyCount, const std::shared_ptr<Window>& window, Time time,
                             const std::string& deviceGuid, int renderScale, int gameSeed)
    : clock_(time == Time::AsTheGame ? kTickMs : 0, time == Time::AsTheGame ? double(gameSeed % 86400) : 43200.0),
      form_(FormPlatform(window, clock_), GameSettings(clock_, time, deviceGuid, renderScale, gameSeed)) {
    form_.SetUp();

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
        form_.SpawnBody(x, ground + 5, z);
    }
}

StandardWorld::~StandardWorld() = default;

void StandardWorld::Earth() { form_.earth(); }

void StandardWorld::Tick() {
    form_.earth();
    D3dRMm::RetainedRoot()->Tick(1.0f);
    clock_.PassEnded();
    ++ticks_;
}

void StandardWorld::SpawnAsTheGame(int bodyCount) {
    const int perTick = std::max(1, (bodyCount + kSpawnTicks - 1) / kSpawnTicks);
    while (static_cast<int>(Bodies().size()) < bodyCount) {
        for (int i = 0; i < perTick && static_cast<int>(Bodies().size()) < bodyCount; ++i) form_.SpawnBody(0, 500, 0);
        Tick();
    }
}

void StandardWorld::Draw() {
    form_.GetGame().MainCamera().Turn();
    D3dRMm::RetainedRoot()->Tick(1.0f);
}
