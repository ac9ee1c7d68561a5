#pragma once
// RootContext: what the frames and mesh builders of one retained-mode root share with it, and
// keep while any of them lives: the frames that rotate (FrameRegistry), the parsed model files
// (ModelCache: every body's parts read their models once), the table of mesh contents that
// equal builders share (MeshStore: every body's head is one head), and each model file's
// content as a fresh builder loading the file takes it.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "render/scene/frame_registry.h"
#include "render/scene/mesh_data.h"
#include "render/scene/mesh_store.h"
#include "render/scene/model_cache.h"

struct RootContext {
    FrameRegistry rotating;
    ModelCache models;
    MeshStore meshes;
    // By parsed file; kept as long as the file stays parsed, which is as long as the models.
    std::unordered_map<const XFileData*, std::shared_ptr<const MeshData>> fileContents;
    std::mutex sharing;  // held while a builder makes its content the shared one (from any thread)
};
