#include "app/state_dump.h"

#include "app/frm_main.h"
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

namespace {

nlohmann::json Json(const Vector& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json ScenePosition(const FramePtr& frame) { return Json(frame->GetPosition(D3dRMm::SceneFrame)); }

nlohmann::json Axes(const FramePtr& frame, nlohmann::json& into) {
    Vector dir, up;
    frame->GetOrientation(D3dRMm::SceneFrame, dir, up);
    into["dir"] = Json(dir);
    into["up"] = Json(up);
    return into;
}

// Who carries an item: "man", the 1-based number of a spawned body, or null.
nlohmann::json CarrierOf(const Item& item, const std::vector<std::unique_ptr<NpcBody>>& bodies) {
    const FramePtr parent = item.GetFrame()->GetParent();
    if (!parent) return nullptr;
    if (parent == PlayerBody().GetTorsFrame()) return "man";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (parent == bodies[i]->GetTorsFrame()) return static_cast<int>(i + 1);
    }
    return nullptr;
}

}  // namespace

namespace StateDump {

nlohmann::json Build(FrmMain& form) {
    nlohmann::json state;
    state["pass"] = form.Passes();
    state["running"] = form.IsRunning();
    state["worldOn"] = form.IsWorldOn();
    state["caption"] = D3dRMm::MainCaption();
    state["t"] = WorldConstants().t;

    VirtualCamera& camera = form.MainCamera();
    state["camera"] = {{"position", ScenePosition(D3dRMm::CameraFrame)},
                       {"len", camera.Len()},
                       {"arcxz", camera.Arcxz()},
                       {"arcxy", camera.Arcxy()}};

    Man& man = PlayerBody();
    nlohmann::json manState;
    manState["tors"] = ScenePosition(man.GetTorsFrame());
    Axes(man.GetTorsFrame(), manState);
    manState["pose"] = {man.PoseIndex1(), man.PoseIndex2()};
    nlohmann::json parts = nlohmann::json::object();
    for (const auto& [name, frame] : man.Parts()) parts[name] = ScenePosition(frame);
    manState["parts"] = parts;
    state["man"] = manState;

    nlohmann::json npcs = nlohmann::json::array();
    for (const auto& body : form.NpcBodies()) {
        nlohmann::json npc;
        npc["tors"] = ScenePosition(body->GetTorsFrame());
        Vector dir, up;
        body->GetTorsFrame()->GetOrientation(D3dRMm::SceneFrame, dir, up);
        npc["dir"] = Json(dir);
        npc["state"] = body->State();
        npc["satiety"] = body->Satiety();
        npc["warmth"] = body->BodyWarmth();
        npc["worn"] = body->WornItem();
        npc["carried"] = body->Carried();
        npc["pose"] = {body->PoseIndex1(), body->PoseIndex2()};
        npc["tickCount"] = body->TickCount();
        npcs.push_back(npc);
    }
    state["npcs"] = npcs;

    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : WorldItems().EverCreated()) {
        items.push_back({{"index", item->ItemIndex},
                         {"was", item->Was},
                         {"food", item->Food},
                         {"warme", item->Warme},
                         {"demage", item->Demage},
                         {"liegen", item->Liegen},
                         {"falling", item->Falling()},
                         {"groundY", item->GroundY()},
                         {"position", Json(item->GetFrame()->GetPosition(D3dRMm::SceneFrame))},
                         {"scenePos", Json(item->ScenePos())},
                         {"carrier", CarrierOf(*item, form.NpcBodies())},
                         {"eaten", item->Killed()}});
    }
    state["items"] = items;

    state["cube"] = ScenePosition(form.Kubb().GetFrame());
    nlohmann::json arrow;
    arrow["position"] = ScenePosition(form.ArrowMarker().GetFrame());
    Axes(form.ArrowMarker().GetFrame(), arrow);
    arrow["speed"] = form.ArrowMarker().Speed();
    state["arrow"] = arrow;

    nlohmann::json trees = nlohmann::json::array();
    for (const auto& tree : form.WorldTerrain().Trees()) {
        if (tree) trees.push_back(ScenePosition(tree->GetFrame()));
    }
    state["trees"] = trees;
    state["house"] = ScenePosition(WorldHouse().GetFrame());
    state["terrain"] = ScenePosition(form.WorldTerrain().TerrainFrame());
    return state;
}

void Write(FrmMain& form, const std::string& path) {
    WriteOutputFile(path, Build(form).dump(2) + "\n", "--dump");
}

}  // namespace StateDump
