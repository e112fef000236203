// Plays the test track headless: real input (a finger held and dragged),
// physics contacts, timed sequences, tweens and animation, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/database.hpp"
#include "game/runner/choice_hex.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/platform_patrol.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_type.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/touch_tracker.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using runner_test::BusRecorder;

// The shipped content with the fixture's scenes in place of the game's.
struct TrackContent {
    hm_test::TempFolder folder;
    TrackContent() {
        const fs::path content = hm_test::ContentFolder();
        for (const char* sub : {"templates", "animation", "data", "materials"})
            if (fs::exists(content / sub)) fs::create_directory_symlink(content / sub, folder.path() / sub);
        fs::create_directory_symlink(hm_test::FixturesFolder() / "runner" / "scenes",
                                     folder.path() / "scenes");
    }
};

// Notes the objects whose colliders reach the finish line.
class FinishProbe : public rt::Component {
  public:
    std::vector<const rt::GameObject*> reached;
    void OnTriggerEnter(rt::Collider& other) override { reached.push_back(&other.gameObject()); }
    bool Reached(const rt::GameObject* object) const {
        return std::find(reached.begin(), reached.end(), object) != reached.end();
    }
};

struct Track {
    TrackContent content;
    hm_test::GameWorld gw{content.folder.path()};
    BusRecorder bus;
    rt::TouchTracker touches;
    rt::GameObject* root = nullptr;
    Platform* player = nullptr;
    PlayerMovementController* movement = nullptr;
    PlayerPlatformsController* controller = nullptr;
    FinishProbe* finish = nullptr;
    glm::vec2 finger{540.0f, 1000.0f};

    Track() {
        std::vector<rt::Problem> problems;
        const bool loaded = gw->LoadSceneNow("Test Track", &problems);
        for (const rt::Problem& p : problems) ADD_FAILURE() << p.Text();
        EXPECT_TRUE(loaded);
        root = gw->FindObject("Runner Root");
        player = root->transform().Find("Player Platform")->gameObject().GetComponent<Platform>();
        movement = root->GetComponent<PlayerMovementController>();
        controller = root->GetComponent<PlayerPlatformsController>();
        finish = gw->FindObject("Finish")->AddComponent<FinishProbe>();
    }

    Platform& At(const std::string& path) { return *gw->FindObject(path)->GetComponent<Platform>(); }
    float z() const { return root->transform().position().z; }
    float x() const { return root->transform().localPosition().x; }

    void Step() {
        gw->input().SetFrame(rt::FrameInput{touches.NextFrame(), {}});
        gw.Frames(1);
    }
    // Drags the held finger so that the squad heads for `targetX`.
    void SteerTowards(float targetX) {
        const float pixelsPerUnit = 1.0f / (movement->inputSpeed * gw->time().fixedDeltaTime);
        const float pixels = (targetX - x()) * pixelsPerUnit;
        if (std::abs(pixels) < 1.0f) return;
        finger.x += std::clamp(pixels, -movement->clampDelta, movement->clampDelta);
        touches.PointerMove(1, finger);
    }
};

struct Sample {
    int32_t level;
    SoldierType kind;
    rt::Color hex;
};

TEST(RunnerTrack, PlaysThroughEncountersPropsAndFeverToTheFinishLine) {
    Track t;
    ASSERT_NE(t.player, nullptr);
    // Found now: beaten platforms change parents on the way.
    Platform& giant = t.At("Giant 500");
    const std::vector<int>& levels = Database::Instance(*t.gw).GetTransformationLevelsData();
    const std::vector<rt::Color>& colors = Database::Instance(*t.gw).GetColorData().HexColors;
    rt::GameObject* trailB = t.gw->FindObject("Choice/Platform B/Trail");
    ASSERT_NE(trailB, nullptr);
    t.Step();
    EXPECT_EQ(t.bus.collect.front(), 5) << "the player announces its value before the first frame";
    EXPECT_EQ(t.At("Stronger 40").platformUI->backgroundImage->sprite, "label_enemy");
    EXPECT_EQ(t.At("Beat 3").platformUI->backgroundImage->sprite, "label_ally");
    EXPECT_EQ(t.At("Tie 8").platformUI->levelText->text, "8");

    // The start button: a tap on it (the tap itself starts and stops the
    // runner; the click starts it again and sets the platform moving).
    t.touches.PointerDown(7, {540.0f, 360.0f});
    t.Step();
    t.touches.PointerUp(7, {540.0f, 360.0f});
    t.Step();
    EXPECT_TRUE(t.movement->canMoveForward);
    EXPECT_EQ(t.bus.stopped, 1);
    // Then a finger held on the track steers the rest of the way.
    t.touches.PointerDown(1, t.finger);
    t.Step();
    for (int i = 0; i < 14; ++i) t.Step();
    EXPECT_TRUE(t.player->platformAnimator->GetBool("Move"));

    std::map<int32_t, Sample> samples;  // each level value met, outside fever
    std::vector<float> knockBacks;
    std::optional<float> knockFrom;
    bool lostOnce = false;
    std::optional<float> feverStart, feverEnd;  // real time of the speed going to 1.5x and back
    std::optional<float> boundsAfterGate;
    int feverCollectsAtFever = -1;
    bool giantWasAllyDuringFever = false;
    float previousZ = t.z();
    int32_t previousLevel = t.player->levelValue;

    for (int frame = 0; frame < 3000 && !t.finish->Reached(t.root); ++frame) {
        const bool avoid = lostOnce && t.z() < 75.0f;  // pass the stronger platform on the right
        t.SteerTowards(avoid ? 3.5f : 0.0f);
        t.Step();

        const float z = t.z();
        if (z < previousZ - 1e-4f) {
            if (!knockFrom) knockFrom = previousZ;
        } else if (knockFrom) {
            knockBacks.push_back(*knockFrom - previousZ);
            knockFrom.reset();
        }
        previousZ = z;
        if (t.player->levelValue < previousLevel && !knockBacks.empty()) lostOnce = true;
        previousLevel = t.player->levelValue;
        if (!t.player->IsInvincible && !t.player->staticSoldiers[0]->isTransforming)
            samples[t.player->levelValue] = {t.player->levelValue, t.player->staticSoldiers[0]->soldierType,
                                             t.player->HexModels[0]->material().color};

        const float realtime = t.gw->time().realtime;
        if (!feverStart && t.movement->playerSpeed == 15.0f) {
            feverStart = realtime;
            feverCollectsAtFever = static_cast<int>(t.bus.feverCollect.size());
        }
        if (feverStart && !feverEnd && t.movement->playerSpeed == 10.0f) feverEnd = realtime;
        if (t.player->IsInvincible && giant.gameObject().activeSelf())
            giantWasAllyDuringFever = giant.platformUI->backgroundImage->sprite == "label_ally";
        if (!boundsAfterGate && z > 92.0f) boundsAfterGate = t.movement->bounds;
    }

    // The finish line is reached by the controller's own trigger, on the root.
    ASSERT_TRUE(t.finish->Reached(t.root)) << "stopped at z " << t.z();
    EXPECT_NEAR(t.z(), 290.0f - 1.0f - 1.25f, 0.5f) << "where the two triggers first overlap";

    // One defeat: knocked back 10, 16 - 5 = 11; and a pop-up for every win.
    ASSERT_EQ(knockBacks.size(), 1u);
    EXPECT_NEAR(knockBacks[0], 10.0f, 0.3f);
    std::vector<std::string> popUps;
    for (rt::GameObject* child : t.root->children())
        if (child->name() == "Collect Popup")
            popUps.push_back(child->transform().GetChild(0).gameObject().GetComponent<rt::Text>()->text);
    ASSERT_GE(popUps.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(popUps.begin(), popUps.begin() + 3),
              (std::vector<std::string>{"+3", "+8", "+9"}));
    EXPECT_EQ(popUps.back(), "+500");
    EXPECT_EQ(t.bus.collectedLevel.size(), popUps.size());
    for (size_t i = 0; i < popUps.size(); ++i)
        EXPECT_EQ(popUps[i], "+" + std::to_string(t.bus.collectedLevel[i]));

    // Values met along the way, each with its kind and hexagon colour.
    for (int32_t v : {5, 8, 16, 11, 20, 10, 525}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(samples.count(v));
        EXPECT_EQ(samples[v].kind, SoldierTypeForLevel(v, levels));
        EXPECT_EQ(samples[v].hex, colors[static_cast<size_t>(SoldierTypeIndex(samples[v].kind))]);
    }
    EXPECT_EQ(samples[16].kind, SoldierType::BigSoldier);
    EXPECT_EQ(samples[5].kind, SoldierType::NormalSoldier);
    EXPECT_EQ(samples[525].kind, SoldierType::ReaperSoldier);

    // The choice group: platform B taken, so only A's trail shows, in A's kind colour (12: big).
    rt::GameObject& trailA = *t.gw->FindObject("Choice/Platform A/Trail");
    EXPECT_FALSE(trailB->activeSelf());
    EXPECT_TRUE(trailA.activeSelf());
    EXPECT_EQ(trailA.GetComponent<rt::TrailRenderer>()->startColor, colors[1]);
    EXPECT_EQ(trailA.GetComponent<rt::TrailRenderer>()->endColor, colors[1]);

    // The gate widened the ground and the half-width: 14 x 0.5 - 1.5.
    ASSERT_TRUE(boundsAfterGate);
    EXPECT_FLOAT_EQ(*boundsAfterGate, 5.5f);
    EXPECT_FLOAT_EQ(t.gw->FindObject("Track")->transform().localScale().x, 14.0f);

    // Fifteen absorbed platforms filled the gauge; the fever ran 4 s at 1.5x.
    EXPECT_EQ(feverCollectsAtFever, 15);
    EXPECT_EQ(t.bus.feverUsed, std::vector<int32_t>{4});
    ASSERT_TRUE(feverStart && feverEnd);
    EXPECT_NEAR(*feverEnd - *feverStart, 4.0f, 2.0f / 60.0f);
    EXPECT_TRUE(giantWasAllyDuringFever);
    EXPECT_FALSE(giant.gameObject().activeSelf()) << "beaten while invincible";
    EXPECT_FALSE(t.player->IsInvincible);
    // Only the defeat (5) and the first obstacle (10) cost values: the one met
    // during fever cost nothing.
    int32_t gained = 0;
    for (int32_t v : t.bus.collectedLevel) gained += v;
    EXPECT_EQ(t.player->levelValue, 5 + gained - 5 - 10);
    EXPECT_TRUE(t.bus.gameEnded.empty());
}

}  // namespace
