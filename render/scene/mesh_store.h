#pragma once
// MeshStore: a root's table of mesh contents that its builders share. A builder hands in
// the content it has made; when an equal one is already in use, it gets that one instead and
// its own is freed. The table holds its entries weakly: a content lives as long as a builder
// uses it. Safe from several threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "render/scene/mesh_data.h"

class MeshStore {
public:
    // The shared content equal to data: data itself when no equal content is in use.
    std::shared_ptr<const MeshData> Share(std::unique_ptr<MeshData> data);
    // The number of contents in use (for tests and measurements).
    std::size_t LiveCount();

private:
    void SweepExpired();

    std::mutex mutex_;
    std::unordered_multimap<std::uint64_t, std::weak_ptr<const MeshData>> byHash_;
    std::size_t sweepAt_ = 64;  // the table is swept of expired entries when it grows past this
};
