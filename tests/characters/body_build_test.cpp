// How the player's body and a non-player body are built: the frames and their names in
// creation order, each part's place after GEG and its parent, and each part's mesh (model,
// scale, colour, the head's texture).

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character_scene.h"
#include "characters/body_frames.h"
#include "characters/character_state.h"
#include "render/scene/frame_array.h"
#include "render/scene/mesh_builder.h"
#include "tests/support/expect_near.h"

namespace character_test {
namespace {

// Checks how a body is assembled by comparing its frames and meshes with tables of expected
// values. ExpectPlaces walks a table of places and ExpectMeshes a table of meshes; both are
// templates, so the same loops serve the player's body and NpcBody. Places and meshes are checked
// after GEG, which hangs the parts from one another and gives them their visuals, while the
// creation test looks at a body before that call. FreshGame replaces the scene the bodies live in,
// so a test that calls it makes its bodies afterwards.
struct PartPlace {
    BodyPart part;
    const char* name;
    Vector scenePosition;  // after GEG(0, 500, 0)
    BodyPart parent;       // Tors's parent is the scene
    Vector offset;         // from the parent, in the parent's coordinates
};

// Each scene position is the sum of the offsets up the chain of parents, which holds because no
// part is turned. For Noga1: Tors (0, 508, 0) + Bedro1 (3, 0, 0) + its own (0, -6, 0) = (3, 502,
// 0). Changing an offset therefore means changing the scene positions of the parts below it too.
const std::vector<PartPlace> kManPlaces = {
    {BodyPart::Tors, "Tors", {0, 508, 0}, BodyPart::Tors, {0, 508, 0}},
    {BodyPart::Golowa, "Golowa", {0, 518, 0}, BodyPart::Tors, {0, 10, 0}},
    {BodyPart::Bedro1, "Bedro1", {3, 508, 0}, BodyPart::Tors, {3, 0, 0}},
    {BodyPart::Bedro2, "Bedro2", {-3, 508, 0}, BodyPart::Tors, {-3, 0, 0}},
    {BodyPart::Noga1, "Noga1", {3, 502, 0}, BodyPart::Bedro1, {0, -6, 0}},
    {BodyPart::Noga2, "Noga2", {-3, 502, 0}, BodyPart::Bedro2, {0, -6, 0}},
    {BodyPart::Plecho1, "Plecho1", {-5, 518, 0}, BodyPart::Tors, {-5, 10, 0}},
    {BodyPart::Plecho2, "Plecho2", {5, 518, 0}, BodyPart::Tors, {5, 10, 0}},
    {BodyPart::Ruka1, "Ruka1", {-5, 518, 0}, BodyPart::Plecho1, {0, 0, 0}},
    {BodyPart::Ruka2, "Ruka2", {5, 518, 0}, BodyPart::Plecho2, {0, 0, 0}},
    {BodyPart::Ruka1Low, "Ruka1Low", {-5, 523, 0}, BodyPart::Ruka1, {0, 5, 0}},
    {BodyPart::Ruka2Low, "Ruka2Low", {5, 523, 0}, BodyPart::Ruka2, {0, 5, 0}},
};

// The thighs stand 5 from the middle instead of the man's 3, and the arms sit 2 further out than
// their shoulders: Ruka1 is at -5 - 2 = -7. Ruka1Low and Ruka2Low have no rows, as this body has
// no such parts.
const std::vector<PartPlace> kNpcPlaces = {
    {BodyPart::Tors, "Tors", {0, 508, 0}, BodyPart::Tors, {0, 508, 0}},
    {BodyPart::Golowa, "Golowa", {0, 518, 0}, BodyPart::Tors, {0, 10, 0}},
    {BodyPart::Bedro1, "Bedro1", {5, 508, 0}, BodyPart::Tors, {5, 0, 0}},
    {BodyPart::Bedro2, "Bedro2", {-5, 508, 0}, BodyPart::Tors, {-5, 0, 0}},
    {BodyPart::Noga1, "Noga1", {5, 502, 0}, BodyPart::Bedro1, {0, -6, 0}},
    {BodyPart::Noga2, "Noga2", {-5, 502, 0}, BodyPart::Bedro2, {0, -6, 0}},
    {BodyPart::Plecho1, "Plecho1", {-5, 518, 0}, BodyPart::Tors, {-5, 10, 0}},
    {BodyPart::Plecho2, "Plecho2", {5, 518, 0}, BodyPart::Tors, {5, 10, 0}},
    {BodyPart::Ruka1, "Ruka1", {-7, 518, 0}, BodyPart::Plecho1, {-2, 0, 0}},
    {BodyPart::Ruka2, "Ruka2", {7, 518, 0}, BodyPart::Plecho2, {2, 0, 0}},
};

template <typename Body>
void ExpectPlaces(const Body& body, const std::vector<PartPlace>& places, const FramePtr& scene) {
    for (const auto& place : places) {
        const FramePtr& frame = body.Part(place.part);
        ExpectNear(frame->GetPosition(scene), place.scenePosition, std::string(place.name) + " in the scene");
        // The torso's row names itself as parent only to fill the field. Measured from itself its
        // position would be zero, not (0, 508, 0), so it must not reach the other branch.
        if (place.part == BodyPart::Tors) {
            EXPECT_EQ(frame->GetParent(), scene) << "Tors hangs from the scene";
        } else {
            const FramePtr& parent = body.Part(place.parent);
            // A part hung from the wrong frame can still stand at the right place in the scene, so
            // the parent itself is compared as well as the offset from it.
            EXPECT_EQ(frame->GetParent(), parent) << place.name;
            ExpectNear(frame->GetPosition(parent), place.offset, std::string(place.name) + " from its parent");
        }
        Vector dir, up;
        // Measured against the scene, so a turn anywhere up the chain of parents would show here
        // too.
        frame->GetOrientation(scene, dir, up);
        ExpectNear(dir, {0, 0, 1}, std::string(place.name) + " keeps the parent's orientation");
        ExpectNear(up, {0, 1, 0}, std::string(place.name) + " keeps the parent's orientation");
    }
}

class BodyBuildTest : public CharacterScene {};

TEST_F(BodyBuildTest, ManPartsAfterGEG) {
    PlayerBody().GEG(0, 500, 0);
    ExpectPlaces(PlayerBody(), kManPlaces, Scene());
    EXPECT_EQ(PlayerBody().GetTorsFrame(), PlayerBody().Part(BodyPart::Tors));
    // The two pose indices start four apart in the cycle of eight, and a step moves both on by
    // one.
    EXPECT_EQ(PlayerBody().PoseIndex1(), 1);
    EXPECT_EQ(PlayerBody().PoseIndex2(), 5);
}

TEST_F(BodyBuildTest, NpcPartsAfterGEGStandWiderApart) {
    NpcBody body;
    body.GEG(0, 500, 0);
    ExpectPlaces(body, kNpcPlaces, Scene());
    EXPECT_EQ(body.PoseIndex1(), 1);
    EXPECT_EQ(body.PoseIndex2(), 5);
    EXPECT_EQ(body.Satiety(), 32);
    EXPECT_EQ(body.BodyWarmth(), 55);
    EXPECT_EQ(body.State(), NpcBody::Activity::Idle);
    EXPECT_EQ(body.Parts().size(), 10u) << "no second arm segments";
}

TEST_F(BodyBuildTest, GEGElsewherePlacesTheWholeBodyThere) {
    NpcBody body;
    body.GEG(100.5f, -20, 37);
    for (const auto& place : kNpcPlaces) {
        // The table was written for GEG(0, 500, 0), so moving to (100.5, -20, 37) shifts every
        // place by (100.5, -20 - 500, 37). The torso lands at 508 - 520 = -12, which is again 8
        // above the y given.
        ExpectNear(body.Part(place.part)->GetPosition(Scene()), place.scenePosition + Vector(100.5f, -520, 37),
                   place.name);
    }
}

TEST_F(BodyBuildTest, FramesAreCreatedAndNamedInOrderUnderTheScene) {
    struct Case {
        const char* body;
        std::vector<std::string> names;  // of the new children of the scene, in order
    };
    // The order is part of the check, since the names are compared by index: the torso comes last
    // although the other parts later hang from it. The man has 12 frames and the non-player body
    // 10.
    const std::vector<Case> cases = {
        {"man",
         {"Noga1", "Noga2", "Golowa", "Bedro1", "Bedro2", "Plecho1", "Plecho2", "Ruka1", "Ruka2", "", "", "Tors"}},
        {"npc", {"Noga1", "Noga2", "Golowa", "Bedro1", "Bedro2", "Plecho1", "Plecho2", "Ruka1", "Ruka2", "Tors"}},
    };
    for (const auto& c : cases) {
        // The scene may already hold children, among them the man's when the second case runs, so
        // the new frames are those from this index on.
        const int before = Scene()->GetChildren()->GetSize();
        // Declared outside the branch so that the body is still alive while its frames are
        // inspected below.
        std::unique_ptr<NpcBody> npc;
        if (std::string(c.body) == "man") {
            // The call alone is enough: the first use of PlayerBody() in a game makes the body.
            // Using it before the count above would leave no new frames to find.
            PlayerBody();
        } else {
            npc = std::make_unique<NpcBody>();
        }
        const auto children = Scene()->GetChildren();
        // Stops here on a wrong count, because the loop below would otherwise index past the last
        // child.
        ASSERT_EQ(children->GetSize() - before, static_cast<int>(c.names.size())) << c.body;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const FramePtr& frame = children->GetElement(before + static_cast<int>(i));
            EXPECT_EQ(frame->GetName(), c.names[i]) << c.body << " frame " << i;
            EXPECT_TRUE(frame->Visuals().empty()) << "creation loads no mesh";
        }
    }
}

// The box of the model file scaled as the part's mesh is.
Box ScaledModelBox(const std::string& file, Vector scale) {
    const MeshBuilderPtr model = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    model->LoadFromFile(D3dRMm::ProgramFolder() + file);
    // A copy, so scaling it leaves the model's own geometry as loaded. Scaling the two corners
    // keeps min below max only while the factors are positive, as those in the tables are.
    Box box = model->Geometry().box;
    box.min *= scale;
    box.max *= scale;
    return box;
}

struct PartMesh {
    BodyPart part;
    const char* file;
    Vector scale;
    Vector colour;
};

template <typename Body>
void ExpectMeshes(const Body& body, const std::vector<PartMesh>& meshes, const char* what) {
    for (const auto& expected : meshes) {
        const auto name = std::string(what) + " part " + std::to_string(static_cast<int>(expected.part));
        const auto& visuals = body.Part(expected.part)->Visuals();
        // Exactly one visual is required, which also makes the front() below valid. A failed
        // ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(visuals.size(), 1u) << name;
        const MeshBuilder& mesh = *visuals.front();
        const Box box = ScaledModelBox(expected.file, expected.scale);
        ExpectNear(mesh.Geometry().box.min, box.min, name + " scale");
        ExpectNear(mesh.Geometry().box.max, box.max, name + " scale");
        // Without faces the colour loop would have nothing to compare and would pass.
        ASSERT_GT(mesh.GetFaceCount(), 0) << name;
        for (int i = 0; i < mesh.GetFaceCount(); ++i) {
            ASSERT_EQ(mesh.GetFace(i)->GetColor(), expected.colour) << name << " face " << i;
        }
        if (expected.part == BodyPart::Golowa) {
            EXPECT_EQ(mesh.GetTexture(), D3dRMm::TexPapa()) << "the head shows the face texture";
        } else {
            EXPECT_EQ(mesh.GetTexture(), nullptr) << name;
        }
    }
}

TEST_F(BodyBuildTest, EachPartShowsItsModelScaledAndColoured) {
    FreshGame(true);  // with the textures, for the head
    // If the texture were missing, the head's check could compare null with null and pass.
    ASSERT_NE(D3dRMm::TexPapa(), nullptr);
    const Vector yellow{1, 1, 0}, white{1, 1, 1}, cyan{0, 1, 1}, magenta{1, 0, 1};
    const Vector body{0.2f, 0.2f, 0.2f}, shoulder{0.1f, 0.1f, 0.1f};
    // Thighs and lower legs share one model and differ by colour, and the shoulders are the head's
    // model at half its scale, 0.1 against 0.2. File and scale alone therefore do not tell these
    // parts apart.
    const std::vector<PartMesh> common = {
        {BodyPart::Tors, "/objects/tors.x", body, yellow},
        {BodyPart::Golowa, "/objects/Golowa.x", body, white},
        {BodyPart::Bedro1, "/objects/noga1.x", body, cyan},
        {BodyPart::Bedro2, "/objects/noga1.x", body, cyan},
        {BodyPart::Noga1, "/objects/noga1.x", body, magenta},
        {BodyPart::Noga2, "/objects/noga1.x", body, magenta},
        {BodyPart::Plecho1, "/objects/Golowa.x", shoulder, cyan},
        {BodyPart::Plecho2, "/objects/Golowa.x", shoulder, cyan},
    };
    auto withArms = [&common, magenta](Vector armScale, bool lowerArms) {
        // Works on a copy, so each call starts again from the eight common rows: the man gets 8 +
        // 2 + 2 = 12 and the non-player body 8 + 2 = 10.
        auto meshes = common;
        for (const BodyPart arm : {BodyPart::Ruka1, BodyPart::Ruka2})
            meshes.push_back({arm, "/objects/ruka.x", armScale, magenta});
        if (lowerArms) {
            for (const BodyPart arm : {BodyPart::Ruka1Low, BodyPart::Ruka2Low}) {
                meshes.push_back({arm, "/objects/ruka.x", armScale, magenta});
            }
        }
        return meshes;
    };

    PlayerBody().GEG(0, 500, 0);
    ExpectMeshes(PlayerBody(), withArms({0.1f, 0.17f, 0.1f}, true), "man");
    EXPECT_TRUE(PlayerBody().Part(BodyPart::Tors)->Visuals().front()->GetName().empty())
        << "only a non-player body names its torso mesh";

    NpcBody npc;
    npc.GEG(0, 500, 0);
    ExpectMeshes(npc, withArms({0.1f, 0.2f, 0.1f}, false), "npc");
    // The mesh's name and the frame's name are separate; the next line checks the frame's.
    EXPECT_EQ(npc.Part(BodyPart::Tors)->Visuals().front()->GetName(), "Tors");
    EXPECT_EQ(npc.Part(BodyPart::Tors)->GetName(), "Tors");

    // The wrap gives the head's corners texture coordinates that spread over the texture.
    const MeshBuilder& head = *npc.Part(BodyPart::Golowa)->Visuals().front();
    // Started beyond any real coordinate so that the first corner replaces both. If no corner were
    // read, the difference would be hugely negative and the check below would fail.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < head.GetFaceCount(); ++i) {
        for (int k = 0; k < head.GetFace(i)->GetVertexCount(); ++k) {
            lowest = std::min(lowest, head.GetFace(i)->GetTextureCoordinates(k).y);
            highest = std::max(highest, head.GetFace(i)->GetTextureCoordinates(k).y);
        }
    }
    // Corners that all had the same coordinate would give a spread of 0.
    EXPECT_GT(highest - lowest, 0.5f) << "the head's texture is wrapped round it";
}

// A crowd keeps each part's geometry once: every body's part shows the same content as the
// same part of any other body, and parts made differently (the arms of the man and of a
// non-player body, the head and the shoulders) do not share.
TEST_F(BodyBuildTest, BodiesShareThePartsTheyMakeAlike) {
    FreshGame(true);
    NpcBody first;
    first.GEG(0, 500, 0);
    NpcBody second;
    // A different place on purpose: position belongs to the frames and must not keep the meshes
    // from sharing.
    second.GEG(40, 300, -20);
    PlayerBody().GEG(0, 500, 0);
    auto content = [](const auto& body, BodyPart part) {
        const MeshBuilder& mesh = *body.Part(part)->Visuals().front();
        mesh.Geometry();
        return mesh.Content();
    };
    for (const BodyPart part :
         {BodyPart::Tors, BodyPart::Golowa, BodyPart::Bedro1, BodyPart::Bedro2, BodyPart::Noga1, BodyPart::Noga2,
          BodyPart::Plecho1, BodyPart::Plecho2, BodyPart::Ruka1, BodyPart::Ruka2}) {
        // Two null contents would compare equal, so the check for sharing means something only
        // after this one.
        ASSERT_NE(content(first, part), nullptr);
        EXPECT_EQ(content(first, part), content(second, part)) << "part " << static_cast<int>(part);
    }
    EXPECT_EQ(content(first, BodyPart::Bedro1), content(first, BodyPart::Bedro2));
    // Same model and same scale, so the colour alone must keep these two apart.
    EXPECT_NE(content(first, BodyPart::Bedro1), content(first, BodyPart::Noga1)) << "cyan and magenta legs";
    EXPECT_NE(content(first, BodyPart::Golowa), content(first, BodyPart::Plecho1)) << "scaled differently";
    // Both use ruka.x in magenta, but the y scale is 0.2 here and 0.17 for the man.
    EXPECT_NE(content(first, BodyPart::Ruka1), content(PlayerBody(), BodyPart::Ruka1)) << "longer arms";
    EXPECT_EQ(content(first, BodyPart::Golowa), content(PlayerBody(), BodyPart::Golowa));
}

TEST_F(BodyBuildTest, PartsMoveAndTurnWithTheirParents) {
    NpcBody body;
    body.GEG(0, 500, 0);
    const FramePtr& tors = body.GetTorsFrame();
    // Turned half round about y and moved: every part keeps its offset in torso coordinates.
    tors->SetOrientation(Scene(), 0, 0, -1, 0, 1, 0);
    tors->SetPosition(Scene(), 40, 20, -60);
    for (const auto& place : kNpcPlaces) {
        if (place.part == BodyPart::Tors) continue;
        const Vector inTors = body.Part(place.part)->GetPosition(tors);
        // Before the move the torso stood unturned at (0, 508, 0), so subtracting that turns a
        // scene position into torso coordinates.
        ExpectNear(inTors, place.scenePosition - Vector(0, 508, 0), std::string(place.name) + " in torso coordinates");
    }
    // The half turn takes the thigh's offset (5, 0, 0) to (-5, 0, 0), so it stands at 40 - 5 = 35.
    ExpectNear(body.Part(BodyPart::Bedro1)->GetPosition(Scene()), {35, 20, -60},
               "leg 1 on the torso's +x side, turned");
    // Turning a thigh swings its lower leg with it.
    body.Part(BodyPart::Bedro1)->SetOrientation(tors, 0, -1, 0, 0, 0, 1);  // the thigh points forward (-z)
    // The lower leg hangs 6 against the thigh's up axis. With up now (0, 0, 1) that is (0, 0, -6),
    // added to the thigh's own (5, 0, 0).
    ExpectNear(body.Part(BodyPart::Noga1)->GetPosition(tors), {5, 0, -6}, "the lower leg swung forward");
}

}  // namespace
}  // namespace character_test
