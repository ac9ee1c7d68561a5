// A pointer list keeps its pointers in order and owns what it holds, whether it holds one in
// place or several on the heap.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/scene/pointer_list.h"

namespace {

using Shared = std::shared_ptr<int>;

// Reads the list by iteration and copies the pointees out in order, checking on the way that the
// iterators, size() and View() agree on the count. No pointer in the list may be null, since each
// is dereferenced.
std::vector<int> Values(const PointerList<Shared>& list) {
    std::vector<int> values;
    for (const auto& pointer : list) values.push_back(*pointer);
    EXPECT_EQ(values.size(), list.size());
    EXPECT_EQ(list.View().size(), list.size());
    return values;
}

TEST(PointerList, KeepsInsertionOrderFromOneToManyAndBack) {
    PointerList<Shared> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.PushBack(std::make_shared<int>(1));
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
    // The second pointer moves the first to the heap with it, first still first.
    list.PushBack(std::make_shared<int>(2));
    list.PushBack(std::make_shared<int>(3));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    list.Erase(list.begin() + 1);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    // Erasing 1 brings 3 to the front, so begin() is asked for again and the second call removes
    // 3.
    list.Erase(list.begin());
    list.Erase(list.begin());
    EXPECT_TRUE(list.empty());
    list.PushBack(std::make_shared<int>(4));
    EXPECT_EQ(Values(list), (std::vector<int>{4}));
}

TEST(PointerList, FindsWhatItHoldsAndNothingElse) {
    const Shared a = std::make_shared<int>(1);
    const Shared b = std::make_shared<int>(2);
    // Same value as a but a separate allocation, so only a comparison of addresses tells them
    // apart.
    const Shared other = std::make_shared<int>(1);
    PointerList<Shared> list;
    EXPECT_EQ(list.Find(a), list.end());
    list.PushBack(a);
    EXPECT_EQ(list.Find(a), list.begin());
    EXPECT_EQ(list.Find(other), list.end()) << "pointers are compared, not what they point to";
    list.PushBack(b);
    EXPECT_EQ(list.Find(b), list.begin() + 1);
    list.Erase(list.Find(a));
    EXPECT_EQ(list.Find(a), list.end());
    EXPECT_EQ(list.Find(b), list.begin());
}

TEST(PointerList, ReleasesWhatItErasesAndWhatItHoldsAtItsEnd) {
    const auto single = std::make_shared<int>(1);
    const auto first = std::make_shared<int>(2);
    const auto second = std::make_shared<int>(3);
    {
        PointerList<Shared> inPlace;
        inPlace.PushBack(single);
        PointerList<Shared> onHeap;
        onHeap.PushBack(first);
        onHeap.PushBack(second);
        // One reference is the local variable's, the other the list's.
        EXPECT_EQ(single.use_count(), 2);
        EXPECT_EQ(first.use_count(), 2) << "moving the first pointer to the heap keeps one reference";
        onHeap.Erase(onHeap.Find(second));
        EXPECT_EQ(second.use_count(), 1);
        inPlace.Erase(inPlace.begin());
        EXPECT_EQ(single.use_count(), 1);
        // Put back so that the list has a pointer to release in place when the block ends; first,
        // still in onHeap, covers the heap case.
        inPlace.PushBack(single);
    }
    EXPECT_EQ(single.use_count(), 1);
    EXPECT_EQ(first.use_count(), 1);
}

// The pointees are locals, so the list may drop their addresses but must not delete them.
TEST(PointerList, HoldsPlainPointers) {
    int a = 1;
    int b = 2;
    PointerList<int*> list;
    list.PushBack(&a);
    list.PushBack(&b);
    list.Erase(list.Find(&a));
    // Stops the test here on a wrong size, as the next line dereferences begin().
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(*list.begin(), &b);
}

}  // namespace
