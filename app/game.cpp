#include "app/game.h"

#include <utility>

#include "characters/man.h"
#include "world/haus.h"
#include "world/items.h"

Game::Game(Settings settings) {
    render_.programFolder = std::move(settings.programFolder);
    render_.driverGuid = std::move(settings.driverGuid);
    render_.deviceGuid = std::move(settings.deviceGuid);
    if (settings.timeOfDay) world_.random.SetTimeOfDaySource(std::move(settings.timeOfDay));
    if (settings.seed) world_.random.Seed(*settings.seed);
}

Game::~Game() = default;
