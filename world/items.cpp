/*
 * Keeps the world's items and finds them by nearness or by identity. Both searches go through
 * Nearest and return an ItemIndex, which GetItem, GetFrame and RemoveItem resolve through Find.
 */
#include "world/items.h"

#include <algorithm>

#include "render/d3drmm.h"
#include "spatial/functions.h"
#include "world/shared_random.h"
#include "world/world_state.h"

void Items::CreateItems(std::int32_t kolwo) {
    SharedRandom& random = WorldRandom();
    random.Randomize();
    for (std::int32_t i = 1; i <= kolwo; ++i) {
        // The constructor re-seeds the generator and draws the kind, so x and z continue that
        // item's own sequence.
        auto item = std::make_shared<Item>();
        itemList_.push_back(item);
        everCreated_.push_back(item);
        const auto x = static_cast<float>(random.Whole(1000));
        const auto z = static_cast<float>(random.Whole(1000));
        itemList_.back()->SetPos(D3dRMm::SceneFrame(), x, 500, z);
        itemList_.back()->ItemIndex = i;
    }
}

void Items::Turn() {
    const std::size_t count = itemList_.size();
    // The count is taken before the pass, so items appended meanwhile wait for the next one; the
    // second test keeps p in range if the list shrinks.
    for (std::size_t p = 0; p < count && p < itemList_.size(); ++p) itemList_[p]->Turn();
}

std::int32_t Items::Nearest(const Vector& a, KindFilter filter, std::uint8_t kind) const {
    bool first = true;
    double bestDistance = 0.0;
    const Item* best = nullptr;
    for (const auto& item : itemList_) {
        // Carried items have Liegen cleared and are passed over.
        if (!item->Liegen) continue;
        if (filter == KindFilter::Only && item->Was != kind) continue;
        Vector position;
        item->GetPos1(position);
        const double d = Functions::GetDistance(a, position);
        // The first candidate is taken whatever its distance; with distances 7, 5, 5 the second
        // item wins.
        if (first || d < bestDistance) {  // strict: of equally near items the earlier wins
            best = item.get();
            bestDistance = d;
            first = false;
        }
    }
    return best ? best->ItemIndex : 0;
}

std::int32_t Items::GetItemInDerNehe(const Vector& a) { return Nearest(a, KindFilter::Any, 0); }

std::int32_t Items::GetItemInDerNeheWas(const Vector& a, std::uint8_t b) { return Nearest(a, KindFilter::Only, b); }

std::vector<std::shared_ptr<Item>>::iterator Items::Find(std::int32_t a) {
    return std::find_if(itemList_.begin(), itemList_.end(), [a](const auto& item) { return item->ItemIndex == a; });
}

FramePtr Items::GetFrame(std::int32_t a) {
    const auto it = Find(a);
    return it == itemList_.end() ? nullptr : (*it)->GetFrame();
}

std::shared_ptr<Item> Items::GetItem(std::int32_t a) {
    const auto it = Find(a);
    return it == itemList_.end() ? nullptr : *it;
}

void Items::RemoveItem(std::int32_t a) {
    const auto it = Find(a);
    // Only this list's reference goes; everCreated_ still holds the item, so it stays alive.
    if (it != itemList_.end()) itemList_.erase(it);
}
