#pragma once
// A fresh scene for every test (its own display and scene state, no display, no textures), or
// for every case of a table (FreshScene), and small hand-made pieces to put in it: a flat square of ground and a closed
// cube, so that ground queries need no model file.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/d3drmm.h"
#include "render/render_state.h"
#include "render/scene/frame.h"
#include "render/scene/root.h"
#include "render/scene/vector.h"
#include "spatial/functions.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_meshes.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { FreshScene(); }

    // Drops the states this test has made and makes fresh ones, as at its start.
    virtual void FreshScene() {
        DropStates();
        render_.emplace(RenderState::Choice{WALKER_BINARY_DIR, "", ""});
        D3dRMm::InitSceneOnly(false);
    }
    // The states a derived fixture makes on top of the scene go first.
    virtual void DropStates() { render_.reset(); }

    std::optional<RenderState> render_;
};

// A square of side 2 * half in the plane y (scene coordinates), centred on (cx, cz), facing
// up, in a new frame under SceneFrame named name. The frame's origin is the square's centre.
inline FramePtr AddFlatGround(float y, float half = 100.0f, float cx = 0.0f, float cz = 0.0f,
                              const std::string& name = "World") {
    auto& root = *D3dRMm::RetainedRoot();
    auto frame = root.CreateFrame(D3dRMm::SceneFrame());
    frame->SetName(name);
    frame->SetPosition(D3dRMm::SceneFrame(), cx, y, cz);
    frame->AddVisual(FloorMesh(root, half));
    return frame;
}

// A closed cube of side 2 * half centred on (x, y, z) in parent's coordinates, in a new,
// unnamed frame under parent.
inline FramePtr AddCube(const FramePtr& parent, float x, float y, float z, float half) {
    auto& root = *D3dRMm::RetainedRoot();
    auto mesh = CubeMesh(root, half);
    auto frame = root.CreateFrame(parent);
    frame->SetPosition(parent, x, y, z);
    frame->AddVisual(mesh);
    return frame;
}
