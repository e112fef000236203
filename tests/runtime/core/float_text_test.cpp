// Floating-point text as the stored files hold it (std::to_chars and
// std::from_chars). The web build supplies these itself, so the same
// expectations hold there: the shortest text that reads back as the value,
// written plain or with an exponent, whichever is shorter.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

// The type decides how many digits are needed: 0.1f gives "0.1" as a float, but the same value
// widened to double would need many more.
template <class T>
std::string Text(T value) {
    // Ample room: the longest shortest form of a double has 24 characters, as in
    // "-1.7976931348623157e+308".
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(error, std::errc());
    // to_chars writes no terminating zero, so the string is made from the range it filled.
    return std::string(buffer, end);
}

TEST(FloatText, ShortestTextInTheShorterForm) {
    struct Case {
        double value;
        const char* text;
    };
    // The plain form wins a tie: 0.001 and 1e-03 both take five characters and stay plain, while
    // 0.0001 takes six against the five of 1e-04. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so the literal itself is already rounded to the even neighbour ending in 992.
    const Case doubles[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {100.0, "100"},
        {123456.0, "123456"},
        {1e16, "1e+16"},
        {1e22, "1e+22"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.5e-5, "1.5e-05"},
        {-2.5e-3, "-0.0025"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : doubles) EXPECT_EQ(Text(c.value), c.text) << c.text;

    struct FloatCase {
        float value;
        const char* text;
    };
    const FloatCase floats[] = {
        {0.1f, "0.1"},
        {1.1f, "1.1"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {-0.7853982f, "-0.7853982"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(Text(c.value), c.text) << c.text;
}

// The scientific form the level previews write, the shortest digits again.
TEST(FloatText, ShortestTextInScientificForm) {
    struct Case {
        double value;
        const char* text;
    };
    // The exponent has a sign and at least two digits, for zero as well, and a third digit appears
    // only when needed, as in 1e+100.
    const Case cases[] = {
        {0.0, "0e+00"},
        {1.5, "1.5e+00"},
        {0.1, "1e-01"},
        {123456.0, "1.23456e+05"},
        {-2e-7, "-2e-07"},
        {1e100, "1e+100"},
        {0.30000000000000004, "3.0000000000000004e-01"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, c.value, std::chars_format::scientific);
        EXPECT_EQ(error, std::errc());
        EXPECT_EQ(std::string(buffer, end), c.text) << c.text;
    }
}

TEST(FloatText, EveryValueReadsBackFromItsText) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, not random numbers from a range, so that very large, very small and
        // negative values turn up alike.
        uint64_t raw = bits();
        double d;
        std::memcpy(&d, &raw, sizeof d);
        // Infinities and NaNs are passed over, and with them the float check of the same draw.
        if (!std::isfinite(d)) continue;
        const std::string text = Text(d);
        double back = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(error, std::errc()) << text;
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Compares bytes because == takes -0 and 0 for equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;

        float f;
        // The low 32 bits of the same draw serve as the float.
        const auto small = static_cast<uint32_t>(raw);
        std::memcpy(&f, &small, sizeof f);
        if (!std::isfinite(f)) continue;
        const std::string floatText = Text(f);
        float floatBack = 0;
        std::from_chars(floatText.data(), floatText.data() + floatText.size(), floatBack);
        ASSERT_EQ(std::memcmp(&floatBack, &f, sizeof f), 0) << floatText;
    }
}

TEST(FloatText, ReadingStopsWhereTheNumberEnds) {
    struct Case {
        const char* text;
        std::errc error;
        // After invalid_argument the end pointer is the start of the text, so 0 are taken. A
        // number out of range is still taken whole, as with the five characters of "1e400".
        size_t read;  // characters taken
        double value;
    };
    const Case cases[] = {
        {"2.5e-3", std::errc(), 6, 2.5e-3},
        {"-1.25E2x", std::errc(), 7, -125.0},
        {"7e", std::errc(), 1, 7.0},    // an exponent without digits is not part of it
        {"0x10", std::errc(), 1, 0.0},  // no hexadecimal in the general format
        {".5", std::errc(), 2, 0.5},
        {"inf", std::errc(), 3, std::numeric_limits<double>::infinity()},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {"-", std::errc::invalid_argument, 0, 0},
        {"1e400", std::errc::result_out_of_range, 5, 0},
    };
    for (const Case& c : cases) {
        // from_chars leaves the value untouched when it fails, so the 0 expected in the error
        // cases is this starting value.
        double value = 0;
        const auto [end, error] = std::from_chars(c.text, c.text + std::strlen(c.text), value);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
