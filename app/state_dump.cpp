/*
 * Build reads the live world through the form and the global scene and world objects and gathers
 * it into one JSON tree, with a helper for each kind of object. Positions are measured against a
 * single scene frame that Build passes down to the helpers. Write only turns the finished tree
 * into text, so it needs nothing of the world and can run after the scene has gone.
 */
#include "app/state_dump.h"

#include "app/frm_main.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "render/d3drmm.h"
#include "render/platform/output_file.h"
#include "render/scene/frame.h"
#include "spatial/virtual_camera.h"
#include "world/arrow.h"
#include "world/global2.h"
#include "world/gora.h"
#include "world/haus.h"
#include "world/item.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/wood_tree.h"
#include "world/world_state.h"

namespace {

nlohmann::json Json(const Vector& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Positions and axes are read in scene coordinates: relative to scene, the "Scene" frame.
nlohmann::json ScenePosition(const FramePtr& frame, const FramePtr& scene) { return Json(frame->GetPosition(scene)); }

// Adds "dir" and "up", the frame's axes in scene coordinates, to into.
void AddAxes(const FramePtr& frame, const FramePtr& scene, nlohmann::json& into) {
    Vector dir, up;
    frame->GetOrientation(scene, dir, up);
    into["dir"] = Json(dir);
    into["up"] = Json(up);
}

// Who carries an item: "man", the 1-based number of a spawned body, or null.
nlohmann::json CarrierOf(const Item& item, const std::vector<std::unique_ptr<NpcBody>>& bodies) {
    // An item counts as carried when its frame hangs directly under a torso, so its parent is
    // compared with the player's torso and then with each body's. Another parent, such as the
    // scene, gives null.
    const FramePtr parent = item.GetFrame()->GetParent();
    if (!parent) return nullptr;
    if (parent == PlayerBody().GetTorsFrame()) return "man";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Index 0 gives 1, so carrier 3 is the entry npcs[2] in the dump.
        if (parent == bodies[i]->GetTorsFrame()) return static_cast<int>(i + 1);
    }
    return nullptr;
}

nlohmann::json CameraState(VirtualCamera& camera, const FramePtr& cameraFrame, const FramePtr& scene) {
    // Pairs that begin with a string make the braces an object; the two bare values of a pose make
    // an array.
    return {{"position", ScenePosition(cameraFrame, scene)},
            {"len", camera.Len()},
            {"arcxz", camera.Arcxz()},
            {"arcxy", camera.Arcxy()}};
}

nlohmann::json ManState(Man& man, const FramePtr& scene) {
    nlohmann::json state;
    state["tors"] = ScenePosition(man.GetTorsFrame(), scene);
    AddAxes(man.GetTorsFrame(), scene, state);
    state["pose"] = {man.PoseIndex1(), man.PoseIndex2()};
    // Made an object up front, so that a body without parts gives {} and not null. Each part is
    // placed in the scene, not relative to the torso.
    nlohmann::json parts = nlohmann::json::object();
    for (const auto& [name, frame] : man.Parts()) parts[name] = ScenePosition(frame, scene);
    state["parts"] = parts;
    return state;
}

nlohmann::json NpcState(const NpcBody& body, const FramePtr& scene) {
    nlohmann::json state;
    state["tors"] = ScenePosition(body.GetTorsFrame(), scene);
    // GetOrientation fills both axes; only dir is kept for these bodies.
    Vector dir, up;
    body.GetTorsFrame()->GetOrientation(scene, dir, up);
    state["dir"] = Json(dir);
    // Written as its number, so renumbering the states changes what a dump says.
    state["state"] = static_cast<int>(body.State());
    state["satiety"] = body.Satiety();
    state["warmth"] = body.BodyWarmth();
    state["worn"] = body.WornItem();
    state["carried"] = body.Carried();
    state["pose"] = {body.PoseIndex1(), body.PoseIndex2()};
    state["tickCount"] = body.TickCount();
    return state;
}

// Writes both the frame's position and the item's own ScenePos, so a dump shows where the two
// differ.
nlohmann::json ItemState(const Item& item, const std::vector<std::unique_ptr<NpcBody>>& bodies, const FramePtr& scene) {
    return {{"index", item.ItemIndex},
            {"was", item.Was},
            {"food", item.Food},
            {"warme", item.Warme},
            {"demage", item.Demage},
            {"liegen", item.Liegen},
            {"falling", item.Falling()},
            {"groundY", item.GroundY()},
            {"position", ScenePosition(item.GetFrame(), scene)},
            {"scenePos", Json(item.ScenePos())},
            {"carrier", CarrierOf(item, bodies)},
            {"eaten", item.Killed()}};
}

nlohmann::json ArrowState(const Arrow& arrow, const FramePtr& scene) {
    nlohmann::json state;
    state["position"] = ScenePosition(arrow.GetFrame(), scene);
    AddAxes(arrow.GetFrame(), scene, state);
    state["speed"] = arrow.Speed();
    return state;
}

nlohmann::json TreePositions(const Gora& terrain, const FramePtr& scene) {
    nlohmann::json trees = nlohmann::json::array();
    for (const auto& tree : terrain.Trees()) {
        // Empty slots are skipped, so a tree's place in the dump can differ from its place in
        // Trees().
        if (tree) trees.push_back(ScenePosition(tree->GetFrame(), scene));
    }
    return trees;
}

}  // namespace

namespace StateDump {

nlohmann::json Build(FrmMain& form) {
    Game& game = form.GetGame();
    const FramePtr& scene = D3dRMm::SceneFrame();
    nlohmann::json state;
    state["pass"] = form.Passes();
    state["running"] = form.IsRunning();
    state["worldOn"] = game.IsWorldOn();
    state["caption"] = D3dRMm::MainCaption();
    state["t"] = WorldConstants().t;
    state["camera"] = CameraState(game.MainCamera(), D3dRMm::CameraFrame(), scene);
    state["man"] = ManState(PlayerBody(), scene);
    // An explicit array keeps an empty crowd as [] instead of null. Its order is that of
    // NpcBodies(), which the carrier numbers count in.
    nlohmann::json npcs = nlohmann::json::array();
    for (const auto& body : game.NpcBodies()) npcs.push_back(NpcState(*body, scene));
    state["npcs"] = npcs;
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : WorldItems().EverCreated()) items.push_back(ItemState(*item, game.NpcBodies(), scene));
    state["items"] = items;
    state["cube"] = ScenePosition(game.Kubb().GetFrame(), scene);
    state["arrow"] = ArrowState(game.ArrowMarker(), scene);
    state["trees"] = TreePositions(game.WorldTerrain(), scene);
    state["house"] = ScenePosition(WorldHouse().GetFrame(), scene);
    state["terrain"] = ScenePosition(game.WorldTerrain().TerrainFrame(), scene);
    return state;
}

void Write(const nlohmann::json& state, const std::string& path) {
    // Object keys come out sorted by name, as nlohmann::json keeps them, so the order of the
    // assignments in Build does not show in the file.
    WriteOutputFile(path, state.dump(2) + "\n", "--dump");
}

}  // namespace StateDump
