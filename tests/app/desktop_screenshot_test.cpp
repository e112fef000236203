// The desktop front end in a real window on a virtual X display: the
// screenshot must show the game, not an empty window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

#ifdef HEXMARCH_DESKTOP
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/desktop/model/sprite_look.hpp"
#endif

namespace {

namespace fs = std::filesystem;

// Tries the PATH directories in order and gives the first hit, as a shell would. The result is
// empty when nothing matches or PATH is unset, and SetUp turns that into a skip.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / program;
        std::error_code ec;
        // An empty entry would make the candidate relative to the working directory, so it is
        // passed over. The error_code overload makes an unreadable directory count as no match
        // instead of throwing. The X_OK check keeps out a file of the right name that this user
        // cannot run.
        if (!dir.empty() && fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Channels are on the 0 to 255 scale. They are plain ints so that differences between two colours
// can go negative.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    // Packs the channels into one 24-bit key, so {1, 2, 3} becomes 65536 + 512 + 3 = 66051. Two
    // colours get the same key only if they are equal, as long as the channels stay within 0 to
    // 255.
    size_t DistinctColours() const {
        std::set<int> seen;
        for (const Rgb& p : pixels) seen.insert((p.r << 16) | (p.g << 8) | p.b);
        return seen.size();
    }
    // Pixels within `tolerance` of `c` on every channel.
    size_t Near(Rgb c, int tolerance) const {
        // The bounds are inclusive and the channels are judged separately: with c = {200, 100, 50}
        // and a tolerance of 10, {210, 90, 50} counts and {211, 100, 50} does not.
        size_t n = 0;
        for (const Rgb& p : pixels)
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                std::abs(p.b - c.b) <= tolerance)
                ++n;
        return n;
    }
};

// Rounds to the nearest step by adding a half before the cast cuts off the fraction: 0.5 gives
// 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255. Nothing is clamped, so inputs have to lie
// between 0 and 1.
Rgb FromUnit(float r, float g, float b) {
    return {static_cast<int>(r * 255.0f + 0.5f), static_cast<int>(g * 255.0f + 0.5f),
            static_cast<int>(b * 255.0f + 0.5f)};
}

// The hexagon colour of each soldier kind, from the shipped data asset.
std::vector<Rgb> HexColours() {
    std::ifstream in(hm_test::ContentFolder() / "data" / "Data.json");
    const rt::Json data = rt::Json::parse(in);
    std::vector<Rgb> out;
    // The order of the asset's list is kept, because the tests use a soldier kind as the index
    // into the result.
    for (const auto& c : data["ColorData"]["HexColors"])
        out.push_back(FromUnit(c["r"].get<float>(), c["g"].get<float>(), c["b"].get<float>()));
    return out;
}

class DesktopScreenshot : public ::testing::Test {
  protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so Shoot can count on
    // xvfbRun_ being set.
    void SetUp() override {
#ifndef HEXMARCH_DESKTOP
        GTEST_SKIP() << "this build has no desktop front end (HEXMARCH_DESKTOP is off)";
#endif
        xvfbRun_ = FindOnPath("xvfb-run");
        if (xvfbRun_.empty())
            GTEST_SKIP() << "no xvfb-run on this machine, so no display to open a window on";
    }

    // Runs the game in a window for `frames` frames and returns its screenshot.
    std::optional<Picture> Shoot(const std::string& extraArguments, int frames = 90) {
        const fs::path png = folder_.path() / "out.png";
        const fs::path log = folder_.path() / "run.log";
        // Clears the picture of an earlier call, so that the existence check below can only be met
        // by this run.
        fs::remove(png);
        // Paths are put in single quotes for the shell, while extraArguments goes in as it is and
        // must bring its own quotes. The -a option lets xvfb-run look for a free display number,
        // so another X server on the machine does not get in the way.
        const std::string command =
            "'" + xvfbRun_ + "' -a -s '-screen 0 800x600x24' '" + hm_test::GameProgram().string() +
            "' --screenshot '" + png.string() + "' --frames " + std::to_string(frames) + " --data-dir '" +
            (folder_.path() / "data").string() + "' --report '" + (folder_.path() / "report.jsonl").string() +
            "' " + extraArguments + " > '" + log.string() + "' 2>&1";
        // std::system gives a wait status rather than an exit code, which is why WIFEXITED is
        // asked before WEXITSTATUS is read.
        const int status = std::system(command.c_str());
        std::ifstream logIn(log);
        log_.assign(std::istreambuf_iterator<char>(logIn), std::istreambuf_iterator<char>());
        // An EXPECT, since the fatal ASSERT forms do not compile in a function that returns a
        // value. A bad exit status is recorded here and the screenshot is still examined.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << log_;
        if (!fs::exists(png)) {
            ADD_FAILURE() << "no screenshot was written\n" << log_;
            return std::nullopt;
        }
#ifdef HEXMARCH_DESKTOP
        int w = 0, h = 0, channels = 0;
        // The last argument asks for three bytes per pixel whatever the file holds; channels
        // receives the file's own count and is not used. The unique_ptr hands the buffer back to
        // stb on both ways out.
        std::unique_ptr<unsigned char, decltype(&stbi_image_free)> data(
            stbi_load(png.c_str(), &w, &h, &channels, 3), &stbi_image_free);
        if (!data) {
            ADD_FAILURE() << "the screenshot is not a readable PNG";
            return std::nullopt;
        }
        Picture p;
        p.width = w;
        p.height = h;
        // Pixel i occupies bytes 3i to 3i + 2, so pixel 2 is read from bytes 6, 7 and 8.
        for (int i = 0; i < w * h; ++i)
            p.pixels.push_back({data.get()[3 * i], data.get()[3 * i + 1], data.get()[3 * i + 2]});
        return p;
#else
        // Satisfies the return type in a build without the image decoder, where SetUp has already
        // skipped the test.
        return std::nullopt;
#endif
    }

    // Reads the file that Shoot named with --report, so it has to come after Shoot. The lines stay
    // in the order they were written, which lets a test look at the last event.
    std::vector<rt::Json> Report() const {
        std::ifstream in(folder_.path() / "report.jsonl");
        std::vector<rt::Json> out;
        for (std::string line; std::getline(in, line);) out.push_back(rt::Json::parse(line));
        return out;
    }

    // GoogleTest builds a new fixture for each test, so the screenshot, log, save data and report
    // of one test do not reach another.
    hm_test::TempFolder folder_;
    std::string xvfbRun_;
    std::string log_;
};

// A level put together from the shipped templates: the player's squad, three
// platforms of other kinds ahead of it and the HUD.
constexpr const char* kShowcaseLevel = R"({"name": "Level 1", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 14, -13], "rotation": [40, 0, 0]},
     "components": [{"type": "Camera"}]},
    {"name": "Track", "transform": {"position": [0, -0.1, 40], "scale": [10, 0.2, 120]},
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "track_segment", "material": "Track"}}]},
    {"template": "hud", "name": "HUD"},
    {"template": "runner_root", "name": "Runner Root"},
    {"template": "runner_platform", "name": "Big", "transform": {"position": [-3.5, 0, 4], "rotation": [0, 180, 0]},
     "overrides": [{"component": "Platform", "fields": {"levelValue": 10}}]},
    {"template": "runner_platform", "name": "Giant", "transform": {"position": [3.5, 0, 4], "rotation": [0, 180, 0]},
     "overrides": [{"component": "Platform", "fields": {"levelValue": 25}}]},
    {"template": "runner_platform", "name": "Shielded", "transform": {"position": [0, 0, 9], "rotation": [0, 180, 0]},
     "overrides": [{"component": "Platform", "fields": {"levelValue": 50}}]}]})";

TEST_F(DesktopScreenshot, ShippedTemplatesDrawTheirHexagonColoursLabelsAndHud) {
    const fs::path content = folder_.path() / "content";
    fs::copy(hm_test::ContentFolder(), content, fs::copy_options::recursive);
    // The level replaces the shipped one in the copy, leaving the real content alone. The stream
    // is a temporary, so the file is flushed and closed before Shoot starts the game.
    std::ofstream(content / "scenes" / "Level 1.json") << kShowcaseLevel;

    const std::optional<Picture> shot = Shoot("--content '" + content.string() + "'");
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(shot->width, 200);
    EXPECT_GT(shot->height, shot->width) << "a phone held upright";
    EXPECT_GT(shot->DistinctColours(), 200u) << "shaded meshes, labels and text, not a cleared window";

    const std::vector<Rgb> hex = HexColours();
    ASSERT_GE(hex.size(), 4u);
    // The size check above keeps these four indices in range. Each colour is looked for
    // separately, so one missing kind fails even when the others fill the picture.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_GT(shot->Near(hex[static_cast<size_t>(kind)], 10), 40u)
            << "the hexagon of soldier kind " << kind << " shows its colour from the data asset";
#ifdef HEXMARCH_DESKTOP
    // Asks the front end's own look table for the tint, so a change of label colour needs no edit
    // here.
    const glm::vec4 ally = hm_desktop::LookOf("label_ally").color;
    EXPECT_GT(shot->Near(FromUnit(ally.x, ally.y, ally.z), 12), 30u) << "the platforms' level labels";
#endif
    EXPECT_GT(shot->Near({255, 255, 255}, 8), 30u) << "white caption and button text";

    const auto report = Report();
    ASSERT_FALSE(report.empty());
    // The scene key is read only on scene-loaded lines, because && stops at the first mismatch;
    // other events need not carry that key.
    bool levelLoaded = false;
    for (const auto& line : report)
        levelLoaded |= line["event"] == "scene-loaded" && line["scene"] == "Level 1";
    EXPECT_TRUE(levelLoaded);
    EXPECT_EQ(report.back()["event"], "saved") << "quitting the window saves progress";
    // 90 is the default frame count of Shoot, which this test does not override; the two have to
    // change together.
    EXPECT_EQ(report.back()["frame"], 90);
}

TEST_F(DesktopScreenshot, TheShippedGameStartsOnItsFirstLevel) {
    // With no --content argument the program finds its own content, so this covers the start as a
    // player gets it.
    const std::optional<Picture> shot = Shoot("");
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(shot->DistinctColours(), 100u) << "the first level should show more than an empty sky";
    const std::vector<Rgb> hex = HexColours();
    ASSERT_FALSE(hex.empty());
    EXPECT_GT(shot->Near(hex[0], 10), 40u) << "the player's first platform is of the first kind";
}

}  // namespace
