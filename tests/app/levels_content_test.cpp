// The level invariants the content checker guards: each case breaks one in a
// copy of the shipped content and expects exactly that problem, named by
// file, object path and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/validate/content_validator.hpp"
#include "runtime/schema/json.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;

rt::Json Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return rt::Json::parse(text.str());
}

void Write(const fs::path& file, const rt::Json& json) { std::ofstream(file) << json.dump(2); }

// Returns a reference into the scene, so edits made through it reach the file that is written
// back. It looks only at top-level objects and takes the first of that name; children have to be
// reached from there. A missing name throws, so a renamed object in the content stops the case
// instead of leaving it without an edit.
rt::Json& Object(rt::Json& scene, const std::string& name) {
    for (rt::Json& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no object " + name);
}

// Adds to the end of the instance's list and creates the list if there is none, so overrides the
// content already has are kept.
void AddOverride(rt::Json& instance, rt::Json override) {
    if (!instance.contains("overrides")) instance["overrides"] = rt::Json::array();
    instance["overrides"].push_back(std::move(override));
}

// One deliberate break and the problem it should cause. The edited file and the reporting file are
// separate because damage in a template can come to light in a scene that uses it.
struct Case {
    const char* name;
    const char* file;  // edited, relative to the content folder
    std::function<void(rt::Json&)> edit;
    const char* problemFile;  // where the problem is reported
    const char* objectPath;
    const char* field;
};

class LevelInvariants : public testing::TestWithParam<Case> {};

TEST_P(LevelInvariants, ABrokenInvariantIsReportedWhereItIs) {
    const Case& c = GetParam();
    hm_test::TempFolder folder;
    const fs::path content = folder.path() / "content";
    // A fresh copy for each case, so breaks do not add up and the shipped files stay as they are.
    fs::copy(hm_test::ContentFolder(), content, fs::copy_options::recursive);
    rt::Json json = Read(content / c.file);
    c.edit(json);
    Write(content / c.file, json);

    const ContentReport report = ValidateContent(content);
    // Collected before the checks, so that a failure prints the whole list and not just the entry
    // that did not match.
    std::string all;
    for (const rt::Problem& p : report.problems) all += p.Text() + "\n";
    ASSERT_FALSE(report.problems.empty());
    const bool found = std::any_of(report.problems.begin(), report.problems.end(), [&](const rt::Problem& p) {
        // The validator is expected to name files by full path under the folder it was given, so
        // the case's relative path is joined to the same root before comparing.
        return p.file == (content / c.problemFile).string() && p.objectPath == c.objectPath &&
               p.field == c.field;
    });
    EXPECT_TRUE(found) << all;
    // The same break may be reported several times, for instance once per scene that uses a
    // damaged template. Repeats are accepted wherever they are found, but a problem with a
    // different field fails the case.
    for (const rt::Problem& p : report.problems)
        EXPECT_EQ(p.field, c.field) << "the break should cause only its own problem:\n" << all;
}

const rt::Json kThreeSpawnPoints = {"Arena/Spawn Points/Spawn 1", "Arena/Spawn Points/Spawn 2",
                                    "Arena/Spawn Points/Spawn 3"};

// Each entry reads as name, edited file, edit, then the expected file, object path and field. Some
// edits address list elements by position, such as the second pool removed with erase(1), so
// reordering those lists in the content means adjusting the case.
std::vector<Case> Cases() {
    return {
        Case{"NoSpecialAttackPool", "scenes/Level 3.json",
             [](rt::Json& s) { Object(s, "Pools")["components"][0]["fields"]["m_Pools"].erase(1); },
             "scenes/Level 3.json", "Pools", "Pooler.m_Pools"},
        Case{"NoPoolerAtAll", "scenes/Level 4.json",
             [](rt::Json& s) {
                 // The whole object goes, not just its component. That leaves no object to blame,
                 // so the expected path is empty and the field is the bare component name.
                 auto& objects = s["objects"];
                 objects.erase(std::find_if(objects.begin(), objects.end(), [](const rt::Json& o) {
                     return o.value("name", "") == "Pools";
                 }));
             },
             "scenes/Level 4.json", "", "Pooler"},
        Case{"ThreeSpawnPoints", "scenes/Level 5.json",
             [](rt::Json& s) {
                 AddOverride(Object(s, "Arena"), {{"component", "EndingManager"},
                                                  {"fields", {{"platformsPositions", kThreeSpawnPoints}}}});
             },
             "scenes/Level 5.json", "Arena", "EndingManager.platformsPositions"},
        Case{"NoEscapePoint", "scenes/Level 6.json",
             [](rt::Json& s) {
                 // The empty array is spelled out because bare braces would not produce an array
                 // here.
                 AddOverride(Object(s, "Arena"), {{"component", "EndingManager"},
                                                  {"fields", {{"escapePath", rt::Json::array()}}}});
             },
             "scenes/Level 6.json", "Arena", "EndingManager.escapePath"},
        Case{"PlayerPlatformFightsWithAnotherSoldier", "scenes/Level 7.json",
             [](rt::Json& s) {
                 // Goes down by position: the first child of Runner Root is Battle, and its first
                 // child is Player Battle Platform, as the expected path confirms.
                 rt::Json& battle = Object(s, "Runner Root")["children"][0]["children"][0];
                 AddOverride(battle,
                             {{"component", "BattlePlatform"},
                              {"fields", {{"staticSoldiers", {"Runner Root/Player Platform/Soldier"}}}}});
             },
             "scenes/Level 7.json", "Runner Root/Battle/Player Battle Platform",
             "BattlePlatform.staticSoldiers"},
        Case{"EnemyTemplateWithoutSoldier", "templates/enemy_battle_platform.json",
             [](rt::Json& t) {
                 // The override sits on the template itself, yet the problem is expected in a
                 // scene, with "(platformTemplate)" after the object name to show the reference
                 // through which the template was reached.
                 AddOverride(
                     t, {{"component", "BattlePlatform"}, {"fields", {{"Soldiers", rt::Json::array()}}}});
             },
             "scenes/Level 12.json", "Arena (platformTemplate)", "BattlePlatform.Soldiers"},
        Case{"AnimationEventNobodyAnswers", "templates/helicopter.json",
             [](rt::Json& t) {
                 // Removes the component that answers the animation's event while the animator
                 // stays, so the problem is expected on the animator's controller. The template
                 // must contain a StrikeTargeting, because erase needs a real element.
                 auto& components = t["components"];
                 components.erase(std::find_if(components.begin(), components.end(), [](const rt::Json& c) {
                     return c.value("type", "") == "StrikeTargeting";
                 }));
             },
             // First met in the arena template, which holds the helicopter.
             "templates/arena.json", "Arena/Helicopter", "Animator.controller"},
        Case{"UnknownSoundName", "templates/zone_gate.json",
             [](rt::Json& t) {
                 // Misspells the sound on whatever AudioCue components the template has, so their
                 // order does not matter here.
                 for (rt::Json& c : t["components"])
                     if (c.value("type", "") == "AudioCue") c["fields"]["sound"] = "gate-opne";
             },
             "templates/zone_gate.json", "Zone Gate", "AudioCue.sound"},
        Case{"UnknownCueEntry", "templates/hud.json",
             [](rt::Json& t) {
                 // Picks the child by name but its component by position, the third one, which has
                 // to remain an AudioCue for the expected field to fit.
                 for (rt::Json& child : t["children"])
                     if (child.value("name", "") == "Sounds")
                         child["components"][2]["fields"]["entry"] = "startEnd";
             },
             "templates/hud.json", "HUD/Sounds", "AudioCue.entry"},
        Case{"DamagedSoundDescription", "audio/effects.json",
             [](rt::Json& audio) { audio["sounds"]["coin"]["layers"][0]["wave"] = "sqare"; },
             "audio/effects.json", "coin", "layers[0].wave"},
    };
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelInvariants, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             // The case name becomes part of the test name, so names have to be
                             // unique and made of letters and digits, without spaces.
                             return std::string(param.param.name);
                         });

}  // namespace
