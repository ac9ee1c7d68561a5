#pragma once
// Item: one small coloured cube lying in the world, which bodies find, pick up, carry and (for
// food) eat. It owns its frame (a child of SceneFrame until a carrier re-parents it), its mesh
// and the mesh's six faces. Kinds (Was): 0 and 1 plain, 2 food (Food 0..99, cyan), 3 (Demage
// 0..99, green), 4 clothing (Warme 0..29); the others show six colours. ScenePos is where the
// searches believe the item is: the last place given relative to the frame named "Scene",
// lowered with each fall step. An item falls 2 units per tick until it is less than 3 above
// the ground found once below it, and then rests for good.

#include <array>
#include <cstdint>

#include "render/scene/face.h"
#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/vector.h"

class Item {
public:
    // Makes the frame and the cube at the SceneFrame origin and draws its kind (re-seeding the
    // shared random generator from the clock first).
    Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    std::int32_t ItemIndex = 0;  // identity in the world's list, 1..N; 0 is never an item
    bool Liegen = true;          // lies in the world and can be found; a carrier clears it
    std::uint8_t Defense = 0, Warme = 0, Netto = 0, Demage = 0, Price = 0, Was = 0, Food = 0;

    // The kinds (Was) that mean something; 0 and 1 are plain.
    static constexpr std::uint8_t kFood = 2;  // eaten by a body
    static constexpr std::uint8_t kDemage = 3;
    static constexpr std::uint8_t kClothing = 4;  // worn by a body

    // Places the frame at (x, y, z) in ref's coordinates. ScenePos follows only when ref is
    // the frame named "Scene" (a null ref means scene coordinates but names no frame).
    void SetPos(const FramePtr& ref, float x, float y, float z);
    // One falling step; does nothing once the item has come to rest.
    void Turn();
    FramePtr GetFrame() const { return itemFrame_; }
    // Writes ScenePos into a.
    void GetPos1(Vector& a) const { a = scenePos_; }
    // Removes the six faces and the mesh from the frame: nothing of the item is drawn or hit
    // any more. The frame stays where it is attached; detaching it is the caller's task.
    void Kill();

    bool Falling() const { return falling_; }
    std::int32_t GroundY() const { return groundY_; }
    Vector ScenePos() const { return scenePos_; }
    bool Killed() const { return killed_; }

private:
    void ChooseKind();
    void BuildCube();

    FramePtr itemFrame_;
    MeshBuilderPtr itemMesh_;
    std::array<FacePtr, 6> faces_;
    bool falling_ = true;
    bool heightKnown_ = false;
    std::int32_t groundY_ = 0;
    Vector curPos_{0.0f, 0.0f, 0.0f};
    Vector scenePos_{0.0f, 0.0f, 0.0f};
    bool killed_ = false;
};
