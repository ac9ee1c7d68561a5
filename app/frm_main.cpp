#include "app/frm_main.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/input_script.h"
#include "app/shell_overlay.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/display/surface.h"
#include "render/platform/clock.h"
#include "render/platform/event_source.h"
#include "render/platform/key_bindings.h"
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

constexpr std::uint32_t kRed = 255;       // the overlay text colour, red in the low byte
constexpr std::int64_t kStillPasses = 6;  // a paused game is drawn every 6th pass: 10 times a second at 60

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

// A stop signal that came while a pass ran ends the loop before the next one.
void FrmMain::MainLoop() {
    while (running_ && StopSignals::Received() == 0) RunPass();
}

void FrmMain::RunPass() {
    if (pass_ == 0 && platform_.pacer != nullptr) platform_.pacer->Start();
    if (pass_ + 1 == platform_.statsFrom) loopStart_ = std::chrono::steady_clock::now();
    ++pass_;
    PassTimes times;
    auto start = std::chrono::steady_clock::now();
    DeliverEvents();
    if (stoppedWithinPass_) return;  // the rest of the pass is not worth waiting for
    if (platform_.passLimit && pass_ >= *platform_.passLimit) running_ = false;  // as if Escape
    times.events = MillisecondsSince(start);

    // Paused, nothing moves: no world tick, no camera turn, no scene turn; the still picture
    // is drawn again now and then, and at once when what lies over it changed.
    const bool paused = shell_.Paused();
    const bool draws = DrawsThisPass();
    if (draws) ++framesDrawn_;
    start = std::chrono::steady_clock::now();
    if (!paused && game_.IsWorldOn()) earth();
    times.world = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (draws) {
        D3dRMm::ClearBackBuffer(D3dRMm::BackBuffer());
        D3dRMm::BackBuffer()->SetForeColor(kRed);
        if (!platform_.window->IsMinimized()) {
            D3dRMm::BackBuffer()->DrawText(20, 20, infoText1_, false);
            D3dRMm::BackBuffer()->DrawText(20, 40, infoText2_, false);
        }
    }
    if (!paused) game_.MainCamera().Turn();
    times.draw = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    // The frames turn whether the window is shown or not; only a shown one is drawn into.
    D3dRMm::RetainedRoot()->SetDrawing(platform_.window->IsShown());
    if (!paused) {
        D3dRMm::RetainedRoot()->Tick(1.0f);
    } else if (draws) {
        D3dRMm::RetainedRoot()->Draw();
    }
    if (draws) DrawOverlay();
    times.render = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (draws) D3dRMm::PrimarySurface()->Flip(nullptr, 1);
    times.flip = MillisecondsSince(start);

    // The pace: the rest of this pass's share of the second is slept, minimised or not.
    if (platform_.pacer != nullptr) {
        times.wait = std::chrono::duration<double, std::milli>(platform_.pacer->PassEnded()).count();
    }

    platform_.clock->PassEnded();
    if (pass_ >= platform_.statsFrom) {
        times_.Add(times);
        loopSeconds_ = MillisecondsSince(loopStart_) / 1000.0;
    }
}

// Step 1 of a pass: the pending key events in order (the script's for this pass first), then
// each timer that is due, Timer1 before Timer2. A stop signal that comes between two events
// ends the run there: the events left, which may be thousands of spawns, are dropped.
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
    CursorPoint cursor = platform_.cursor->GetCursorPos();  // where it is at each event
    for (const InputEvent& event : platform_.events->Drain()) {
        if (StopSignals::Received() != 0) {
            stoppedWithinPass_ = true;
            running_ = false;
            return;
        }
        if (event.kind == InputEvent::Kind::CursorTo) {
            cursor = {event.x, event.y};
            continue;
        }
        const ShellControls::Routing routing = shell_.Route(event);
        if (routing.toGame && event.kind == InputEvent::Kind::KeyDown) KeyDown(event.key);
        if (routing.toGame && event.kind == InputEvent::Kind::KeyUp) KeyUp(event.key);
        Around(routing.action, cursor);
    }
    if (platform_.events->QuitRequested() && running_) Unload();
    if (StopSignals::Received() != 0) running_ = false;  // Ctrl+C or kill: as Escape
    if (shell_.Paused()) return;                         // both timers stand still
    const std::int64_t now = platform_.clock->Milliseconds();
    if (game_.Timer1().Step(now)) Timer1Tick();
    if (game_.Timer2().Step(now)) Timer2Tick();
}

// What a key around the game switched. A pause keeps the cursor's place, and going on puts it
// back there: the mouse moved meanwhile turns nothing.
void FrmMain::Around(ShellControls::Action action, CursorPoint cursor) {
    switch (action) {
        case ShellControls::Action::None: return;
        case ShellControls::Action::Pause: pausedCursor_ = cursor; break;
        case ShellControls::Action::GoOn: platform_.cursor->SetCursorPos(pausedCursor_.x, pausedCursor_.y); break;
        case ShellControls::Action::ShowHelp:
        case ShellControls::Action::CloseHelp: break;
        case ShellControls::Action::ToggleFullScreen:
            platform_.window->SetFullScreen(!platform_.window->IsFullScreen());
            break;
        case ShellControls::Action::Screenshot: SaveShownFrame(); break;
    }
    redraw_ = true;
}

// A running game draws every pass; a paused one when what lies over it changed, and every
// kStillPasses-th pass besides (a window uncovered meanwhile is painted again).
bool FrmMain::DrawsThisPass() {
    if (!shell_.Paused()) {
        redraw_ = false;
        return true;
    }
    const bool draws = redraw_ || ++stillPasses_ >= kStillPasses;
    if (draws) stillPasses_ = 0;
    redraw_ = false;
    return draws;
}

void FrmMain::DrawOverlay() {
    if (platform_.window->IsMinimized()) return;
    Surface& back = *D3dRMm::BackBuffer();
    if (shell_.Paused()) ShellOverlay::DrawPaused(back);
    if (shell_.HelpShown()) ShellOverlay::DrawHelp(back, platform_.bindings ? *platform_.bindings : KeyBindings());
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
    game_.Crowd().Run(game_.NpcBodies());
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
        case 'U': SpawnByKey(); break;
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

// U: a body where the man started, while the crowd is below its limit. Beyond it U spawns
// nothing, which the first such press says once.
void FrmMain::SpawnByKey() {
    const std::int64_t limit = game_.CrowdLimit();
    if (std::int64_t(game_.NpcBodies().size()) < limit) {
        SpawnBody(0, 500, 0);
        return;
    }
    if (crowdFullSaid_) return;
    crowdFullSaid_ = true;
    std::fprintf(stderr,
                 "walker: the crowd is full: it holds %lld bodies, the limit; U spawns no more (--crowd-limit N)\n",
                 static_cast<long long>(limit));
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
