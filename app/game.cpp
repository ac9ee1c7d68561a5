/*
 * Builds the parts of one game from the start-up settings and hands out the camera, arrow, cube
 * and terrain, each made when first asked for.
 */
#include "app/game.h"

#include <utility>

#include "characters/man.h"
#include "characters/npc_body.h"
#include "render/made_at_first_use.h"
#include "render/raster/usable_cores.h"
#include "spatial/virtual_camera.h"
#include "world/arrow.h"
#include "world/gora.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/kub.h"

namespace {
constexpr int kTimer1IntervalMs = 5;
constexpr int kTimer2IntervalMs = 1;
}  // namespace

// Only the display is moved out of settings here, so the other fields are still readable below. A
// worldThreads of 0 becomes the usable core count.
Game::Game(Settings settings, std::int64_t clockMs)
    : render_(std::move(settings.display)),
      crowdTick_(settings.worldThreads != 0 ? settings.worldThreads : UsableCoreCount()),
      crowdLimit_(settings.crowdLimit),
      timer1_(kTimer1IntervalMs, false, clockMs),
      timer2_(kTimer2IntervalMs, true, clockMs) {
    if (settings.timeOfDay) world_.random.SetTimeOfDaySource(std::move(settings.timeOfDay));
    if (settings.seed) world_.random.Seed(*settings.seed);
}

// Defined here because the header only forward-declares the classes its unique_ptr members must
// delete.
Game::~Game() = default;

VirtualCamera& Game::MainCamera() { return MadeAtFirstUse(mainCamera_); }

Arrow& Game::ArrowMarker() { return MadeAtFirstUse(arrowMarker_); }

Kub& Game::Kubb() { return MadeAtFirstUse(kubb_); }

Gora& Game::WorldTerrain() { return MadeAtFirstUse(worldTerrain_); }
