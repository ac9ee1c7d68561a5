#pragma once
// Items: the world's list of items, positions 1 to Count in order of creation. Removal closes
// the gap, so positions shift while every item keeps its ItemIndex, the handle callers hold;
// a search or lookup result of 0 or none means that no item qualifies. The list shares the
// items with EverCreated, which keeps every item ever made (removed ones too) for the dump.
// Positions are scene coordinates.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/scene/frame.h"
#include "render/scene/vector.h"
#include "world/item.h"

class Items {
public:
    // Re-seeds the shared random generator from the clock, then makes kolwo items with
    // ItemIndex 1..kolwo, each hanging at (x, 500, z), x and z whole numbers 0..999 drawn
    // after the item's own kind.
    void CreateItems(std::int32_t kolwo);
    // One falling step of every listed item, in list order.
    void Turn();
    // The ItemIndex of the lying item whose ScenePos is nearest to a (of two at the same
    // distance, the earlier in the list); 0 when no item lies.
    std::int32_t GetItemInDerNehe(const Vector& a);
    // As GetItemInDerNehe, among the lying items of kind b only.
    std::int32_t GetItemInDerNeheWas(const Vector& a, std::uint8_t b);
    // The frame of the listed item with ItemIndex a; none when no listed item has it.
    FramePtr GetFrame(std::int32_t a);
    // The listed item with ItemIndex a; none when no listed item has it.
    std::shared_ptr<Item> GetItem(std::int32_t a);
    // Takes the item with ItemIndex a out of the list (the item itself is not changed);
    // nothing happens when no listed item has it.
    void RemoveItem(std::int32_t a);
    std::int32_t Count() const { return static_cast<std::int32_t>(itemList_.size()); }

    const std::vector<std::shared_ptr<Item>>& EverCreated() const { return everCreated_; }

private:
    enum class KindFilter { Any, Only };
    std::int32_t Nearest(const Vector& a, KindFilter filter, std::uint8_t kind) const;
    std::vector<std::shared_ptr<Item>>::iterator Find(std::int32_t a);

    std::vector<std::shared_ptr<Item>> itemList_;
    std::vector<std::shared_ptr<Item>> everCreated_;
};
