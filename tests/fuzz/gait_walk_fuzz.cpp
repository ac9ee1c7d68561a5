// Fuzzes the use of the gait table: the text is read as the game reads desk.txt, checked as
// start-up checks it, and then the player's body takes 16 walking steps on flat ground and
// stands. A table that start-up accepts must walk: every step lands the torso 13 above the
// ground and carries it 10 on, whatever the poses. A crash, a sanitizer report, a refused
// table whose error names no file, or a PlatformError while walking is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/platform_error.h"
#include "render/scene/root.h"
#include "world/world_state.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// A square of flat ground named "World" at y 0, 1000 on a side, centred on the origin.
void AddGround() {
    const auto& root = D3dRMm::RetainedRoot();
    const FramePtr ground = root->CreateFrame(D3dRMm::SceneFrame());
    ground->SetName("World");
    const MeshBuilderPtr mesh = root->CreateMeshBuilder();
    const FacePtr face = root->CreateFace();
    face->AddVertex(-500, 0, -500);
    face->AddVertex(-500, 0, 500);
    face->AddVertex(500, 0, 500);
    face->AddVertex(500, 0, -500);
    mesh->AddFace(face);
    ground->AddVisual(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A fresh game for every input.
    const RenderState render(RenderState::Choice{WALKER_BINARY_DIR, "", ""});
    const WorldState world;
    const CharacterState characters;
    try {
        GaitTable().AppendText(text, "desk.txt");
        GaitTable().EnsureWalkCycle();
    } catch (const PlatformError& error) {
        Require(std::string_view(error.what()).find("desk.txt") != std::string_view::npos);
        return 0;
    }

    D3dRMm::InitSceneOnly(false);
    AddGround();
    Man& man = PlayerBody();
    man.GEG(0, 20, 0);
    const FramePtr& tors = man.GetTorsFrame();
    Vector before = tors->GetPosition(D3dRMm::SceneFrame());
    for (int step = 1; step <= 16; ++step) {
        man.LeftBedro_Turn();
        const Vector after = tors->GetPosition(D3dRMm::SceneFrame());
        Require(after.y == 13.0f);
        Require(std::abs(std::hypot(after.x - before.x, after.z - before.z) - 10.0f) < 1e-3f);
        before = after;
    }
    man.BayStop(1);
    return 0;
}
