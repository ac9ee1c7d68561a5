/*
 * Finds candidates by hash and confirms them by full comparison, since different contents can
 * share a hash.
 */
#include "render/scene/mesh_store.h"

#include <algorithm>

std::shared_ptr<const MeshData> MeshStore::Share(std::unique_ptr<MeshData> data) {
    const std::uint64_t hash = data->Hash();
    const std::lock_guard lock(mutex_);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (auto known = it->second.lock(); known && known->SameContent(*data)) return known;
    }
    std::shared_ptr<const MeshData> shared(std::move(data));
    byHash_.emplace(hash, shared);
    if (byHash_.size() > sweepAt_) SweepExpired();
    return shared;
}

std::size_t MeshStore::LiveCount() {
    const std::lock_guard lock(mutex_);
    SweepExpired();
    return byHash_.size();
}

void MeshStore::SweepExpired() {
    std::erase_if(byHash_, [](const auto& entry) { return entry.second.expired(); });
    // Doubling the surviving count keeps sweeps rare: with 100 live entries the next insertion
    // sweep comes once the table exceeds 200.
    sweepAt_ = std::max<std::size_t>(64, 2 * byHash_.size());
}
