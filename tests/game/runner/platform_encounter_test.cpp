/*
 * Plays out single contacts between the player's platform and another one. With an equal or higher
 * value the player absorbs the other; with a lower one the squad is thrown back ten units and
 * loses five. Tests call the trigger handler directly, so a meeting does not depend on distance,
 * and then step to fixed marks: the end of the throw, the settling of the value and the end of the
 * merge. Some effects come within the contact itself and others only at a mark, so the order of
 * checks and steps matters.
 */
#include <gtest/gtest.h>

#include "game/runner/choice_hex.hpp"
#include "game/runner/platform.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;
using runner_test::MakePlatform;
using runner_test::MakeSquad;

// 60 frames per second: 0.25 s is 15 frames, 0.4 s is 24, the merge 12 more.
constexpr int kThrown = 16;
// Each mark lies one or two frames past its moment, so rounding in the frame time cannot leave a
// step undone: 25 is after 24, and 38 is after 24 + 12 = 36.
constexpr int kSettled = 25;
constexpr int kMerged = 38;

struct Encounter {
    hm_test::GameWorld gw;
    runner_test::Squad squad;
    Platform* other = nullptr;
    std::unique_ptr<BusRecorder> bus;

    Encounter(int32_t player, int32_t opponent, glm::vec3 where = {0, 0, 5}) {
        squad = MakeSquad(*gw, player);
        squad.root->transform().SetPosition({0, 0, 100});
        // `where` is an offset from the squad, so the default puts the other platform at z 105,
        // ahead of the squad at 100.
        other = &MakePlatform(*gw, "Other", opponent, squad.root->transform().position() + where);
        other->gameObject().SetActive(true);
        squad.Activate();
        gw.Frames(1);
        // Created last, so that announcements made while the squad starts up are not in its lists.
        bus = std::make_unique<BusRecorder>();
    }
    void Meet() { squad.player->OnTriggerEnter(*other->GetComponent<rt::BoxCollider>()); }
    // `total` counts from the end of the constructor, not from the last call, so it must not go
    // down: after 25 frames, FramesTo(50) steps 25 more.
    void FramesTo(int total) {
        gw.Frames(total - framesDone_);
        framesDone_ = total;
    }
    const std::string& label() { return squad.player->platformUI->levelText->text; }

  private:
    int framesDone_ = 0;
};

TEST(PlatformEncounter, ATieGoesToThePlayerWhoAbsorbsTheOther) {
    Encounter e(12, 12);
    e.Meet();
    EXPECT_EQ(e.squad.player->levelValue, 24);
    // The two announcements differ: collectedLevel carries the value of the absorbed platform, 12,
    // and collect the player's new total, 24. Both come within the contact.
    EXPECT_EQ(e.bus->collectedLevel, std::vector<int32_t>{12});
    EXPECT_EQ(e.bus->collect, std::vector<int32_t>{24});
    EXPECT_EQ(e.other->gameObject().tag(), "Untagged");
    EXPECT_EQ(e.other->transform().parent(), nullptr);
    EXPECT_EQ(e.gw->platform().haptics().Recorded().back(), rt::HapticKind::SoftImpact);

    e.FramesTo(13);  // the in-quad pulse is near its largest at 0.2 s
    EXPECT_GT(e.squad.player->transform().localScale().x, 1.25f);
    e.FramesTo(kSettled);
    EXPECT_EQ(e.other->transform().parent(), &e.squad.root->transform()) << "pulled in beside the player";
    // While the merge runs the player has no Platform tag either; it gets the tag back when the
    // other platform is gone.
    EXPECT_EQ(e.squad.player->gameObject().tag(), "Untagged");
    EXPECT_FLOAT_EQ(e.squad.player->transform().localScale().x, 1.0f);
    EXPECT_TRUE(e.bus->feverCollect.empty());

    e.FramesTo(kMerged);
    EXPECT_FALSE(e.other->gameObject().activeSelf());
    EXPECT_EQ(e.other->transform().parent(), nullptr);
    EXPECT_EQ(e.squad.player->gameObject().tag(), "Platform");
    EXPECT_EQ(e.label(), "24");
    EXPECT_EQ(e.bus->feverCollect, std::vector<int32_t>{1});
    EXPECT_EQ(e.bus->collect, std::vector<int32_t>{24}) << "no second announcement";
    EXPECT_TRUE(e.squad.player->platformAnimator->IsInState(1, "Collect"));
}

TEST(PlatformEncounter, AStrongerPlatformKnocksTheSquadBackAndCostsFive) {
    struct Case {
        int32_t player;
        int32_t opponent;
        int32_t after;
        std::vector<int32_t> announced;
    };
    // The loss is five whatever the gap: 11 gives 6 and 6 gives 1. The result is also capped, so
    // 10010 - 5 = 10005 becomes 9999.
    for (const Case& c :
         {Case{11, 12, 6, {6}}, Case{7, 8, 2, {2}}, Case{10010, 20000, 9999, {9999}}, Case{6, 12, 1, {1}}}) {
        SCOPED_TRACE(std::to_string(c.player) + " against " + std::to_string(c.opponent));
        Encounter e(c.player, c.opponent);
        e.Meet();
        EXPECT_EQ(e.gw->platform().haptics().Recorded().back(), rt::HapticKind::Failure);
        EXPECT_TRUE(e.bus->collectedLevel.empty());
        // Unlike a beaten platform it keeps its tag, so it can be met again.
        EXPECT_EQ(e.other->gameObject().tag(), "Platform");
        e.FramesTo(kThrown);
        EXPECT_NEAR(e.squad.root->transform().position().z, 90.0f, 1e-3f);
        EXPECT_EQ(e.squad.player->levelValue, c.player) << "settled only at 0.4 s";
        e.FramesTo(kSettled);
        EXPECT_EQ(e.squad.player->levelValue, c.after);
        EXPECT_EQ(e.label(), std::to_string(c.after));
        EXPECT_EQ(e.bus->collect, c.announced);
        EXPECT_TRUE(e.bus->gameEnded.empty());
        EXPECT_TRUE(e.other->gameObject().activeSelf());
        EXPECT_EQ(e.other->levelValue, c.opponent);
    }
}

TEST(PlatformEncounter, LosingTheLastValuesEndsTheRunWithALabelOfZero) {
    Encounter e(5, 12);
    e.Meet();
    e.FramesTo(kSettled);
    EXPECT_EQ(e.squad.player->levelValue, 0);
    EXPECT_EQ(e.label(), "0");
    // 5 - 5 = 0 ends the run. The event carries false, and no new total is announced.
    EXPECT_EQ(e.bus->gameEnded, std::vector<bool>{false});
    EXPECT_TRUE(e.bus->collect.empty());
}

TEST(PlatformEncounter, TheSameStrongerPlatformCanBeMetAndLostToAgain) {
    Encounter e(11, 12);
    e.Meet();
    e.FramesTo(kSettled);
    e.Meet();
    // Two meetings add up: 11 to 6 to 1, and z from 100 to 90 to 80.
    e.FramesTo(kSettled * 2);
    EXPECT_EQ(e.squad.player->levelValue, 1);
    EXPECT_NEAR(e.squad.root->transform().position().z, 80.0f, 1e-3f);
    EXPECT_EQ(e.bus->collect, (std::vector<int32_t>{6, 1}));
}

TEST(PlatformEncounter, AnInvinciblePlayerWinsEverythingAndGainsNoFever) {
    Encounter e(3, 500);
    EventManager::FeverUsed.Raise(4);
    ASSERT_TRUE(e.squad.player->IsInvincible);
    // Starting the fever makes an announcement of its own, which is dropped here so that the check
    // below sees only the one from the encounter.
    e.bus->collect.clear();
    e.Meet();
    EXPECT_EQ(e.squad.player->levelValue, 503);
    EXPECT_EQ(e.bus->collectedLevel, std::vector<int32_t>{500});
    // The fixed constant is announced in place of the total, although levelValue does become 3 +
    // 500.
    EXPECT_EQ(e.bus->collect, std::vector<int32_t>{Platform::kInvincibleAnnouncement});
    e.FramesTo(kMerged);
    EXPECT_FALSE(e.other->gameObject().activeSelf());
    EXPECT_TRUE(e.bus->feverCollect.empty());
    EXPECT_EQ(e.label(), "503");
}

TEST(PlatformEncounter, ABeatenPlatformFliesTenAheadAndAtMostTwoSideways) {
    struct Case {
        const char* what;
        glm::vec3 offset;   // from the player
        glm::vec3 landing;  // relative to the player
    };
    // Sideways the platform goes ten times the x of the unit direction, limited to 2; forward it
    // always goes 10. For (3, 0, 4) the length is 5, so x would move 6 but moves 2, and z goes
    // from 4 to 14. For (0.5, 0, 5) the x part is 0.5 / 5.025 * 10 = 0.995.
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, {0, 0, 15}},
        {"at a slant", {3, 0, 4}, {5, 0, 14}},                     // 3 + 6 limited to 3 + 2
        {"a little aside", {0.5f, 0, 5}, {0.5f + 0.995f, 0, 15}},  // within the limit
        {"on the other side", {-4, 0, 3}, {-6, 0, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Encounter e(20, 5, c.offset);
        e.Meet();
        // Frame 18 is after the throw ends at 15 and before the pull towards the player at 24, the
        // only span in which the landing place can be measured.
        e.FramesTo(kThrown + 2);
        const glm::vec3 landed = e.other->transform().position() - e.squad.player->transform().position();
        EXPECT_NEAR(landed.x, c.landing.x, 2e-3f);
        EXPECT_NEAR(landed.y, c.landing.y, 1e-3f);
        EXPECT_NEAR(landed.z, c.landing.z, 1e-3f);
        EXPECT_TRUE(e.other->platformAnimator->IsInState(1, "Rotate"));
    }
}

TEST(PlatformEncounter, ContactsWithOtherPlayersOrUntaggedObjectsAreIgnored) {
    // 10 against 3 would be a win, so any contact that slipped through would raise the value to
    // 13. Each contact below has a single reason to be ignored.
    Encounter e(10, 3);
    e.other->isPlayer = true;
    e.Meet();
    e.other->isPlayer = false;
    e.other->gameObject().SetTag("Untagged");
    e.Meet();
    // Only the player's platform handles contacts.
    e.other->gameObject().SetTag("Platform");
    e.other->OnTriggerEnter(*e.squad.player->GetComponent<rt::BoxCollider>());
    e.FramesTo(kMerged);
    EXPECT_EQ(e.squad.player->levelValue, 10);
    EXPECT_TRUE(e.other->gameObject().activeSelf());
    EXPECT_TRUE(e.bus->collect.empty());
}

}  // namespace
