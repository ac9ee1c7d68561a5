/*
 * Builds a jointed figure from frames and mesh files in two stages. The constructor creates one
 * frame per part directly under the scene; Build then loads a mesh onto each, places the parts in
 * scene coordinates and links them under the torso. Both work through parts_, indexed by BodyPart,
 * where a null slot means the layout has no such part. Build adds its meshes to whatever the
 * frames already show, so a second call would give every part a second mesh.
 */
#include "characters/body_frames.h"

#include <cassert>

#include "render/d3drmm.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/root.h"
#include "render/scene/wrap.h"

namespace {

// Indexed by BodyPart, so the order must match the enum: slot 2 is Golowa in both. A new part
// needs its name here and a larger kPartCount.
constexpr const char* kPartNames[BodyFrames::kPartCount] = {"Noga1",  "Noga2",    "Golowa",   "Bedro1",
                                                            "Bedro2", "Plecho1",  "Plecho2",  "Ruka1",
                                                            "Ruka2",  "Ruka1Low", "Ruka2Low", "Tors"};

// The shoulders use this model too, at scale 0.1 against the head's 0.2, so half as large.
constexpr const char* kHeadFile = "\\objects\\Golowa.x";
constexpr const char* kLegFile = "\\objects\\noga1.x";
constexpr const char* kArmFile = "\\objects\\ruka.x";

constexpr Vector kBodyScale{0.2f, 0.2f, 0.2f};
constexpr Vector kShoulderScale{0.1f, 0.1f, 0.1f};
constexpr Vector kYellow{1.0f, 1.0f, 0.0f};
constexpr Vector kWhite{1.0f, 1.0f, 1.0f};
constexpr Vector kCyan{0.0f, 1.0f, 1.0f};
constexpr Vector kMagenta{1.0f, 0.0f, 1.0f};

bool IsLowerArm(BodyPart part) { return part == BodyPart::Ruka1Low || part == BodyPart::Ruka2Low; }

}  // namespace

BodyFrames::BodyFrames(Layout layout) : layout_(std::move(layout)) {
    const auto& root = D3dRMm::RetainedRoot();
    const auto& scene = D3dRMm::SceneFrame();
    assert(root && scene && "the scene must be initialised before a body is created");
    for (std::size_t i = 0; i < kPartCount; ++i) {
        const auto part = static_cast<BodyPart>(i);
        // Skipping leaves the slot null, which is how the naming loop and NamedParts tell that the
        // part is absent.
        if (IsLowerArm(part) && !layout_.lowerArms) continue;
        parts_[i] = root->CreateFrame(scene);
    }
    for (std::size_t i = 0; i < kPartCount; ++i) {
        if (parts_[i] && !IsLowerArm(static_cast<BodyPart>(i))) parts_[i]->SetName(kPartNames[i]);
    }
}

const FramePtr& BodyFrames::Part(BodyPart part) const {
    // The reference points into parts_, so it is valid only as long as this object lives. Ask for
    // a second arm segment only after checking layout_.lowerArms, as Build does.
    const FramePtr& frame = parts_[Index(part)];
    assert(frame && "this body has no such part");
    return frame;
}

std::vector<std::pair<std::string, FramePtr>> BodyFrames::NamedParts() const {
    std::vector<std::pair<std::string, FramePtr>> named;
    for (std::size_t i = 0; i < kPartCount; ++i) {
        if (parts_[i]) named.emplace_back(kPartNames[i], parts_[i]);
    }
    return named;
}

void BodyFrames::LoadPartMesh(BodyPart part, const char* file, Vector scale, Vector colour) {
    const auto& root = D3dRMm::RetainedRoot();
    const FramePtr& frame = Part(part);
    const MeshBuilderPtr mesh = root->CreateMeshBuilder();
    frame->AddVisual(mesh);
    // The two strings are joined as they are, so file, including a layout's torsoFile, must begin
    // with its own backslash.
    mesh->LoadFromFile(D3dRMm::ProgramFolder() + file, 0, 0);
    // Scaling and colouring act on geometry already in the builder, so they must follow the load.
    mesh->ScaleMesh(scale.x, scale.y, scale.z);
    mesh->SetColorRGB(colour.x, colour.y, colour.z);
    if (part == BodyPart::Tors && layout_.nameTorsoMesh) {
        frame->SetName("Tors");
        mesh->SetName("Tors");
    }
    // Chosen by part and not by file: the shoulders load the same model as the head but get
    // neither wrap nor texture.
    if (part == BodyPart::Golowa) {
        // The face texture is wrapped round the head from a point just above the neck.
        const WrapPtr wrap = root->CreateWrap(Wrap::kSphere, nullptr, 0.0f, 0.9f, 0.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f,
                                              1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        wrap->Apply(*mesh);
        mesh->SetTexture(D3dRMm::TexPapa());
    }
}

void BodyFrames::Build(float x28, float y28, float z28) {
    const FramePtr& scene = D3dRMm::SceneFrame();
    const float leg = layout_.legOffset;
    const float arm = layout_.armOffset;
    const Vector armScale = layout_.armScale;
    using enum BodyPart;

    // All models load before any part is placed or linked, so a missing one throws while the
    // frames still hang unplaced under the scene.
    LoadPartMesh(Tors, layout_.torsoFile.c_str(), kBodyScale, kYellow);
    LoadPartMesh(Golowa, kHeadFile, kBodyScale, kWhite);
    LoadPartMesh(Bedro2, kLegFile, kBodyScale, kCyan);
    LoadPartMesh(Bedro1, kLegFile, kBodyScale, kCyan);
    LoadPartMesh(Noga2, kLegFile, kBodyScale, kMagenta);
    LoadPartMesh(Noga1, kLegFile, kBodyScale, kMagenta);
    LoadPartMesh(Plecho1, kHeadFile, kShoulderScale, kCyan);
    LoadPartMesh(Plecho2, kHeadFile, kShoulderScale, kCyan);
    LoadPartMesh(Ruka1, kArmFile, armScale, kMagenta);
    LoadPartMesh(Ruka2, kArmFile, armScale, kMagenta);
    if (layout_.lowerArms) {
        LoadPartMesh(Ruka2Low, kArmFile, armScale, kMagenta);
        LoadPartMesh(Ruka1Low, kArmFile, armScale, kMagenta);
    }

    // Every part is first placed in scene coordinates where it belongs on the unrotated body.
    Part(Golowa)->SetPosition(scene, x28, y28 + 10.0f, z28);
    Part(Bedro1)->SetPosition(scene, x28 + leg, y28, z28);
    Part(Bedro2)->SetPosition(scene, x28 - leg, y28, z28);
    Part(Noga2)->SetPosition(scene, x28 - leg, y28 - 6.0f, z28);
    Part(Noga1)->SetPosition(scene, x28 + leg, y28 - 6.0f, z28);
    Part(Plecho1)->SetPosition(scene, x28 - 5.0f, y28 + 10.0f, z28);
    Part(Plecho2)->SetPosition(scene, x28 + 5.0f, y28 + 10.0f, z28);
    // With armOffset 5 an arm's origin coincides with its shoulder's; another offset moves the arm
    // sideways but leaves the shoulder at 5.
    Part(Ruka1)->SetPosition(scene, x28 - arm, y28 + 10.0f, z28);
    Part(Ruka2)->SetPosition(scene, x28 + arm, y28 + 10.0f, z28);
    if (layout_.lowerArms) {
        Part(Ruka1Low)->SetPosition(scene, x28 - 5.0f, y28 + 23.0f, z28);
        Part(Ruka2Low)->SetPosition(scene, x28 + 5.0f, y28 + 23.0f, z28);
    }
    Part(Tors)->SetPosition(scene, x28, y28, z28);

    // Attaching keeps each part where it is; lifting the torso by 8 then lifts the attached
    // parts with it. The second arm segments are attached only after the lift, so they end up
    // 5 above their arms instead of 13.
    auto attach = [this] {
        Part(Tors)->AddChild(Part(Golowa));
        Part(Tors)->AddChild(Part(Bedro1));
        Part(Tors)->AddChild(Part(Bedro2));
        // Each lower leg hangs from its thigh and not from the torso, so turning a thigh in a
        // walking pose carries the lower leg along.
        Part(Bedro1)->AddChild(Part(Noga1));
        Part(Bedro2)->AddChild(Part(Noga2));
        Part(Tors)->AddChild(Part(Plecho1));
        Part(Tors)->AddChild(Part(Plecho2));
        Part(Plecho1)->AddChild(Part(Ruka1));
        Part(Plecho2)->AddChild(Part(Ruka2));
    };
    attach();
    // With y28 = 0 the torso goes from 0 to 8, and with it the head from 10 to 18, the thighs from
    // 0 to 8 and the lower legs from -6 to 2.
    Part(Tors)->SetPosition(scene, x28, y28 + 8.0f, z28);
    attach();  // the same parents again: nothing moves
    if (layout_.lowerArms) {
        Part(Ruka1)->AddChild(Part(Ruka1Low));
        Part(Ruka2)->AddChild(Part(Ruka2Low));
    }
    Part(Tors)->SetPosition(scene, x28, y28 + 8.0f, z28);

    for (const BodyPart part : {Tors, Bedro1, Bedro2, Plecho1, Plecho2}) Part(part)->SetColorRGB(1.0f, 1.0f, 1.0f);
}
