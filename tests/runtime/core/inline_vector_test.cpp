/*
 * Puts a vector that keeps short lists in its own storage through growth, copying, moving, erasing
 * and inserting. Lists of strings check contents and order, in part against a std::vector given
 * the same steps, while the use count of a shared_ptr shows whether elements are released. Sizes
 * are picked on both sides of the inline capacity, so that inline and heap storage both get
 * tested.
 */
#include "runtime/core/inline_vector.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Names = rt::InlineVector<std::string, 2>;

TEST(InlineVector, KeepsShortListsInsideAndMovesLongOnesToTheHeapInOrder) {
    Names v;
    v.push_back("a");
    v.emplace_back("b");
    EXPECT_TRUE(v.isInline());
    v.push_back(v.front());  // an element of the vector itself, pushed as it grows
    v.push_back("d");
    EXPECT_FALSE(v.isInline());
    EXPECT_GE(v.capacity(), 4u);
    EXPECT_EQ((std::vector<std::string>(v.begin(), v.end())), (std::vector<std::string>{"a", "b", "a", "d"}));
    v.pop_back();
    EXPECT_EQ(v.back(), "a");
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_GE(v.capacity(), 4u) << "clearing keeps the buffer";
}

TEST(InlineVector, CopiesAndMovesInlineAndHeapListsAlike) {
    for (const size_t n : {2u, 5u}) {
        Names source;
        for (size_t i = 0; i < n; ++i) source.push_back(std::string(20, static_cast<char>('a' + i)));
        Names copy(source);
        EXPECT_EQ(copy.size(), n);
        EXPECT_EQ(copy[n - 1], source[n - 1]);
        Names moved(std::move(copy));
        EXPECT_TRUE(copy.empty() && copy.isInline()) << "a moved-from list is empty and usable";
        copy.push_back("again");
        EXPECT_EQ(copy.front(), "again");
        Names assigned{"x"};
        assigned = moved;
        EXPECT_EQ(assigned[0], source[0]);
        // assigned already holds n strings here, so the move has to replace a filled list.
        assigned = std::move(moved);
        EXPECT_EQ(assigned.size(), n);
        EXPECT_EQ(assigned[n - 1], source[n - 1]);
    }
}

TEST(InlineVector, DestroysEveryElementItHolds) {
    auto token = std::make_shared<int>(0);
    {
        rt::InlineVector<std::shared_ptr<int>, 2> v;
        for (int i = 0; i < 5; ++i) v.push_back(token);
        // The vector's five copies plus token itself make 6.
        EXPECT_EQ(token.use_count(), 6);
        v.pop_back();
        EXPECT_EQ(token.use_count(), 5);
        rt::InlineVector<std::shared_ptr<int>, 2> other{token};
        // Before this, token, four elements in v and one in other make 6. Moving hands over the
        // four and releases the one, leaving 5.
        other = std::move(v);
        EXPECT_EQ(token.use_count(), 5) << "the element it held before is released";
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(InlineVector, ErasesKeepTheOrderOfTheRestAndReleaseWhatWent) {
    auto token = std::make_shared<int>(0);
    for (const size_t n : {3u, 7u}) {  // inline, then on the heap
        rt::InlineVector<std::shared_ptr<int>, 4> v;
        for (size_t i = 0; i < n; ++i) v.push_back(std::make_shared<int>(static_cast<int>(i)));
        v.push_back(token);
        auto at = v.erase(v.begin() + 1);
        EXPECT_EQ(*at->get(), 2) << "the element after the erased one";
        // Traced for n = 7: erasing index 1 leaves 0 2 3 4 5 6 and the token, whose value is 0.
        // The predicate takes 0, 2, 4, 6 and the token, which is 5 = 8 / 2 + 1, and 3 and 5
        // remain.
        EXPECT_EQ(rt::erase_if(v, [](const std::shared_ptr<int>& p) { return *p % 2 == 0; }), (n + 1) / 2 + 1)
            << "the even values and the token";
        EXPECT_EQ(token.use_count(), 1);
        std::vector<int> left;
        for (const auto& p : v) left.push_back(*p);
        std::vector<int> expected;
        for (int i = 3; i < static_cast<int>(n); i += 2) expected.push_back(i);
        EXPECT_EQ(left, expected);
        // Erasing an empty range at the end is allowed and returns end().
        EXPECT_EQ(v.erase(v.end(), v.end()), v.end());
    }
}

TEST(InlineVector, InsertsAnywhereKeepingTheOrderOfTheRest) {
    struct Case {
        size_t size;  // before the insert
        size_t at;
    };
    // Inline with room, inline and full (the insert moves it to the heap), on the heap.
    const Case cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {5, 0}, {5, 3}, {5, 5}};
    for (const Case& c : cases) {
        Names v;
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.size; ++i) {
            v.push_back("n" + std::to_string(i));
            expected.push_back(v.back());
        }
        // The value comes from the vector itself: it must survive the growth.
        auto at = v.insert(v.begin() + static_cast<std::ptrdiff_t>(c.at), v.front());
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at), expected.front());
        EXPECT_EQ(std::vector<std::string>(v.begin(), v.end()), expected) << c.size << " at " << c.at;
        // Measured from the new begin(), since the insert may have moved the storage.
        EXPECT_EQ(at - v.begin(), static_cast<std::ptrdiff_t>(c.at));
        // The list has grown by one, so index c.size is now the last valid one and c.size + 1 must
        // throw.
        EXPECT_EQ(v.at(c.size), expected.back());
        EXPECT_THROW(v.at(c.size + 1), std::out_of_range);
    }
}

}  // namespace
