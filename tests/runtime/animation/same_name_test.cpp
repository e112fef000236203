#include "runtime/animation/same_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length around the block sizes, with one byte changed at each place
// (first block, middle, the overlapping last one) and one more or less.
TEST(SameName, TellsNamesOneByteApartAtAnyLength) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string a;
        for (size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('a' + i % 26));
        const std::string copy = a;
        EXPECT_TRUE(rt::SameName(a, copy)) << n;
        EXPECT_FALSE(rt::SameName(a, a + "x")) << n;
        EXPECT_FALSE(rt::SameName(a + "x", a)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = static_cast<char>(b[at] ^ 0x20);
            EXPECT_FALSE(rt::SameName(a, b)) << n << " at " << at;
            EXPECT_FALSE(rt::SameName(b, a)) << n << " at " << at;
        }
    }
}

}  // namespace
