#pragma once
// BodyFrames: the frames of one articulated body and how they are built. It owns a
// reference to every part frame for the body's whole life (the scene graph owns the frames
// themselves); the mesh builders are held only by the frames that show them. Creation makes
// the frames as children of the scene frame, unplaced and without visuals, and names them;
// Build loads each part's mesh and links the parts into one hierarchy under the torso "Tors":
//   Tors (scene) -> Golowa, Bedro1 -> Noga1, Bedro2 -> Noga2, Plecho1 -> Ruka1 [-> Ruka1Low],
//                   Plecho2 -> Ruka2 [-> Ruka2Low]
// Leg 1 is on the torso's +x side, shoulder and arm 1 on its -x side; the body faces its own
// -z axis. The player's body and the non-player bodies differ only in their Layout.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/scene/frame.h"
#include "render/scene/vector.h"

// The body parts, in the order in which their frames are created.
enum class BodyPart : std::uint8_t {
    Noga1,
    Noga2,
    Golowa,
    Bedro1,
    Bedro2,
    Plecho1,
    Plecho2,
    Ruka1,
    Ruka2,
    Ruka1Low,
    Ruka2Low,
    Tors
};

class BodyFrames {
public:
    // What differs between kinds of body.
    struct Layout {
        bool lowerArms = true;                        // second arm segments Ruka1Low and Ruka2Low below the arms
        float legOffset = 3.0f;                       // thighs and lower legs stand this far to the sides of the torso
        float armOffset = 5.0f;                       // arms stand this far to the sides (the shoulders always 5)
        Vector armScale{0.1f, 0.17f, 0.1f};           // scale of every arm segment's mesh
        std::string torsoFile = "\\Objects\\tors.x";  // below the program folder
        bool nameTorsoMesh = false;                   // name the torso frame again and its mesh builder "Tors"
    };

    static constexpr std::size_t kPartCount = 12;

    // Creates the frames (ten, or twelve with lowerArms) under the scene frame and names every
    // one but the second arm segments. Needs the scene (D3dRMm::SceneFrame()) to exist.
    explicit BodyFrames(Layout layout);
    BodyFrames(const BodyFrames&) = delete;
    BodyFrames& operator=(const BodyFrames&) = delete;

    // Loads the part meshes and places and links the parts so that the torso's origin is at
    // (x28, y28 + 8, z28) in scene coordinates. Throws PlatformError when a model is missing
    // or bad.
    void Build(float x28, float y28, float z28);

    // The part's frame; asserts that this body has the part.
    const FramePtr& Part(BodyPart part) const;
    const FramePtr& Tors() const { return Part(BodyPart::Tors); }
    // Every part of this body in creation order, with its frame name (the second arm segments,
    // which have none, as "Ruka1Low" and "Ruka2Low").
    std::vector<std::pair<std::string, FramePtr>> NamedParts() const;

private:
    static std::size_t Index(BodyPart part) { return static_cast<std::size_t>(part); }
    // Creates a mesh builder, shows it on the part's frame, loads file into it (below the
    // program folder), scales and colours it; the head also gets its wrapped face texture.
    void LoadPartMesh(BodyPart part, const char* file, Vector scale, Vector colour);

    Layout layout_;
    std::array<FramePtr, kPartCount> parts_{};
};
