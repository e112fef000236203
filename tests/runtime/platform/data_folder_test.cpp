/*
 * Checks how the data folder is chosen from the two environment values, which are passed as
 * arguments so that the real environment is left alone.
 */
#include "runtime/platform/data_folder.hpp"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(DataFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An absolute XDG value wins, then a home folder, then a folder relative to the working
    // directory. Null and empty count alike as unset.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/hexmarch"},
        {"/data/", "/home/ann", "/data/hexmarch"},
        {nullptr, "/home/ann", "/home/ann/.local/share/hexmarch"},
        {"", "/home/ann", "/home/ann/.local/share/hexmarch"},              // empty: unset
        {"relative/dir", "/home/ann", "/home/ann/.local/share/hexmarch"},  // relative: ignored
        {"/data", nullptr, "/data/hexmarch"},
        {nullptr, nullptr, "./hexmarch-data"},
        {"", "", "./hexmarch-data"},
        {"relative", nullptr, "./hexmarch-data"},
    };
    for (const Case& c : cases) {
        // Normalising both sides makes a doubled slash or a leading "./" irrelevant.
        EXPECT_EQ(DefaultDataFolder(c.xdgDataHome, c.home).lexically_normal(),
                  std::filesystem::path(c.expected).lexically_normal())
            << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace rt
