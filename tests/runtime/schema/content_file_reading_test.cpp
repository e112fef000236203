/*
 * Checks that the content library reads a JSON file completely, or returns no value and reports
 * exactly one problem that names the file. The test writes its files into a temporary folder, then
 * runs a table of cases through ReadJson. A case with an empty problem text must read and match a
 * direct parse of the same bytes; the others must fail with a message that starts with the given
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/schema/content_library.hpp"
#include "tests/support/test_world.hpp"

namespace {

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps the bytes as given, and the stream closes on return, so the text is on
    // disk before a test reads it.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Files are read whole, whatever their size against the reader's buffer, and
// every failure names the file.
TEST(ContentFileReading, WholeFilesOfAnySizeAndFailuresNamingTheFile) {
    hm_test::TestWorld tw;
    hm_test::TempFolder folder;
    // Several times the reader's chunk, with the closing bracket last.
    std::string big = "[";
    // The numbers and commas with the brackets come to 108,894 bytes; a reader that lost the tail
    // would lose the closing bracket and fail to parse.
    for (int i = 0; i < 20000; ++i) big += std::to_string(i) + ",";
    big += "-1]";
    WriteFile(folder.path() / "big.json", big);
    WriteFile(folder.path() / "empty.json", "");
    WriteFile(folder.path() / "small.json", R"({"a": [1, 2.5, "x"]})");
    // A folder with a .json name is expected to fail as bad JSON, not as a file that cannot be
    // opened.
    std::filesystem::create_directories(folder.path() / "folder.json");

    struct Case {
        const char* file;
        const char* problem;  // empty: reads
    };
    for (const Case& test : std::vector<Case>{{"big.json", ""},
                                              {"small.json", ""},
                                              {"empty.json", "not valid JSON"},
                                              {"folder.json", "not valid JSON"},
                                              {"missing.json", "cannot be opened"}}) {
        SCOPED_TRACE(test.file);
        const std::filesystem::path file = folder.path() / test.file;
        std::vector<rt::Problem> problems;
        auto json = tw->content().ReadJson(file, problems);
        if (std::string(test.problem).empty()) {
            ASSERT_TRUE(json.has_value());
            EXPECT_TRUE(problems.empty());
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(*json, rt::Json::parse(text));
        } else {
            EXPECT_FALSE(json.has_value());
            // Asserted, since the next checks index the first problem.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].file, file.string());
            // rfind from position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(problems[0].message.rfind(test.problem, 0), 0u) << problems[0].message;
        }
    }
}

}  // namespace
