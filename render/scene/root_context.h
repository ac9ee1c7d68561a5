#pragma once
// RootContext: what the frames and mesh builders of one retained-mode root share with it, and
// keep while any of them lives: the frames that rotate (FrameRegistry), the parsed model files
// (ModelCache: every body's parts read their models once), the table of mesh contents that
// equal builders share (MeshStore: every body's head is one head), each model file's
// content as a fresh builder loading the file takes it, the numbering and the one copy of the
// frames' names (NameMask), which named picks the frames' changes may have touched
// (PickChanges), and the counter that stamps the frames' transforms and boxes. A
// frame takes children of its own root only, so these never meet another root's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "render/model/model_cache.h"
#include "render/scene/frame_registry.h"
#include "render/scene/mesh_data.h"
#include "render/scene/mesh_store.h"
#include "render/scene/name_mask.h"
#include "render/scene/pick_changes.h"

class Frame;

struct RootContext {
    FrameRegistry rotating;
    ModelCache models;
    MeshStore meshes;
    // By parsed file; kept as long as the file stays parsed, which is as long as the models.
    std::unordered_map<const XFileData*, std::shared_ptr<const MeshData>> fileContents;
    std::mutex sharing;  // held while a builder makes its content the shared one (from any thread)
    NameMask names;
    PickChanges pickChanges;
    // The last stamp given to a frame's world transform or box. Atomic: the gather fills the
    // world transforms of separate subtrees on several threads.
    std::atomic<std::uint64_t> stamps{0};
    // The frames that have a ChildIndex, which preparing shared picks prepares.
    std::mutex indexing;  // held while the list changes (boxes may be made on several threads)
    std::vector<const Frame*> indexedFrames;
};
