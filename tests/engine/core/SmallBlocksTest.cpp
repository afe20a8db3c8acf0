/*
 * Checks who owns what in two memory-saving helpers: a callable wrapper that owns its captures,
 * and a pool that lends out vectors and takes them back. Lifetime is observed from outside,
 * through a weak_ptr for the captures and through the list's address for the pool.
 */
#include "engine/core/SmallBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/ScratchLists.h"

namespace parapet {
namespace {

TEST(SmallFunction, CallsItsTargetMovesItAndEndsItExactlyOnce) {
    auto life = std::make_shared<int>(5);
    std::weak_ptr<int> watch = life;
    // The closure becomes the only owner of the int, so watch expires when the function drops it.
    // The array is zero-filled and adds bulk but no value: f(2) = 5 + 2 + 0 = 7.
    SmallFunction<int(int)> f = [life = std::move(life), big = std::array<char, 40>{}](int x) { return *life + x + big[0]; };
    ASSERT_TRUE(f);
    EXPECT_EQ(f(2), 7);

    SmallFunction<int(int)> g = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_EQ(g(1), 6);
    EXPECT_FALSE(watch.expired());
    g = nullptr;
    EXPECT_TRUE(watch.expired()) << "dropping the function ends what it captured";

    auto owned = std::make_unique<int>(3);  // a move-only capture
    SmallFunction<int()> h = [p = std::move(owned)] { return *p; };
    EXPECT_EQ(h(), 3);

    // A null function pointer must give an empty function, not one that looks callable and jumps
    // to null.
    int (*none)() = nullptr;
    EXPECT_FALSE(SmallFunction<int()>(none));
    EXPECT_FALSE(SmallFunction<void()>(nullptr));
}

TEST(ScratchLists, ALeaseTakenWhileAnotherIsHeldGetsAListOfItsOwn) {
    ScratchLists<int> lists;
    const std::vector<int>* first = nullptr;
    {
        ScratchLists<int>::Lease outer(lists);
        outer.list = {1, 2, 3};
        first = &outer.list;
        {
            ScratchLists<int>::Lease inner(lists);
            EXPECT_NE(&inner.list, first);
            EXPECT_TRUE(inner.list.empty());
            inner.list.push_back(9);
        }
        EXPECT_EQ(outer.list, (std::vector<int>{1, 2, 3})) << "the nested lease left the outer list alone";
    }
    ScratchLists<int>::Lease again(lists);
    EXPECT_EQ(&again.list, first) << "the list is kept for the next lease";
    EXPECT_TRUE(again.list.empty());
    // Returning a list clears its elements but keeps its storage, so the room for three ints is
    // still there.
    EXPECT_GE(again.list.capacity(), 3u);
}

}  // namespace
}  // namespace parapet
