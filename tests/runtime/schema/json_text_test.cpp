/*
 * Holds rt::ParseJsonText to the behaviour of the JSON library's own parser: the same values with
 * the same kinds of number on good text, and the same error message on bad text.
 * ExpectSameAsLibrary runs a text through both parsers, catches what they throw into an Outcome
 * and compares the two, using SameJson for the values. The tests feed it chosen good and bad
 * texts, the fixture files, and damaged or random variations of them. No expected results are
 * written down, since the library's answer is the expectation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "runtime/schema/json_text.hpp"
#include "tests/support/source_tree.hpp"

namespace {

// Equal values of equal kinds all the way down: the library's own == takes
// 5 (unsigned), 5 (signed) and 5.0 for the same number.
::testing::AssertionResult SameJson(const rt::Json& a, const rt::Json& b, const std::string& at = "$") {
    // Comparing the type first is what separates the number kinds; after this check both sides can
    // be treated alike.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " vs "
                                             << b.type_name() << " " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size() << " keys";
        // Both objects are walked in step, so the order of the keys has to match as well as their
        // contents.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure() << at << ": key " << ia.key() << " vs " << ib.key();
            // The path grows on the way down, so a failure names its spot, such as $.list[2].
            if (auto r = SameJson(ia.value(), ib.value(), at + "." + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size() << " items";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = SameJson(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        // Bit for bit, so that -0.0 and rounding differences show.
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
        return ::testing::AssertionSuccess();
    }
    // Strings, booleans, null and integers are left; with the types already equal, the library's
    // comparison is strict enough for them.
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

// What the library makes of the text: its value, or its error message.
struct Outcome {
    bool ok = false;
    rt::Json value;
    std::string error;
};

Outcome Library(const std::string& text) {
    Outcome o;
    try {
        o.value = rt::Json::parse(text);
        o.ok = true;
    } catch (const rt::Json::exception& e) {
        // Only the library's own exceptions become an outcome. Anything else escapes and fails the
        // test.
        o.error = e.what();
    }
    return o;
}

// Differs from Library only in the call that parses, so a difference between two outcomes comes
// from the parser.
Outcome Ours(const std::string& text) {
    Outcome o;
    try {
        o.value = rt::ParseJsonText(text);
        o.ok = true;
    } catch (const rt::Json::exception& e) {
        o.error = e.what();
    }
    return o;
}

void ExpectSameAsLibrary(const std::string& text) {
    // Long texts are cut to 80 characters to keep failure output readable.
    SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "..." : text);
    const Outcome expected = Library(text);
    const Outcome got = Ours(text);
    // If only one side accepts the text, the message shows the error of the side that refused. The
    // assert leaves just this function, so the caller's loop goes on with the next text.
    ASSERT_EQ(got.ok, expected.ok) << (expected.ok ? got.error : expected.error);
    if (expected.ok) {
        EXPECT_TRUE(SameJson(got.value, expected.value));
    } else {
        // The whole message must match, including the position it reports.
        EXPECT_EQ(got.error, expected.error);
    }
}

// The number cases sit around borders where the kind or value changes: -9223372036854775809 is one
// below the smallest signed 64-bit integer, 1e-400 is too small for a double, and -0.0 has to keep
// its sign.
TEST(JsonText, ReadsWhatTheLibraryReadsWithTheSameKindsOfNumber) {
    // clang-format off
    const char* const cases[] = {
        R"({"name": "Crate", "active": true, "tag": null, "list": [1, -2, 3.5, false]})",
        " \t\r\n[ ] ",
        "{}",
        R"([[], {}, [[{}]]])",
        "0", "-0", "-0.0", "7", "-7", "0.5", "1e3", "1E+3", "2.5e-3", "-1.25E2",
        "123456789012345678",         // the longest integer read without the library
        "-123456789012345678",
        "1234567890123456789",        // longer: the library decides
        "18446744073709551615",       // the largest unsigned
        "18446744073709551616",       // too large for an integer: a floating-point number
        "-9223372036854775809",
        "0.1", "0.30000000000000004", "3.4028234663852886e38", "4.9e-324", "1e-400",
        "[0.56, 1.1, 2.675, 1e22, 9007199254740993]",
        R"("plain")", R"("")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9 and \ud83d\ude00")",
        "\"caf\xc3\xa9\"",          "\"\x7f\"",
        R"({"a": 1, "b": 2, "a": 3})",  // a repeated key keeps its place and takes the last value
        R"({"a": {"x": 1}, "a": [2]})",
        R"({"objects": [{"name": "A", "transform": {"position": [0, 1.5, -2]}, "children": []}]})",
    };
    // clang-format on
    for (const char* text : cases) ExpectSameAsLibrary(text);

    // Five thousand arrays inside each other test the depth the reader can follow. SameJson also
    // goes one call deeper for each level.
    std::string deep(5000, '[');
    deep += std::string(5000, ']');
    ExpectSameAsLibrary(deep);
}

TEST(JsonText, BadTextFailsWithTheLibrarysMessage) {
    const char* const cases[] = {
        "",         "   ",        "{",      "}",       "[1,]",       "[1 2]",       "{\"a\" 1}",
        "{\"a\":}", "{\"a\":1,}", "{a:1}",  "{'a':1}", "01",         "-",           "1.",
        ".5",       "1e",         "1e+",    "+1",      "--1",        "tru",         "nul",
        "True",     "[1] x",      "{} {}",  "\"abc",   "\"a\tb\"",   "\"\\x\"",     "\"\\u12\"",
        "\"\xff\"", "1e400",      "-1e400", "[1, 2",   "{\"a\": [}", "// note\n{}", "\"a\nb\"",
    };
    for (const char* text : cases) ExpectSameAsLibrary(text);
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The seven bytes are bracket, 1, comma, zero, space, 2 and bracket.
    ExpectSameAsLibrary(std::string("[1,\0 2]", 7));
}

std::vector<std::string> FixtureTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hm_test::FixturesFolder())) {
        if (entry.path().extension() != ".json") continue;
        // Binary mode hands over the bytes as stored, with line endings untouched, so error
        // positions refer to the real file.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

TEST(JsonText, EveryFixtureFileReadsAsTheLibraryReadsIt) {
    const auto texts = FixtureTexts();
    // Guards against a wrong or empty folder, with which the loop below would pass without
    // checking anything.
    EXPECT_GT(texts.size(), 10u);
    for (const std::string& text : texts) ExpectSameAsLibrary(text);
}

// Near misses: fixture files with one byte changed, and short runs of tokens
// that are valid JSON now and then.
TEST(JsonText, DamagedAndRandomTextReadsAsTheLibraryReadsIt) {
    // The fixed seed makes the generator give the same numbers on each run, so a failing text can
    // be produced again as long as the fixtures and their order stay the same.
    std::mt19937 random(20261223);
    // Mostly characters that mean something in JSON, plus control characters and the two bytes of
    // a UTF-8 character, which becomes invalid when only one of them is used.
    const std::string bytes = "{}[],:\"\\ \n0123456789-+.eEtrufalsn\x01\x7f\xc3\xa9/u";
    for (const std::string& text : FixtureTexts()) {
        for (int i = 0; i < 40; ++i) {
            std::string damaged = text;
            const size_t at = random() % damaged.size();
            // One byte is replaced, removed or inserted. A replacement may pick the byte already
            // there, which only tests the undamaged text once more.
            switch (random() % 3) {
                case 0: damaged[at] = bytes[random() % bytes.size()]; break;
                case 1: damaged.erase(at, 1); break;
                default: damaged.insert(at, 1, bytes[random() % bytes.size()]); break;
            }
            ExpectSameAsLibrary(damaged);
        }
    }
    // Valid and invalid pieces mixed: a lone quote can swallow the tokens after it as string
    // contents, and the last number has twenty digits, too many for a 64-bit integer.
    const char* const tokens[] = {
        "{",         "}",           "[",    "]",     ",",    ":",   " ",   "\"k\"",
        "\"a\\nb\"", "\"\\u0041\"", "0",    "-0",    "12",   "-3",  "1.5", "2e-3",
        "1E400",     "01",          "true", "false", "null", "nul", "\"",  "99999999999999999999"};
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(random() % 10);
        // Joined without separators, so neighbours can merge: "[", "12", "]" gives a valid array,
        // while "0", "12" gives 012 with a leading zero that JSON forbids.
        for (int k = 0; k < n; ++k) text += tokens[random() % std::size(tokens)];
        ExpectSameAsLibrary(text);
    }
}

}  // namespace
