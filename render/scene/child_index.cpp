// The index behind ChildIndex: a uniform grid over the x-z plane of the parent, walked along
// the ray. The grid takes the new boxes of marked children just before the next query.
// Children whose boxes are very large (the terrain) are kept in a list of their own and offered
// to every query. Each cell also keeps the names its children's subtrees hold, so that a search
// for a name passes over cells that cannot hold it without looking at their children: a crowd
// piled into one cell costs a ground query nothing.
//
// A child with a small subtree (a body of a dozen parts) also keeps the box of each of its
// visuals in the parent's coordinates: a ray that meets the child's box but none of its visual
// boxes (a ray through the middle of a crowd, between its arms and legs) is not offered, and the
// child's frames and meshes are never entered. A search for any hit through a frame with many
// such children looks up their visual boxes in a VisualBoxTree instead, refitted as they move.
//
// A pile of bodies in one pose on one spot is mostly copies: children whose subtrees hold, bit for
// bit, the same transforms, names and geometry. A search that keeps only the nearest hit of a
// name, or any hit, passes over a child that is a copy of one it has met: it could find nothing
// nearer there. Children with the same box and names are compared once, and each notes the
// child it is a copy of until either of them changes.
//
// Shared queries change nothing in the index: what one query changes as it goes (the children
// it has looked at, its heap of candidates) is a Search of each thread's own. The journal notes,
// from its beginning on, each child that changes with the visual boxes it had before, and files
// those and the boxes it has when sealed by the x-y columns of their centres; while it is kept,
// a search for any hit looks up the unchanged children in the tree as the journal found it and
// the noted ones by the boxes they have now, so the tree is refitted once, after the journal.
//
// Children that come or go change the index from the first of them in the parent's list on:
// it keeps the entries before, and takes the children from there again. Those that came after
// the tree was built are offered one by one beside it until there are enough to build it again.
//
// ChildIndex clamps its cell numbers in floating point: a child reaching beyond about 1e9 goes
// to the list of large children, and a ray from that far out, or one that would cross more cells
// than there are children, is tested against every child.

#include "render/scene/child_index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/visual_box_tree.h"

namespace {
constexpr int kLargeCells = 16;  // a box more than this many cells across goes to the large list
// Cell numbers stay within +-kMaxCell (about 1e9 units each way), far inside int: a box reaching
// beyond goes to the large list, and a ray starting beyond is tested against every child.
constexpr int kMaxCell = 1 << 24;
constexpr float kCellSize = 64.0f;  // a cell's side, in the parent's units
constexpr float kMaxCoordinate = float(kMaxCell) * kCellSize;

// The cell that coordinate lies in, clamped in floating point before it becomes an int (NaN
// gives the lowest cell).
int CellOf(float coordinate) {
    const float cell = std::floor(coordinate / kCellSize);
    if (!(cell > float(-kMaxCell))) return -kMaxCell;
    if (cell > float(kMaxCell)) return kMaxCell;
    return int(cell);
}

bool WithinCells(float coordinate) { return std::abs(coordinate) < kMaxCoordinate; }

// The journal keeps its boxes by columns along z, each about a body wide and high: a ray along
// z then meets only the boxes of the bodies it may cross, not those of a crowd beside or above it.
constexpr float kJournalColumn = 16.0f;
int JournalColumnOf(float coordinate) {
    const float column = std::floor(coordinate / kJournalColumn);
    if (!(column > float(-kMaxCell))) return -kMaxCell;
    if (column > float(kMaxCell)) return kMaxCell;
    return int(column);
}
}  // namespace

class ChildIndex::Grid {
public:
    static constexpr std::size_t kMaxVisualBoxes = 16;   // a child with more visuals keeps only its box
    static constexpr std::size_t kUntreedChildren = 64;  // children offered one by one beside the tree, at least

    explicit Grid(const Frame& parent);

    void MarkDirty(const Frame* child);
    void ChildrenChangedFrom(std::size_t position);
    const Box& Bounds();
    void Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
               const std::function<void(const Frame&)>& visit, bool passCopies);
    void QueryUntil(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                    const std::function<bool(const Frame&)>& visit, bool passCopies);
    void Prepare();
    void QueryShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                     const std::function<void(const Frame&)>& visit, bool passCopies);
    void QueryUntilShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                          const std::function<bool(const Frame&)>& visit, bool passCopies);
    void BeginJournal();
    void EndJournal();
    bool ChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required);
    bool VisitChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required,
                           const std::function<bool(const Frame&)>& visit);
    bool Noted(const Frame* child) const;
    bool Journaling() const { return journaling_; }
    // VisitChangedAlong, by the boxes the children have now alone when nowOnly.
    bool VisitNoted(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required, bool nowOnly,
                    const std::function<bool(const Frame&)>& visit);
    // QueryUntil while the journal is kept and the tree is the one it began with.
    void QueryUntilJournaled(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                             const std::function<bool(const Frame&)>& visit, bool passCopies);

private:
    struct Entry {
        const Frame* child;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells covered; x1 < x0: none
        bool large = false;
        bool dirty = false;
        std::uint32_t changes = 0;  // how often the child has been taken again (in the padding)
    };
    // What a query reads of each child, by slot, kept apart from the entries so that a walk
    // through a crowded cell touches little memory.
    struct Hot {
        Box box;
        std::uint64_t names = 0;  // the child's SubtreeNames
    };
    struct Candidate {
        float enter;
        std::uint32_t order;  // in which it was found: equally near candidates come in this order
        const Frame* child;
        // The heap of candidates keeps the nearest on top.
        bool operator<(const Candidate& other) const {
            return enter > other.enter || (enter == other.enter && order > other.order);
        }
    };
    // What one query changes as it goes: the index's own for the game's thread, one per thread
    // for shared queries, which leave the index as it is.
    struct Search {
        std::vector<std::uint32_t> visited;  // by slot: the query that last looked at it
        std::uint32_t stamp = 0;
        std::vector<Candidate> candidates;  // a heap, nearest on top
        std::uint32_t order = 0;            // of the next candidate found
        // In a QueryUntil: its visit, and whether that has returned true.
        const std::function<bool(const Frame&)>* visitNow = nullptr;
        bool stopped = false;
        bool shared = false;  // reading only: a stale list of visual boxes counts as met
        // Whether a child that is a copy of one met before in the query is passed over, and
        // the children met, by their boxes: open addressing, a slot's entry in use while it
        // holds the query's stamp.
        bool passCopies = false;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> met;  // stamp, slot
        std::size_t metCount = 0;
    };
    // This thread's Search for shared queries of this index.
    Search& SharedSearch() const;
    // A child that changed while the journal is kept: its visual boxes (grown against rounding)
    // and a box around them, from before its change and from the last time it was sealed, and
    // the names of its subtree then and since.
    struct Boxes {
        std::vector<Box> parts;
        Box around;
    };
    struct JournalEntry {
        std::uint32_t slot;
        std::uint64_t names;
        Boxes before;
        Boxes now;
        bool sealed = false;
    };
    void Journal(std::uint32_t slot);
    // Takes the boxes the changed children have now and files them by their columns.
    void Seal();
    void File(std::uint32_t entry, const Box& around);
    static Boxes Grown(std::vector<Box> parts);
    // Takes the parent's children again from the first that came, went or moved along its list.
    void TakeChildren();
    // Gives the child the next slot, to be taken in at the next Flush.
    void Append(const Frame& child);
    void Flush();
    // The boxes of the visuals in child's subtree in the parent's coordinates, each grown a
    // little against rounding; empty when there are more than kMaxVisualBoxes.
    static void CollectVisualBoxes(const Frame& child, std::vector<Box>& boxes);
    // Whether the ray meets one of the visual boxes of slot (true when it keeps none). The boxes
    // of a child that moved are collected again here, when a ray first needs them.
    bool MeetsAVisualBox(const Search& search, std::uint32_t slot, const glm::vec3& origin,
                         const glm::vec3& inverseDir);
    // The tree over the visual boxes of the children in cells, brought up to date with those that
    // moved; false when there are too few children for one. Children that came after it was built
    // are not in it (slots from treedSlots_ on): a search offers those one by one, until there
    // are enough of them to pay for a new tree.
    bool UpdateBoxTree();
    // Offers each child in cells that came after the tree was built, but for those the journal
    // notes when notedToo is false, until a QueryUntil's visit stops.
    void OfferUntreed(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required,
                      bool notedToo);
    // Visits the child in slot, met at one of its boxes in the tree, unless the query has met it
    // (at stamp) or a copy of it; whether the visit stopped the query.
    bool VisitTreed(Search& search, std::uint32_t slot, std::uint32_t stamp,
                    const std::function<bool(const Frame&)>& visit);
    void BuildBoxTree();
    // The boxes slot has in the tree: its visual boxes, or its own box when it keeps none.
    const std::vector<Box>& TreeBoxes(std::uint32_t slot);
    // Whether the entry lies in cells: neither large nor of an empty box.
    static bool InCells(const Entry& entry) { return !entry.large && entry.x1 >= entry.x0; }
    // Offers each large child in turn, until a QueryUntil's visit stops.
    void OfferLarge(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required);
    // The stamp of a new query, which no slot has in search.visited.
    static std::uint32_t NextStamp(Search& search);
    void QueryWith(Search& search, const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                   const float& limit, const std::function<void(const Frame&)>& visit, bool passCopies);
    void QueryUntilWith(Search& search, bool tree, const glm::vec3& origin, const glm::vec3& dir,
                        std::uint64_t required, const float& limit, const std::function<bool(const Frame&)>& visit,
                        bool passCopies);
    void Place(std::uint32_t slot);
    void Unplace(std::uint32_t slot);
    static std::uint64_t Key(int x, int z) { return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z); }
    // Adds the child in slot to candidates_ (or visits it, in a QueryUntil) when the ray meets
    // its box and it may hold required.
    void Offer(Search& search, std::uint32_t slot, const glm::vec3& origin, const glm::vec3& inverseDir,
               std::uint64_t required);
    void VisitCell(Search& search, int x, int z, const glm::vec3& origin, const glm::vec3& inverseDir,
                   std::uint64_t required);
    // Offers the large children, then the children in the cells along the ray, calling
    // reached(t) once the ray has left a cell at t; stops where the ray leaves limit behind.
    void WalkAlongRay(Search& search, const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                      const float& limit, const std::function<void(float)>& reached);
    // Offers every child in cells, then calls reached with the largest t: for a ray the cells
    // cannot serve.
    void OfferAllInCells(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir, std::uint64_t required,
                         const std::function<void(float)>& reached);
    // The slab clip: the stretch [tEnter, tLeave] of the ray over the cells' extent in x and z
    // (y does not matter); false when the ray misses it.
    bool ClipToCells(const glm::vec3& origin, const glm::vec3& dir, float& tEnter, float& tLeave) const;
    // The grid stepper: visits the cells the ray's shadow on the x-z plane crosses from tEnter
    // to tLeave in order, calling reached(t) as the ray leaves each, until it leaves limit behind.
    void StepThroughCells(Search& search, const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& inverseDir,
                          float tEnter, float tLeave, std::uint64_t required, const float& limit,
                          const std::function<void(float)>& reached);

    struct Cell {
        std::vector<std::uint32_t> slots;
        // At least the names of the children in the cell: a cell keeps the names of children
        // that have left it until it is empty, which costs a search time, never a hit.
        std::uint64_t names = 0;
    };

    std::vector<Entry> entries_;
    std::vector<Hot> hot_;                       // by slot
    std::vector<std::vector<Box>> visualBoxes_;  // by slot: CollectVisualBoxes of the child
    std::vector<bool> visualBoxesStale_;         // by slot: not collected since the child moved
    // Copies: a child whose subtree holds, bit for bit, what another's does (SameContent) has
    // every hit at the very t of one of the other's, so a search that keeps the nearest hit of
    // a name, or any hit, finds nothing in it that the other did not give. Each child notes the
    // child it was last found a copy of, with that one's count of changes then: the note holds
    // while neither has been taken again since (a change of either drops or outdates it).
    struct CopyNote {
        std::uint32_t of;
        std::uint32_t changes;
    };
    std::vector<CopyNote> copyNotes_;  // by slot
    // The child slot is noted a copy of, while the note holds; else slot itself.
    std::uint32_t NotedCopyOf(std::uint32_t slot) const {
        const CopyNote& note = copyNotes_[slot];
        return note.of != kNoSlot && note.changes == entries_[note.of].changes ? note.of : slot;
    }
    // Whether slot is a copy of a child met before in the search's query; when it is not, it
    // counts as met from now on.
    bool CopyOfOneMet(Search& search, std::uint32_t slot);
    void GrowMet(Search& search) const;
    std::unordered_map<const Frame*, std::uint32_t> slots_;  // the slots from Frame::kNoIndexSlot on
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);
    // The child's slot, or kNoSlot when it is not one of the index's children.
    std::uint32_t SlotOf(const Frame* child) const;
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> dirty_;
    Search own_;        // the game thread's queries
    Box smallBounds_;   // union of the cells' extent, grown only
    Box allBounds_;     // union of every child's box, grown only
    std::uint64_t id_;  // tells this index's shared searches from another's, and from its children before
    const Frame& parent_;
    // The children from this position on in the parent's list are to be taken again.
    static constexpr std::size_t kAllKept = std::numeric_limits<std::size_t>::max();
    std::size_t keep_ = kAllKept;

    bool journaling_ = false;
    bool journalTree_ = false;  // the box tree was up to date when the journal began
    std::vector<JournalEntry> journal_;
    std::vector<std::int32_t> journalOf_;  // by slot: its entry, -1 for none
    std::vector<std::uint32_t> unsealed_;  // entries changed since they were last sealed
    // The entries by the x-y column of each box's centre they were filed with, and the largest
    // half size in x and in y of a box filed: a box the line x = X, y = Y meets has its centre
    // within that of the line.
    struct Filed {
        std::uint32_t entry;
        Box around;  // the box it was filed with, tested before the entry is looked at
    };
    std::unordered_map<std::uint64_t, std::vector<Filed>> journalColumns_;
    glm::vec2 journalReach_{0.0f};

    VisualBoxTree boxTree_;                 // made by the first QueryUntil that needs it
    bool boxTreeStale_ = true;              // children came, went or changed cells and list
    std::vector<std::uint32_t> treeDirty_;  // slots moved since the tree was brought up to date
    std::vector<Box> ownBox_;               // TreeBoxes of a child that keeps no visual boxes
    std::uint32_t treedSlots_ = 0;          // the slots the tree was built over
    std::size_t smallCount_ = 0;            // children in cells
};

std::atomic<std::uint64_t> gGridIds{0};

// A number no other index, nor this one before, has had.
std::uint64_t NewGridId() { return gGridIds.fetch_add(1, std::memory_order_relaxed) + 1; }

ChildIndex::Grid::Grid(const Frame& parent) : id_(NewGridId()), parent_(parent) {
    const std::size_t count = parent.Children().size();
    entries_.reserve(count);
    hot_.reserve(count);
    visualBoxes_.reserve(count);
    copyNotes_.reserve(count);
    own_.visited.reserve(count);
    journalOf_.reserve(count);
    for (const auto& child : parent.Children()) Append(*child);
}

void ChildIndex::Grid::Append(const Frame& child) {
    const auto slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&child, 0, 0, -1, -1, false, true, 0});
    hot_.emplace_back();
    visualBoxes_.emplace_back();
    visualBoxesStale_.push_back(true);
    copyNotes_.push_back({kNoSlot, 0});
    own_.visited.push_back(0);
    journalOf_.push_back(-1);
    // A child's own note of its slot holds while it is this index's child in that slot (a child
    // that leaves the parent, or moves along its list, is taken again): only the slots too large
    // for the note are looked up.
    if (slot < Frame::kNoIndexSlot) {
        child.indexSlot_ = std::uint16_t(slot);
    } else {
        child.indexSlot_ = Frame::kNoIndexSlot;
        slots_.emplace(&child, slot);
    }
    dirty_.push_back(slot);
}

void ChildIndex::Grid::ChildrenChangedFrom(std::size_t position) {
    // The journal tells of the children the index had when it began.
    EndJournal();
    keep_ = std::min(keep_, position);
}

void ChildIndex::Grid::TakeChildren() {
    if (keep_ == kAllKept) return;
    const auto keep = std::uint32_t(std::min(keep_, entries_.size()));
    keep_ = kAllKept;
    // The children from keep on leave the index (a child that came and went since, or a frame
    // made again where one was, may have its slot: none is asked anything here).
    for (std::uint32_t slot = keep; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (InCells(entry)) {
            --smallCount_;
            if (slot < treedSlots_) boxTreeStale_ = true;
        }
        Unplace(slot);
    }
    auto left = [keep](std::uint32_t slot) { return slot >= keep; };
    std::erase_if(dirty_, left);
    std::erase_if(treeDirty_, left);
    std::erase_if(slots_, [keep](const auto& slot) { return slot.second >= keep; });
    for (std::uint32_t slot = 0; slot < keep; ++slot) {
        if (copyNotes_[slot].of != kNoSlot && copyNotes_[slot].of >= keep) copyNotes_[slot].of = kNoSlot;
    }
    entries_.resize(keep, Entry{nullptr});
    hot_.resize(keep);
    visualBoxes_.resize(keep);
    visualBoxesStale_.resize(keep);
    copyNotes_.resize(keep);
    own_.visited.resize(keep);
    journalOf_.resize(keep);
    treedSlots_ = std::min(treedSlots_, keep);
    // Shared searches of the children before are of no use now.
    id_ = NewGridId();
    const auto children = parent_.Children();
    for (std::size_t position = keep; position < children.size(); ++position) Append(*children[position]);
}

std::uint32_t ChildIndex::Grid::SlotOf(const Frame* child) const {
    // The frame's own note of its slot, when it is this index's: a crowd's every move asks.
    const std::uint32_t hint = child->indexSlot_;
    if (hint < entries_.size() && entries_[hint].child == child) return hint;
    const auto it = slots_.find(child);
    return it == slots_.end() ? kNoSlot : it->second;
}

void ChildIndex::Grid::MarkDirty(const Frame* child) {
    const std::uint32_t slot = SlotOf(child);
    if (slot == kNoSlot) return;
    Entry& entry = entries_[slot];
    if (!entry.dirty) {
        entry.dirty = true;
        dirty_.push_back(slot);
    }
    if (journaling_) Journal(slot);
}

void ChildIndex::Grid::Flush() {
    TakeChildren();
    for (const std::uint32_t slot : dirty_) {
        Entry& entry = entries_[slot];
        entry.dirty = false;
        const Box box = entry.child->ParentSpaceBounds();
        const std::uint64_t names = entry.child->SubtreeNames();
        const bool namesAdded = (names & ~hot_[slot].names) != 0;
        hot_[slot] = {box, names};
        visualBoxesStale_[slot] = true;
        ++entry.changes;
        copyNotes_[slot].of = kNoSlot;
        allBounds_.Add(box);
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool large = false;
        if (!box.Empty()) {
            x0 = CellOf(box.min.x);
            z0 = CellOf(box.min.z);
            x1 = CellOf(box.max.x);
            z1 = CellOf(box.max.z);
            large = !WithinCells(box.min.x) || !WithinCells(box.max.x) || !WithinCells(box.min.z) ||
                    !WithinCells(box.max.z) || x1 - x0 > kLargeCells || z1 - z0 > kLargeCells;
        }
        const bool treed = slot < treedSlots_;
        if (!boxTree_.Empty() && treed) treeDirty_.push_back(slot);
        const bool inCells = !large && x1 >= x0;
        if (inCells != InCells(entry)) {
            if (treed) boxTreeStale_ = true;  // it comes into the tree or leaves it
            smallCount_ = inCells ? smallCount_ + 1 : smallCount_ - 1;
        }
        if (large == entry.large && x0 == entry.x0 && z0 == entry.z0 && x1 == entry.x1 && z1 == entry.z1) {
            if (namesAdded && !large) {
                for (int x = x0; x <= x1; ++x) {
                    for (int z = z0; z <= z1; ++z) cells_[Key(x, z)].names |= names;
                }
            }
            continue;
        }
        Unplace(slot);
        entry.x0 = x0;
        entry.z0 = z0;
        entry.x1 = x1;
        entry.z1 = z1;
        entry.large = large;
        Place(slot);
    }
    dirty_.clear();
}

const Box& ChildIndex::Grid::Bounds() {
    Flush();
    return allBounds_;
}

void ChildIndex::Grid::Unplace(std::uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.large) {
        large_.erase(std::find(large_.begin(), large_.end(), slot));
        return;
    }
    for (int x = entry.x0; x <= entry.x1; ++x) {
        for (int z = entry.z0; z <= entry.z1; ++z) {
            const auto it = cells_.find(Key(x, z));
            auto& slots = it->second.slots;
            slots.erase(std::find(slots.begin(), slots.end(), slot));
            if (slots.empty()) cells_.erase(it);
        }
    }
}

void ChildIndex::Grid::Place(std::uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.large) {
        large_.push_back(slot);
        return;
    }
    if (entry.x1 < entry.x0) return;
    for (int x = entry.x0; x <= entry.x1; ++x) {
        for (int z = entry.z0; z <= entry.z1; ++z) {
            Cell& cell = cells_[Key(x, z)];
            cell.slots.push_back(slot);
            cell.names |= hot_[slot].names;
        }
    }
    smallBounds_.Add(glm::vec3(float(entry.x0) * kCellSize, 0.0f, float(entry.z0) * kCellSize));
    smallBounds_.Add(glm::vec3(float(entry.x1 + 1) * kCellSize, 0.0f, float(entry.z1 + 1) * kCellSize));
}

void ChildIndex::Grid::CollectVisualBoxes(const Frame& child, std::vector<Box>& boxes) {
    boxes.clear();
    bool tooMany = false;
    auto collect = [&](auto& self, const Frame& frame, const glm::mat4& toParent) -> void {
        for (const auto& visual : frame.Visuals()) {
            if (boxes.size() == kMaxVisualBoxes) {
                tooMany = true;
                return;
            }
            Box box = visual->Geometry().box.Transformed(toParent);
            if (box.Empty()) continue;
            // The picker brings the ray down into the mesh instead of the box up: a margin far
            // above the rounding of either keeps every triangle the ray can hit inside.
            const glm::vec3 size = glm::max(glm::abs(box.min), glm::abs(box.max));
            const float margin = 1e-4f * std::max({size.x, size.y, size.z, 1.0f});
            box.min -= margin;
            box.max += margin;
            boxes.push_back(box);
        }
        for (const auto& grandchild : frame.Children()) {
            if (tooMany) return;
            self(self, *grandchild, toParent * grandchild->LocalMatrix());
        }
    };
    collect(collect, child, child.LocalMatrix());
    if (tooMany) boxes.clear();
    // Kept for every body of a crowd and collected again each time it moves: exactly as many
    // as it has, which a body's next collection fills without growing.
    boxes.shrink_to_fit();
}

bool ChildIndex::Grid::MeetsAVisualBox(const Search& search, std::uint32_t slot, const glm::vec3& origin,
                                       const glm::vec3& inverseDir) {
    if (visualBoxesStale_[slot]) {
        if (search.shared) return true;  // the child is visited, and its own faces decide
        CollectVisualBoxes(*entries_[slot].child, visualBoxes_[slot]);
        visualBoxesStale_[slot] = false;
    }
    const std::vector<Box>& boxes = visualBoxes_[slot];
    if (boxes.empty()) return true;
    float enter = 0.0f;
    float leave = 0.0f;
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) {
        return box.Intersect(origin, inverseDir, 0.0f, std::numeric_limits<float>::max(), enter, leave);
    });
}

void ChildIndex::Grid::Offer(Search& search, std::uint32_t slot, const glm::vec3& origin, const glm::vec3& inverseDir,
                             std::uint64_t required) {
    const Hot& hot = hot_[slot];
    if (required != 0 && (hot.names & required) == 0) return;
    // The child's box is up to date here: a ray that misses it is not offered at all.
    float enter = 0.0f;
    float leave = 0.0f;
    // Offered in the order of the child's own box, so that the children visited are visited
    // as they would be without the visual boxes' test, which only leaves out children without a hit.
    if (!hot.box.Intersect(origin, inverseDir, 0.0f, std::numeric_limits<float>::max(), enter, leave)) return;
    // A copy of a child met before meets the ray at the same t and holds no better hit; its
    // visual boxes are the other's, so it would fare as the other did with them.
    if (search.passCopies && CopyOfOneMet(search, slot)) return;
    if (MeetsAVisualBox(search, slot, origin, inverseDir)) {
        if (search.visitNow != nullptr) {
            search.stopped = (*search.visitNow)(*entries_[slot].child);
            return;
        }
        search.candidates.push_back({enter, search.order++, entries_[slot].child});
        std::push_heap(search.candidates.begin(), search.candidates.end());
    }
}

void ChildIndex::Grid::VisitCell(Search& search, int x, int z, const glm::vec3& origin, const glm::vec3& inverseDir,
                                 std::uint64_t required) {
    const auto it = cells_.find(Key(x, z));
    if (it == cells_.end()) return;
    if (required != 0 && (it->second.names & required) == 0) return;
    for (const std::uint32_t slot : it->second.slots) {
        if (search.visited[slot] == search.stamp) continue;  // a child over several cells is offered once
        search.visited[slot] = search.stamp;
        Offer(search, slot, origin, inverseDir, required);
        if (search.stopped) return;
    }
}

bool ChildIndex::Grid::VisitTreed(Search& search, std::uint32_t slot, std::uint32_t stamp,
                                  const std::function<bool(const Frame&)>& visit) {
    if (search.visited[slot] == stamp) return false;
    search.visited[slot] = stamp;
    if (search.passCopies && CopyOfOneMet(search, slot)) return false;  // no hit where the other had none
    search.stopped = visit(*entries_[slot].child);
    return search.stopped;
}

void ChildIndex::Grid::OfferUntreed(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir,
                                    std::uint64_t required, bool notedToo) {
    for (std::uint32_t slot = treedSlots_; slot < entries_.size(); ++slot) {
        if (!InCells(entries_[slot]) || (!notedToo && journalOf_[slot] >= 0)) continue;
        Offer(search, slot, origin, inverseDir, required);
        if (search.stopped) return;
    }
}

void ChildIndex::Grid::OfferLarge(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir,
                                  std::uint64_t required) {
    for (const std::uint32_t slot : large_) {
        Offer(search, slot, origin, inverseDir, required);
        if (search.stopped) return;
    }
}

std::uint32_t ChildIndex::Grid::NextStamp(Search& search) {
    if (++search.stamp == 0) {  // the stamps wrapped round: forget the old ones
        std::fill(search.visited.begin(), search.visited.end(), 0u);
        for (auto& entry : search.met) entry.first = 0;
        search.stamp = 1;
    }
    search.metCount = 0;
    return search.stamp;
}

void ChildIndex::Grid::WalkAlongRay(Search& search, const glm::vec3& origin, const glm::vec3& dir,
                                    std::uint64_t required, const float& limit,
                                    const std::function<void(float)>& reached) {
    NextStamp(search);
    search.order = 0;
    const glm::vec3 inverseDir = 1.0f / dir;
    OfferLarge(search, origin, inverseDir, required);
    if (search.stopped || smallBounds_.Empty()) return;
    // From far out the walk over the cells cannot be sure to start in the right one.
    if (!WithinCells(origin.x) || !WithinCells(origin.z) || !std::isfinite(dir.x) || !std::isfinite(dir.z)) {
        OfferAllInCells(search, origin, inverseDir, required, reached);
        return;
    }
    float tEnter = 0.0f;
    float tLeave = std::numeric_limits<float>::max();
    if (!ClipToCells(origin, dir, tEnter, tLeave)) return;
    // A walk over more cells than there are children costs more than testing every child.
    const double cellsCrossed =
        (double(tLeave) - double(tEnter)) * (std::abs(double(dir.x)) + std::abs(double(dir.z))) / kCellSize;
    if (!(cellsCrossed <= 4.0 * double(entries_.size()) + 16.0)) {
        OfferAllInCells(search, origin, inverseDir, required, reached);
        return;
    }
    StepThroughCells(search, origin, dir, inverseDir, tEnter, tLeave, required, limit, reached);
}

void ChildIndex::Grid::OfferAllInCells(Search& search, const glm::vec3& origin, const glm::vec3& inverseDir,
                                       std::uint64_t required, const std::function<void(float)>& reached) {
    for (std::uint32_t slot = 0; slot < entries_.size() && !search.stopped; ++slot) {
        if (!entries_[slot].large) Offer(search, slot, origin, inverseDir, required);
    }
    reached(std::numeric_limits<float>::max());
}

bool ChildIndex::Grid::ClipToCells(const glm::vec3& origin, const glm::vec3& dir, float& tEnter, float& tLeave) const {
    for (const int axis : {0, 2}) {
        if (dir[axis] == 0.0f) {
            if (origin[axis] < smallBounds_.min[axis] || origin[axis] > smallBounds_.max[axis]) return false;
            continue;
        }
        float near = (smallBounds_.min[axis] - origin[axis]) / dir[axis];
        float far = (smallBounds_.max[axis] - origin[axis]) / dir[axis];
        if (near > far) std::swap(near, far);
        tEnter = std::max(tEnter, near);
        tLeave = std::min(tLeave, far);
    }
    return tEnter <= tLeave;
}

void ChildIndex::Grid::StepThroughCells(Search& search, const glm::vec3& origin, const glm::vec3& dir,
                                        const glm::vec3& inverseDir, float tEnter, float tLeave, std::uint64_t required,
                                        const float& limit, const std::function<void(float)>& reached) {
    const float startX = origin.x + dir.x * tEnter;
    const float startZ = origin.z + dir.z * tEnter;
    int x = CellOf(startX);
    int z = CellOf(startZ);
    const int stepX = dir.x > 0 ? 1 : (dir.x < 0 ? -1 : 0);
    const int stepZ = dir.z > 0 ? 1 : (dir.z < 0 ? -1 : 0);
    const float inf = std::numeric_limits<float>::max();
    auto nextBoundary = [](int cell, int step, float start, float d) {
        if (step == 0) return std::numeric_limits<float>::max();
        const float boundary = float(step > 0 ? cell + 1 : cell) * kCellSize;
        return (boundary - start) / d;
    };
    float tMaxX = stepX != 0 ? tEnter + nextBoundary(x, stepX, startX, dir.x) : inf;
    float tMaxZ = stepZ != 0 ? tEnter + nextBoundary(z, stepZ, startZ, dir.z) : inf;
    const float tDeltaX = stepX != 0 ? kCellSize / std::abs(dir.x) : inf;
    const float tDeltaZ = stepZ != 0 ? kCellSize / std::abs(dir.z) : inf;
    const int maxSteps = 4 * (int((smallBounds_.max.x - smallBounds_.min.x) / kCellSize) +
                              int((smallBounds_.max.z - smallBounds_.min.z) / kCellSize)) +
                         8;
    for (int steps = 0; steps < maxSteps; ++steps) {
        VisitCell(search, x, z, origin, inverseDir, required);
        if (search.stopped) return;
        const float leaves = std::min(tMaxX, tMaxZ);
        reached(leaves);
        if (tMaxX > tLeave && tMaxZ > tLeave) break;
        // Beyond limit nothing counts; the margin covers the rounding of the walk's steps.
        if (leaves > limit + 1e-4f * std::max(1.0f, std::abs(limit))) break;
        if (tMaxX < tMaxZ) {
            x += stepX;
            tMaxX += tDeltaX;
        } else {
            z += stepZ;
            tMaxZ += tDeltaZ;
        }
    }
}

void ChildIndex::Grid::Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                             const std::function<void(const Frame&)>& visit, bool passCopies) {
    Flush();
    QueryWith(own_, origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::Grid::QueryWith(Search& search, const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                 const float& limit, const std::function<void(const Frame&)>& visit, bool passCopies) {
    search.candidates.clear();
    search.passCopies = passCopies;
    // Every child whose box the ray enters before t is among the candidates once the ray has
    // left the cells up to t, so those are visited then, from the heap, nearest first.
    auto visitUpTo = [&](float t) {
        auto& candidates = search.candidates;
        while (!candidates.empty() && candidates.front().enter <= std::min(t, limit)) {
            std::pop_heap(candidates.begin(), candidates.end());
            const Frame* child = candidates.back().child;
            candidates.pop_back();
            visit(*child);
        }
    };
    WalkAlongRay(search, origin, dir, required, limit, visitUpTo);
    visitUpTo(limit);
    search.passCopies = false;
}

void ChildIndex::Grid::QueryUntil(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                  const float& limit, const std::function<bool(const Frame&)>& visit, bool passCopies) {
    Flush();
    if (journaling_ && journalTree_ && !boxTreeStale_) {
        QueryUntilJournaled(origin, dir, required, limit, visit, passCopies);
        return;
    }
    const bool tree = UpdateBoxTree();
    QueryUntilWith(own_, tree, origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::Grid::QueryUntilJournaled(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                           const float& limit, const std::function<bool(const Frame&)>& visit,
                                           bool passCopies) {
    // The tree holds every child as the journal found it: those unchanged since are looked up in
    // it as they stand, those noted in the journal by the boxes they have now, so the tree
    // needs no refit until the journal ends.
    Search& search = own_;
    search.visitNow = &visit;
    search.stopped = false;
    search.passCopies = passCopies;
    const std::uint32_t stamp = NextStamp(search);
    const glm::vec3 inverseDir = 1.0f / dir;
    OfferLarge(search, origin, inverseDir, required);
    if (!search.stopped) {
        boxTree_.Query(origin, inverseDir, required, limit, [&](std::uint32_t slot) {
            return journalOf_[slot] < 0 && VisitTreed(search, slot, stamp, visit);
        });
    }
    if (!search.stopped) OfferUntreed(search, origin, inverseDir, required, false);
    if (!search.stopped) {
        VisitNoted(origin, dir, limit, required, true, [&](const Frame& child) {
            if (InCells(entries_[SlotOf(&child)])) return visit(child);
            return false;  // a large child was offered above
        });
    }
    search.visitNow = nullptr;
    search.stopped = false;
    search.passCopies = false;
}

void ChildIndex::Grid::QueryUntilWith(Search& search, bool tree, const glm::vec3& origin, const glm::vec3& dir,
                                      std::uint64_t required, const float& limit,
                                      const std::function<bool(const Frame&)>& visit, bool passCopies) {
    search.visitNow = &visit;
    search.stopped = false;
    search.passCopies = passCopies;
    if (!tree) {
        WalkAlongRay(search, origin, dir, required, limit, [](float) {});
    } else {
        const std::uint32_t stamp = NextStamp(search);
        const glm::vec3 inverseDir = 1.0f / dir;
        OfferLarge(search, origin, inverseDir, required);
        // A child is visited once, at the first of its visual boxes the ray meets: where the
        // ray meets none, no face of the child can be hit.
        if (!search.stopped) {
            boxTree_.Query(origin, inverseDir, required, limit,
                           [&](std::uint32_t slot) { return VisitTreed(search, slot, stamp, visit); });
        }
        if (!search.stopped) OfferUntreed(search, origin, inverseDir, required, true);
    }
    search.visitNow = nullptr;
    search.stopped = false;
    search.passCopies = false;
}

// ---- copies ----------------------------------------------------------------------------------

namespace {

// Whether a and b hold the same, bit for bit, as a pick reads them: the local transform, the
// name, the visuals' geometry (builders of equal content share one) in order, and children that
// do in turn, in order.
bool SameContent(const Frame& a, const Frame& b) {
    if (&a == &b) return true;
    if (std::memcmp(&a.LocalMatrix(), &b.LocalMatrix(), sizeof(glm::mat4)) != 0 || a.GetName() != b.GetName()) {
        return false;
    }
    const auto visualsA = a.Visuals();
    const auto visualsB = b.Visuals();
    const auto childrenA = a.Children();
    const auto childrenB = b.Children();
    if (visualsA.size() != visualsB.size() || childrenA.size() != childrenB.size()) return false;
    for (std::size_t i = 0; i < visualsA.size(); ++i) {
        if (visualsA[i] != visualsB[i] && &visualsA[i]->Geometry() != &visualsB[i]->Geometry()) return false;
    }
    for (std::size_t i = 0; i < childrenA.size(); ++i) {
        if (!SameContent(*childrenA[i], *childrenB[i])) return false;
    }
    return true;
}

std::size_t HashOf(const Box& box, std::uint64_t names) {
    std::uint32_t words[sizeof(Box) / sizeof(std::uint32_t)];
    std::memcpy(words, &box, sizeof(words));
    std::uint64_t hash = names * 0x9E3779B97F4A7C15ull;
    for (const std::uint32_t word : words) hash = (hash ^ word) * 0x100000001B3ull;
    return std::size_t(hash ^ (hash >> 29));
}

}  // namespace

bool ChildIndex::Grid::CopyOfOneMet(Search& search, std::uint32_t slot) {
    if ((search.metCount + 1) * 2 > search.met.size()) GrowMet(search);
    const Hot& hot = hot_[slot];
    const std::size_t mask = search.met.size() - 1;
    // A copy has the other's box and names: only those met with them are asked.
    for (std::size_t i = HashOf(hot.box, hot.names) & mask;; i = (i + 1) & mask) {
        auto& [stamp, met] = search.met[i];
        if (stamp != search.stamp) {
            stamp = search.stamp;
            met = slot;
            ++search.metCount;
            return false;
        }
        if (hot_[met].names != hot.names || !hot_[met].box.SameBits(hot.box)) continue;
        // Copies of one child are noted as copies of the same one, whichever of them a ray
        // meets first: rays from elsewhere meet a pile's copies in another order.
        const std::uint32_t of = NotedCopyOf(met);
        if (NotedCopyOf(slot) == of) return true;
        if (SameContent(*entries_[of].child, *entries_[slot].child)) {
            if (!search.shared) copyNotes_[slot] = {of, entries_[of].changes};  // a shared query changes nothing
            return true;
        }
    }
}

void ChildIndex::Grid::GrowMet(Search& search) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> old(std::max<std::size_t>(64, search.met.size() * 2));
    old.swap(search.met);
    const std::size_t mask = search.met.size() - 1;
    for (const auto& entry : old) {
        if (entry.first != search.stamp) continue;
        const Hot& hot = hot_[entry.second];
        std::size_t i = HashOf(hot.box, hot.names) & mask;
        while (search.met[i].first == search.stamp) i = (i + 1) & mask;
        search.met[i] = entry;
    }
}

// ---- shared queries --------------------------------------------------------------------------

ChildIndex::Grid::Search& ChildIndex::Grid::SharedSearch() const {
    struct Held {
        std::uint64_t grid = 0;
        Search search;
    };
    thread_local Held held;
    if (held.grid != id_ || held.search.visited.size() != entries_.size()) {
        held.grid = id_;
        held.search.visited.assign(entries_.size(), 0u);
        held.search.met.clear();  // its stamps and slots were another index's
        held.search.metCount = 0;
        held.search.stamp = 0;
        held.search.shared = true;
    }
    return held.search;
}

void ChildIndex::Grid::Prepare() {
    Flush();
    UpdateBoxTree();
}

void ChildIndex::Grid::QueryShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                   const float& limit, const std::function<void(const Frame&)>& visit,
                                   bool passCopies) {
    if (keep_ != kAllKept || !dirty_.empty()) {
        throw std::logic_error("ChildIndex: a shared query of an index not prepared since a change");
    }
    QueryWith(SharedSearch(), origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::Grid::QueryUntilShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                        const float& limit, const std::function<bool(const Frame&)>& visit,
                                        bool passCopies) {
    const bool tree = smallCount_ >= kTreeChildren;
    if (keep_ != kAllKept || !dirty_.empty() || !treeDirty_.empty() || (tree && (boxTreeStale_ || boxTree_.Empty()))) {
        throw std::logic_error("ChildIndex: a shared query of an index not prepared since a change");
    }
    QueryUntilWith(SharedSearch(), tree, origin, dir, required, limit, visit, passCopies);
}

// ---- the journal -----------------------------------------------------------------------------

void ChildIndex::Grid::BeginJournal() {
    EndJournal();
    TakeChildren();
    journaling_ = true;
    journalTree_ =
        smallCount_ >= kTreeChildren && !boxTree_.Empty() && !boxTreeStale_ && dirty_.empty() && treeDirty_.empty();
}

void ChildIndex::Grid::EndJournal() {
    journaling_ = false;
    for (const JournalEntry& entry : journal_) journalOf_[entry.slot] = -1;
    journal_.clear();
    unsealed_.clear();
    journalColumns_.clear();
    journalReach_ = glm::vec2(0.0f);
}

ChildIndex::Grid::Boxes ChildIndex::Grid::Grown(std::vector<Box> parts) {
    Boxes boxes{std::move(parts), Box{}};
    for (Box& box : boxes.parts) {
        if (box.Empty()) continue;
        // Far wider than the rounding of a pick's box tests: a face a ray can hit lies inside.
        const glm::vec3 size = glm::max(glm::abs(box.min), glm::abs(box.max));
        const float margin = 1e-3f * std::max({size.x, size.y, size.z, 1.0f});
        box.min -= margin;
        box.max += margin;
        boxes.around.Add(box);
    }
    return boxes;
}

void ChildIndex::Grid::Journal(std::uint32_t slot) {
    const std::int32_t known = journalOf_[slot];
    if (known >= 0) {
        JournalEntry& entry = journal_[std::size_t(known)];
        if (entry.sealed) {
            entry.sealed = false;
            unsealed_.push_back(std::uint32_t(known));
        }
        return;
    }
    // Not marked since the journal began, so neither its box nor its visual boxes have been
    // taken again: they are those it had then.
    const bool own = visualBoxesStale_[slot] || visualBoxes_[slot].empty();
    JournalEntry entry{slot, hot_[slot].names, Grown(own ? std::vector<Box>{hot_[slot].box} : visualBoxes_[slot]), {}};
    const auto index = std::uint32_t(journal_.size());
    journalOf_[slot] = std::int32_t(index);
    unsealed_.push_back(index);
    journal_.push_back(std::move(entry));
    File(index, journal_.back().before.around);
}

void ChildIndex::Grid::File(std::uint32_t entry, const Box& around) {
    if (around.Empty()) return;
    const glm::vec3 centre = (around.min + around.max) * 0.5f;
    const glm::vec3 half = (around.max - around.min) * 0.5f;
    journalReach_ = glm::max(journalReach_, glm::vec2(half.x, half.y));
    journalColumns_[Key(JournalColumnOf(centre.x), JournalColumnOf(centre.y))].push_back({entry, around});
}

void ChildIndex::Grid::Seal() {
    std::vector<Box> now;
    for (const std::uint32_t index : unsealed_) {
        JournalEntry& entry = journal_[index];
        if (entry.sealed) continue;
        const Frame& child = *entries_[entry.slot].child;
        // Taking the box again makes the next change below the child mark it once more.
        const Box& own = child.ParentSpaceBounds();
        entry.names |= child.SubtreeNames();
        CollectVisualBoxes(child, now);
        if (now.empty()) now.assign(1, own);
        entry.now = Grown(now);
        File(index, entry.now.around);
        entry.sealed = true;
    }
    unsealed_.clear();
}

bool ChildIndex::Grid::ChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit,
                                    std::uint64_t required) {
    return VisitChangedAlong(origin, dir, limit, required, [](const Frame&) { return true; }) || !journaling_;
}

bool ChildIndex::Grid::Noted(const Frame* child) const {
    if (!journaling_) return true;
    const std::uint32_t slot = SlotOf(child);
    return slot == kNoSlot || journalOf_[slot] >= 0;
}

bool ChildIndex::Grid::VisitChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit,
                                         std::uint64_t required, const std::function<bool(const Frame&)>& visit) {
    return VisitNoted(origin, dir, limit, required, false, visit);
}

bool ChildIndex::Grid::VisitNoted(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required,
                                  bool nowOnly, const std::function<bool(const Frame&)>& visit) {
    if (!journaling_ || journal_.empty()) return false;
    Seal();
    const glm::vec3 inverseDir = 1.0f / dir;
    const float reach = limit == std::numeric_limits<float>::max() ? limit : limit + 1e-3f * std::max(1.0f, limit);
    auto meets = [&](const Boxes& boxes) {
        float enter = 0.0f;
        float leave = 0.0f;
        auto met = [&](const Box& box) { return box.Intersect(origin, inverseDir, 0.0f, reach, enter, leave); };
        return met(boxes.around) && std::any_of(boxes.parts.begin(), boxes.parts.end(), met);
    };
    // Each entry is offered once.
    const std::uint32_t stamp = NextStamp(own_);
    auto offer = [&](std::uint32_t index) {
        const JournalEntry& entry = journal_[index];
        if (own_.visited[entry.slot] == stamp) return false;
        own_.visited[entry.slot] = stamp;
        if (required != 0 && (entry.names & required) == 0) return false;
        if (!meets(entry.now) && (nowOnly || !meets(entry.before))) return false;
        return visit(*entries_[entry.slot].child);
    };
    // A ray along z asks the columns round its line; any other, every entry.
    const bool alongZ = dir.x == 0.0f && dir.y == 0.0f && WithinCells(origin.x) && WithinCells(origin.y);
    if (!alongZ) {
        for (std::uint32_t index = 0; index < journal_.size(); ++index) {
            if (offer(index)) return true;
        }
        return false;
    }
    const int x0 = JournalColumnOf(origin.x - journalReach_.x), x1 = JournalColumnOf(origin.x + journalReach_.x);
    const int y0 = JournalColumnOf(origin.y - journalReach_.y), y1 = JournalColumnOf(origin.y + journalReach_.y);
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > double(journal_.size())) {  // more columns than entries
        for (std::uint32_t index = 0; index < journal_.size(); ++index) {
            if (offer(index)) return true;
        }
        return false;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const auto it = journalColumns_.find(Key(x, y));
            if (it == journalColumns_.end()) continue;
            for (const Filed& filed : it->second) {
                float enter = 0.0f;
                float leave = 0.0f;
                if (filed.around.Intersect(origin, inverseDir, 0.0f, reach, enter, leave) && offer(filed.entry)) {
                    return true;
                }
            }
        }
    }
    return false;
}

const std::vector<Box>& ChildIndex::Grid::TreeBoxes(std::uint32_t slot) {
    if (visualBoxesStale_[slot]) {
        CollectVisualBoxes(*entries_[slot].child, visualBoxes_[slot]);
        visualBoxesStale_[slot] = false;
    }
    if (!visualBoxes_[slot].empty()) return visualBoxes_[slot];
    ownBox_.assign(1, hot_[slot].box);
    return ownBox_;
}

void ChildIndex::Grid::BuildBoxTree() {
    std::vector<Box> boxes;
    std::vector<std::uint32_t> slots;
    std::vector<std::uint64_t> names(entries_.size(), 0);
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (!InCells(entry)) continue;
        names[slot] = hot_[slot].names;
        for (const Box& box : TreeBoxes(slot)) {
            boxes.push_back(box);
            slots.push_back(slot);
        }
    }
    boxTree_.Build(std::move(boxes), slots, std::move(names));
    treedSlots_ = std::uint32_t(entries_.size());
    boxTreeStale_ = false;
    treeDirty_.clear();
}

bool ChildIndex::Grid::UpdateBoxTree() {
    if (smallCount_ < kTreeChildren) {
        if (!boxTree_.Empty()) {  // the crowd has thinned out: the grid serves it again
            boxTree_.Clear();
            treeDirty_.clear();
            boxTreeStale_ = true;
            treedSlots_ = 0;
        }
        return false;
    }
    // Refitted four times as often as there are children, the tree is built again: moving
    // boxes leave its nodes ever larger. So it is when enough children have come since that
    // offering them one by one costs a search more than a few of the tree's boxes.
    const std::size_t untreed = entries_.size() - treedSlots_;
    if (boxTreeStale_ || boxTree_.Empty() || boxTree_.Refits() > 4 * smallCount_ ||
        untreed > std::max<std::size_t>(kUntreedChildren, smallCount_ / 64)) {
        BuildBoxTree();
        return true;
    }
    // Many moved children at once (a crowd's tick) are taken together and the tree refitted once.
    const bool together = treeDirty_.size() * 16 > boxTree_.NodeCount();
    for (const std::uint32_t slot : treeDirty_) {
        const Entry& entry = entries_[slot];
        if (!InCells(entry)) continue;  // not in the tree, and was not
        const std::vector<Box>& boxes = TreeBoxes(slot);
        const std::uint64_t names = hot_[slot].names;
        if (!(together ? boxTree_.Take(slot, boxes, names) : boxTree_.Update(slot, boxes, names))) {
            BuildBoxTree();
            return true;
        }
    }
    if (together) boxTree_.RefitAll();
    treeDirty_.clear();
    return true;
}

// ---- the index: its grid ---------------------------------------------------------------------

ChildIndex::ChildIndex(const Frame& parent) : grid_(std::make_unique<Grid>(parent)) {}

ChildIndex::~ChildIndex() = default;

void ChildIndex::MarkDirty(const Frame* child) { grid_->MarkDirty(child); }

void ChildIndex::ChildrenChangedFrom(std::size_t position) { grid_->ChildrenChangedFrom(position); }

const Box& ChildIndex::Bounds() { return grid_->Bounds(); }

void ChildIndex::Query(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                       const std::function<void(const Frame&)>& visit, bool passCopies) {
    grid_->Query(origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::QueryUntil(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                            const std::function<bool(const Frame&)>& visit, bool passCopies) {
    grid_->QueryUntil(origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::Prepare() { grid_->Prepare(); }

void ChildIndex::QueryShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required, const float& limit,
                             const std::function<void(const Frame&)>& visit, bool passCopies) {
    grid_->QueryShared(origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::QueryUntilShared(const glm::vec3& origin, const glm::vec3& dir, std::uint64_t required,
                                  const float& limit, const std::function<bool(const Frame&)>& visit, bool passCopies) {
    grid_->QueryUntilShared(origin, dir, required, limit, visit, passCopies);
}

void ChildIndex::BeginJournal() { grid_->BeginJournal(); }

void ChildIndex::EndJournal() { grid_->EndJournal(); }

bool ChildIndex::ChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required) {
    return grid_->ChangedAlong(origin, dir, limit, required);
}

bool ChildIndex::VisitChangedAlong(const glm::vec3& origin, const glm::vec3& dir, float limit, std::uint64_t required,
                                   const std::function<bool(const Frame&)>& visit) {
    return grid_->VisitChangedAlong(origin, dir, limit, required, visit);
}

bool ChildIndex::Noted(const Frame* child) const { return grid_->Noted(child); }

bool ChildIndex::Journaling() const { return grid_->Journaling(); }
