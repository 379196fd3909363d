/*
 * Tests grm::SmallVector<int, 3> as it grows from 3 inline elements to 7 while keeping their
 * order. It also checks that a copy owns separate storage, that a move leaves the source empty but
 * reusable, and that assigning a shorter vector replaces the contents. Items copies the elements
 * into a std::vector for comparison.
 */
#include "Containers/SmallVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Small = grm::SmallVector<int, 3>;

std::vector<int> Items(const Small& v) { return std::vector<int>(v.begin(), v.end()); }

TEST(SmallVector, GrowsPastItsInlineStorageKeepingOrderAndCopiesDeeply) {
    Small v;
    for (int i = 1; i <= 7; ++i) v.push_back(i * 10);
    EXPECT_EQ(Items(v), (std::vector<int>{10, 20, 30, 40, 50, 60, 70}));
    // Removes 20 by overwriting it with the last element and popping that element off.
    v[1] = v.back();
    v.pop_back();
    EXPECT_EQ(Items(v), (std::vector<int>{10, 70, 30, 40, 50, 60}));

    Small copy = v;
    copy.push_back(99);
    copy[0] = -1;
    EXPECT_EQ(Items(v), (std::vector<int>{10, 70, 30, 40, 50, 60})) << "the copy owns its own storage";
    EXPECT_EQ(Items(copy), (std::vector<int>{-1, 70, 30, 40, 50, 60, 99}));

    Small moved = std::move(copy);
    EXPECT_EQ(Items(moved), (std::vector<int>{-1, 70, 30, 40, 50, 60, 99}));
    EXPECT_TRUE(copy.empty());
    copy.push_back(5); // a moved-from vector is usable again
    EXPECT_EQ(Items(copy), std::vector<int>{5});

    Small shortOne;
    shortOne.push_back(1);
    shortOne.push_back(2);
    // Assigning a 2-element vector over a 7-element one leaves exactly those two.
    moved = shortOne;
    EXPECT_EQ(Items(moved), (std::vector<int>{1, 2}));
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

} // namespace
