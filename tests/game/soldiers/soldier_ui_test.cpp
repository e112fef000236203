/*
 * Checks the battle figures a soldier gets from its level and the label that floats over it. Most
 * tests build a world, place one soldier on a battle platform, activate the platform and then
 * unlock and prepare the soldier, because preparation is what fills the label and switches the
 * collider on. The later tests need a main camera as well and run frames, since the label is
 * turned while the world steps and not at the moment something moves. The names and countries the
 * label draws from sit in the world's database, which some tests shrink beforehand to make the
 * draw predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/flow/database.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/soldiers/soldier_test_support.hpp"

namespace {

using namespace soldier_test;

// One row of expected figures. In the rows below the rate is a quarter of the level, and the
// damage fits level / 8 rounded down but at least 1: level 20 gives 2 and 5.0, level 100 gives 12
// and 25.0, level 5 still gives 1.
struct BattleCase {
    int32_t level;
    int32_t damage;
    float rate;
};

class BattleFigures : public ::testing::TestWithParam<BattleCase> {};

TEST_P(BattleFigures, FollowTheSoldiersValue) {
    const BattleCase c = GetParam();
    hm_test::GameWorld gw;
    BattleSide side = MakeBattleSide(*gw, "Enemy", {0, 0, 0}, false);
    Ready(side, c.level);
    const Soldier& s = *side.soldier;
    EXPECT_EQ(s.MaxHealth, c.level);
    EXPECT_EQ(s.Health, c.level);
    EXPECT_EQ(s.Damage, c.damage);
    EXPECT_FLOAT_EQ(s.FireRate, c.rate);
    EXPECT_EQ(s.soldierUI->levelText->text, std::to_string(c.level));
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleFigures,
                         ::testing::Values(BattleCase{1, 1, 0.25f}, BattleCase{5, 1, 1.25f},
                                           BattleCase{7, 1, 1.75f}, BattleCase{8, 1, 2.0f},
                                           BattleCase{20, 2, 5.0f}, BattleCase{40, 5, 10.0f},
                                           BattleCase{100, 12, 25.0f}));

TEST(SoldierLabel, PreparationShowsThePlayersLabelAtTheModelsAnchor) {
    hm_test::GameWorld gw;
    BattleSide side = MakeBattleSide(*gw, "Player", {3, 0, 4}, true);
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    // Unlocking alone leaves the label hidden and the collider off; the assertions that follow pin
    // this state down so that the later checks really show the work of PrepareForBattle.
    s.Unlock(25, SoldierType::GiantSoldier);
    ASSERT_FALSE(s.soldierCollider->enabled()) << "bullets only meet soldiers in the arena";
    SoldierUI& ui = *s.soldierUI;
    auto* name = ui.nameText->GetComponent<rt::RectTransform>();
    // Taken before preparation, which centres the name by setting x to 0 for a label without a
    // flag and must leave the height alone.
    const float nameY = name->anchoredPosition().y;
    ASSERT_NE(name->anchoredPosition().x, 0.0f) << "the template leaves room for a flag";
    ASSERT_FALSE(ui.gameObject().activeSelf());

    s.PrepareForBattle(side.platform);
    EXPECT_TRUE(ui.gameObject().activeSelf());
    EXPECT_TRUE(s.soldierCollider->enabled());
    EXPECT_EQ(ui.transform().position(), Variant(s, SoldierType::GiantSoldier).UIPosition->position());
    EXPECT_EQ(ui.nameText->text, "You");
    EXPECT_EQ(name->anchoredPosition(), glm::vec2(0.0f, nameY));
    EXPECT_FALSE(ui.countryImage->gameObject().activeSelf());
    EXPECT_EQ(ui.HealthImage->color, s.playerHealthColor);
    EXPECT_FLOAT_EQ(ui.HealthImage->fillAmount, 1.0f);
    EXPECT_EQ(ui.levelText->text, "25");
}

TEST(SoldierLabel, EnemiesDrawANameAndAFlagAndShowTheirHealth) {
    hm_test::GameWorld gw;
    // With a single name in the list the draw has one possible outcome. It has to be replaced
    // before Ready, because preparing the soldier fills in the name.
    Database::Instance(*gw).GetNamesData() = {"Rook"};
    BattleSide side = MakeBattleSide(*gw, "Enemy", {0, 0, 0}, false);
    Ready(side, 20);
    Soldier& s = *side.soldier;
    SoldierUI& ui = *s.soldierUI;
    EXPECT_EQ(ui.nameText->text, "Rook");
    EXPECT_TRUE(ui.countryImage->gameObject().activeSelf());
    EXPECT_TRUE(ui.countryImage->preserveAspect);
    EXPECT_NE(std::find(ui.flagList.begin(), ui.flagList.end(), ui.countryImage->sprite), ui.flagList.end());
    EXPECT_EQ(ui.HealthImage->color, s.enemyHealthColor);

    // 20 - 13 leaves 7 health, and 7 / 20 is the 0.35 expected of the bar.
    s.TakeDamage(13, nullptr);
    EXPECT_FLOAT_EQ(ui.HealthImage->fillAmount, 0.35f);
}

TEST(SoldierLabel, FlagsFollowTheCountryDrawAcrossManyEnemies) {
    hm_test::GameWorld gw;
    auto& countries = Database::Instance(*gw).GetCountriesData();
    countries.resize(2);  // only the first two flags can come up
    BattleSide side = MakeBattleSide(*gw, "Enemy", {0, 0, 0}, false);
    side.object->SetActive(true);
    SoldierUI& ui = *side.soldier->soldierUI;
    std::set<std::string> seen;
    // Forty draws make it very unlikely that one of two flags stays unseen, and the world's fixed
    // default seed makes the run repeatable.
    for (int i = 0; i < 40; ++i) {
        ui.SetUI(rt::Color::White(), 1, false);
        seen.insert(ui.countryImage->sprite);
    }
    EXPECT_EQ(seen, (std::set<std::string>{ui.flagList[0], ui.flagList[1]}));
}

TEST(SoldierLabel, TheShippedLabelHasAFlagForEveryCountry) {
    hm_test::GameWorld gw;
    rt::GameObject& master = ShippedTemplate(*gw, "soldier");
    const Soldier* s = master.GetComponent<Soldier>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->soldierUI);
    // The flag is picked by the index of the drawn country, so a list shorter than the countries
    // would leave some draws without a picture; spare flags do no harm.
    EXPECT_GE(s->soldierUI->flagList.size(), Database::Instance(*gw).GetCountriesData().size());
}

// A main camera above and behind an enemy soldier of level 10 turned 70°.
struct TurnedSoldierScene {
    rt::GameObject* camera;
    Soldier* soldier;
};

TurnedSoldierScene MakeTurnedSoldierScene(hm_test::GameWorld& gw) {
    rt::GameObject& camera = gw->CreateObject("Camera");
    camera.SetTag(rt::kMainCameraTag);
    camera.transform().SetPosition({0, 12, -20});
    camera.AddComponent<rt::Camera>();
    BattleSide side = MakeBattleSide(*gw, "Enemy", {5, 0, 5}, false);
    Ready(side, 10);
    // Turned after preparation, so the label has to undo the 70° it gets from its soldier. The
    // returned pointers belong to objects of the world and hold only while `gw` lives.
    side.soldier->transform().SetLocalEulerAngles({0, 70, 0});
    return {&camera, side.soldier};
}

// The label keeps one heading (toward -z) tilted to the camera's height.
void ExpectHeadingTiltedToCamera(const rt::Transform& label, const rt::GameObject& camera, const char* what) {
    const glm::vec3 p = label.position();
    // The target shares the label's x, so the x part is 0 and neither the camera's x nor its z
    // matters. A label at height 2 under the camera at 12 looks along (0, 10, -100), normalized.
    const glm::vec3 expected =
        glm::normalize(glm::vec3(p.x, camera.transform().position().y, p.z - 100.0f) - p);
    const glm::vec3 forward = label.forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(forward.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(forward.z, expected.z, 1e-4f) << what;
}

TEST(SoldierLabel, KeepsOneHeadingTiltedToTheCameraHeight) {
    hm_test::GameWorld gw;
    TurnedSoldierScene scene = MakeTurnedSoldierScene(gw);
    gw.Frames(1);
    ExpectHeadingTiltedToCamera(scene.soldier->soldierUI->transform(), *scene.camera, "");
}

TEST(SoldierLabel, TurnsBackToItsHeadingAfterAnyChangeOnceItStoodStill) {
    // A label whose soldier and camera stand still is not turned again; each
    // change below must still bring it back to the heading.
    struct Change {
        const char* what;
        // Lambdas without captures convert to this plain pointer, so each change gets what it
        // touches through the arguments.
        void (*apply)(rt::GameObject& camera, Soldier& soldier, rt::Transform& label);
    };
    const Change changes[] = {
        {"the soldier turns",
         [](rt::GameObject&, Soldier& s, rt::Transform&) {
             s.transform().SetLocalEulerAngles({0, 150, 0});
         }},
        {"the camera rises",
         [](rt::GameObject& c, Soldier&, rt::Transform&) {
             c.transform().SetPosition({0, 30, -20});
         }},
        {"the label is turned from outside",
         [](rt::GameObject&, Soldier&, rt::Transform& l) {
             l.SetLocalEulerAngles({0, 0, 45});
         }},
    };
    for (const Change& change : changes) {
        // A fresh world for each change keeps one change from hiding that another was missed.
        hm_test::GameWorld gw;
        TurnedSoldierScene scene = MakeTurnedSoldierScene(gw);
        gw.Frames(3);
        rt::Transform& label = scene.soldier->soldierUI->transform();
        change.apply(*scene.camera, *scene.soldier, label);
        gw.Frames(1);

        ExpectHeadingTiltedToCamera(label, *scene.camera, change.what);
        // The forward direction says nothing about a turn around itself, so roll is checked apart:
        // with the heading in the plane x = 0, an upright label has no x in its up direction.
        EXPECT_NEAR(label.up().x, 0.0f, 1e-4f) << change.what << ": no roll left";
    }
}

}  // namespace
