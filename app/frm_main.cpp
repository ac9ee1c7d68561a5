#include "app/frm_main.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/input_script.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/display/surface.h"
#include "render/platform/clock.h"
#include "render/platform/event_source.h"
#include "render/platform/pass_pacer.h"
#include "render/platform/screenshot_place.h"
#include "render/platform/stop_signals.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform/virtual_key.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "spatial/virtual_camera.h"
#include "world/arrow.h"
#include "world/global2.h"
#include "world/gora.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace {

constexpr std::uint32_t kRed = 255;  // the overlay text colour, red in the low byte

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

FrmMain::FrmMain(Platform platform, Game::Settings settings)
    : platform_(std::move(platform)), game_(std::move(settings), platform_.clock->Milliseconds()) {}

FrmMain::~FrmMain() = default;

// ---- load, world set-up, main loop -------------------------------------------------------------

void FrmMain::Load(const std::function<void()>& atLoopEnd) {
    try {
        SetUp();
        MainLoop();
        if (atLoopEnd) atLoopEnd();
    } catch (...) {
        Release();
        throw;
    }
    Release();
}

void FrmMain::SetUp() {
    infoText1_ = std::string("0");  // a temporary: GCC 12 misreads an in-place copy here as overlapping
    infoText2_ = std::string("0");
    if (platform_.window) {
        D3dRMm::InitDisplay(platform_.window, 640, 480, 16);
    } else {
        D3dRMm::InitSceneOnly(true);
    }
    BuildWorld();
    running_ = true;
    GaitTable().ReadDesk(D3dRMm::ProgramFolder() + "\\desk.txt");
    GaitTable().EnsureWalkCycle();
}

void FrmMain::Release() { D3dRMm::ReleaseDisplay(); }

void FrmMain::BuildWorld() {
    if (D3dRMm::MainViewport()) D3dRMm::MainViewport()->SetBack(3000);  // a scene alone has none
    game_.MainCamera().SetLen(100);
    game_.MainCamera().SetArcxy(0.0);
    game_.MainCamera().SetArcxz(1.6);
    game_.ArrowMarker().SetCenter(7, 10, 0);
    PlayerBody().GEG(0, 500, 0);
    WorldRandom().Randomize();
    game_.WorldTerrain().GEG(0, 0, 200);
    game_.MainCamera().SetReference(PlayerBody().GetTorsFrame());
    game_.MainCamera().SetTarget(PlayerBody().GetTorsFrame());
    game_.Kubb().SetPos(D3dRMm::SceneFrame(), 100, 500, 100);
    WorldItems().CreateItems(50);
    WorldConstants().t = -10;
    WorldHouse().GEG(10, 400, 10, "World");
}

void FrmMain::MainLoop() {
    while (running_) RunPass();
}

void FrmMain::RunPass() {
    if (pass_ == 0) {
        if (platform_.pacer != nullptr) platform_.pacer->Start();
        loopStart_ = std::chrono::steady_clock::now();
    }
    ++pass_;
    PassTimes times;
    auto start = std::chrono::steady_clock::now();
    DeliverEvents();
    if (platform_.passLimit && pass_ >= *platform_.passLimit) running_ = false;  // as if Escape
    times.events = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (game_.IsWorldOn()) earth();
    times.world = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    D3dRMm::ClearBackBuffer(D3dRMm::BackBuffer());
    D3dRMm::BackBuffer()->SetForeColor(kRed);
    if (!platform_.window->IsMinimized()) {
        D3dRMm::BackBuffer()->DrawText(20, 20, infoText1_, false);
        D3dRMm::BackBuffer()->DrawText(20, 40, infoText2_, false);
    }
    game_.MainCamera().Turn();
    times.draw = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    // The frames turn whether the window is shown or not; only a shown one is drawn into.
    D3dRMm::RetainedRoot()->SetDrawing(platform_.window->IsShown());
    D3dRMm::RetainedRoot()->Tick(1.0f);
    times.render = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    D3dRMm::PrimarySurface()->Flip(nullptr, 1);
    times.flip = MillisecondsSince(start);

    // The pace: the rest of this pass's share of the second is slept, minimised or not.
    if (platform_.pacer != nullptr) {
        times.wait = std::chrono::duration<double, std::milli>(platform_.pacer->PassEnded()).count();
    }

    platform_.clock->PassEnded();
    times_.Add(times);
    loopSeconds_ = MillisecondsSince(loopStart_) / 1000.0;
}

// Step 1 of a pass: the pending key events in order (the script's for this pass first), then
// each timer that is due, Timer1 before Timer2.
void FrmMain::DeliverEvents() {
    if (platform_.script != nullptr) {
        for (const ScriptEvent& event : platform_.script->EventsOf(pass_)) {
            switch (event.kind) {
                case ScriptEvent::Kind::KeyDown: platform_.events->Inject(InputEvent::KeyDown(event.key)); break;
                case ScriptEvent::Kind::KeyUp: platform_.events->Inject(InputEvent::KeyUp(event.key)); break;
                case ScriptEvent::Kind::Cursor: platform_.events->Inject(InputEvent::CursorTo(event.x, event.y)); break;
            }
        }
    }
    for (const InputEvent& event : platform_.events->Drain()) {
        if (event.kind == InputEvent::Kind::KeyDown && event.key == VirtualKey::kF12) SaveShownFrame();
        if (event.kind == InputEvent::Kind::KeyDown) KeyDown(event.key);
        if (event.kind == InputEvent::Kind::KeyUp) KeyUp(event.key);
    }
    if (platform_.events->QuitRequested() && running_) Unload();
    if (StopSignals::Received() != 0) running_ = false;  // Ctrl+C or kill: as Escape
    const std::int64_t now = platform_.clock->Milliseconds();
    if (game_.Timer1().Step(now)) Timer1Tick();
    if (game_.Timer2().Step(now)) Timer2Tick();
}

// F12: the frame on the screen goes into the pictures folder and its path onto stdout. A
// screenshot that cannot be written is reported and the game goes on.
void FrmMain::SaveShownFrame() {
    try {
        const auto path = ScreenshotPlace::NewFile(ScreenshotPlace::Folder(), std::time(nullptr));
        platform_.window->SaveScreenshot(path.string());
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    } catch (const PlatformError& error) {
        std::fprintf(stderr, "walker: F12: %s\n", error.what());
    }
}

// The window system closed the main window: the cursor is shown again and the game ends
// after this pass.
void FrmMain::Unload() {
    platform_.window->ShowCursor(true);
    running_ = false;
}

// ---- the world tick ------------------------------------------------------------------------------

void FrmMain::earth() {
    game_.ArrowMarker().Turn();
    game_.Kubb().Turn();
    WorldItems().Turn();
    PlayerBody().Turn();
    auto& bodies = game_.NpcBodies();
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) bodies[i]->Turn();
    PlayerBody().Falien();
    WorldHouse().Turn();
}

// ---- keys, timers, mouse look --------------------------------------------------------------------

void FrmMain::KeyDown(int keyCode) {
    if (keyCode == VirtualKey::kEscape) {
        running_ = false;
        return;
    }
    switch (keyCode) {
        case VirtualKey::kLeft: TurnByKey(-0.017f); break;
        case VirtualKey::kUp: game_.Timer1().SetEnabled(true, platform_.clock->Milliseconds()); break;
        case VirtualKey::kRight: TurnByKey(0.017f); break;
        case VirtualKey::kDown: game_.SetWorldOn(!game_.IsWorldOn()); break;
        case 'C': game_.MainCamera().PludArcxZ(-0.1); break;
        case 'F': game_.MainCamera().PludArcxY(-0.1); break;
        case 'R': game_.MainCamera().PludArcxY(0.1); break;
        case 'U': SpawnBody(0, 500, 0); break;
        case 'V': game_.MainCamera().PludArcxZ(0.1); break;
        case VirtualKey::kMinus: game_.ArrowMarker().SetSpeed(1.0); break;
        case VirtualKey::kLeftBracket: game_.MainCamera().PlusL(-6); break;
        case VirtualKey::kBackslash:
            game_.ArrowMarker().SetArcxz(1.0);
            game_.ArrowMarker().SetCenter(7, 10, 0);
            break;
        case VirtualKey::kRightBracket: game_.MainCamera().PlusL(6); break;
        default: break;
    }
}

void FrmMain::KeyUp(int /*keyCode*/) {
    PlayerBody().BayStop(1);
    PlayerBody().StopTurnLeft();
    turnSource_ = TurnSource::None;
    game_.Timer1().SetEnabled(false, platform_.clock->Milliseconds());
}

// An arrow key's turn lasts until a key is released, the mouse look turns or the other arrow
// is pressed; the mouse look's rest rule leaves it alone.
void FrmMain::TurnByKey(float rate) {
    PlayerBody().TurnLeft(rate);
    turnSource_ = TurnSource::Keys;
}

void FrmMain::TurnByMouse(float rate) {
    PlayerBody().TurnLeft(rate);
    turnSource_ = TurnSource::MouseLook;
}

void FrmMain::SpawnBody(float x, float y, float z) {
    auto& bodies = game_.NpcBodies();
    bodies.push_back(std::make_unique<NpcBody>());
    bodies.back()->GEG(x, y, z);
}

void FrmMain::Timer1Tick() { PlayerBody().LeftBedro_Turn(); }

void FrmMain::Timer2Tick() {
    const CursorPoint cursor = platform_.cursor->GetCursorPos();
    const int x = cursor.x;
    const int y = cursor.y;
    const double cx = platform_.window->ScreenWidth() / 2.0;
    const double cy = platform_.window->ScreenHeight() / 2.0;
    const int centreX = static_cast<int>(std::lround(cx));
    const int centreY = static_cast<int>(std::lround(cy));
    if (x > cx) {
        TurnByMouse(static_cast<float>((x - cx) / 800.0));
        platform_.cursor->SetCursorPos(centreX, y);
    }
    if (x < cx) {
        TurnByMouse(static_cast<float>((cx - x) / -800.0));
        platform_.cursor->SetCursorPos(centreX, y);
    }
    if (y > cy) {
        game_.MainCamera().PludArcxY(-0.05);
        platform_.cursor->SetCursorPos(x, centreY);
    }
    if (y < cy) {
        game_.MainCamera().PludArcxY(0.05);
        platform_.cursor->SetCursorPos(x, centreY);
    }
    // The cursor at rest ends the mouse look's own turn, never one an arrow key holds.
    if (x == cx && turnSource_ != TurnSource::Keys) {
        PlayerBody().StopTurnLeft();
        turnSource_ = TurnSource::None;
    }
    D3dRMm::SetMainCaption(std::to_string(x));
}
