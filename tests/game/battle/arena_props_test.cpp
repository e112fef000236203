// Barrels, flag, fog, the ground's navigation switches and the camera lock.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/barell_controller.hpp"
#include "game/battle/blattle_ground_nav_mesh.hpp"
#include "game/battle/cameralock.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/battle/flag.hpp"
#include "game/battle/fog_controller.hpp"
#include "game/flow/database.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/render/particle_effect.hpp"
#include "tests/game/battle/battle_test_support.hpp"

namespace {

using battle_test::BusRecorder;
using battle_test::MakePlatform;
using battle_test::Seconds;
using battle_test::Spawn;

// One barrel at the origin and a level 50 player platform 20 units behind it. The player never
// takes part in a collision here; it is in the yard so that a loss to the barrel has an attacker
// to be credited to.
struct BarrelYard {
    hm_test::GameWorld gw;
    BusRecorder bus;
    BarellController* barrel = nullptr;
    BattlePlatform* player = nullptr;

    BarrelYard() {
        battle_test::MakePools(*gw);
        barrel = Spawn(*gw, "barrel", {0, 0, 0}).GetComponent<BarellController>();
        player = &MakePlatform(*gw, "player_battle_platform", 50, {0, 0, -20}, true);
    }
    // A platform coming at the barrel from `from`, in an exchange or not.
    BattlePlatform& Runner(int32_t level, glm::vec3 from, bool fighting) {
        // `from` must not be the origin, since normalizing a zero vector gives no direction. The
        // barrel stands at the origin, so -from points at it: a start of {3, 0, 0} gives a
        // velocity of {-6, 0, 0}, which would cover the 3 units in half a second, or 30 frames.
        BattlePlatform& p = MakePlatform(*gw, "enemy_battle_platform", level, from);
        p.isFighting = fighting;
        // Set for every runner, fighting or not, so `isFighting` is what separates the case that
        // sets the barrel off from the one that does not.
        p.lastAttacker = player->RefAs<BattlePlatform>();
        p.rb->SetVelocity(glm::normalize(-from) * 6.0f);
        return p;
    }
    // Counts over the whole record of the world, not since the last call, so a result of 1 at the
    // end of a test also rules out a pulse from an earlier frame.
    int HeavyPulses() const {
        const auto& r = gw.world->platform().haptics().Recorded();
        return static_cast<int>(std::count(r.begin(), r.end(), rt::HapticKind::HeavyImpact));
    }
};

// Both things that must leave the barrel alone are sent at it in one world: a platform with the
// same level and start as the one that sets it off in the next test, but not fighting, and a
// bullet flying at it from the front.
TEST(BarellController, BulletsAndPlatformsOutsideAnExchangeDoNothing) {
    BarrelYard y;
    BattlePlatform& idle = y.Runner(20, {3, 0, 0}, false);
    rt::GameObject& shot = Spawn(*y.gw, "bullet", {0, 0.6f, -6});
    shot.SetActive(true);
    rt::GameObject& aim = y.gw->CreateObject("Aim");
    // The aim point sits at the bullet's own height of 0.6, straight above the barrel's position,
    // so the flight from z = -6 is level and leads into the barrel.
    aim.transform().SetPosition({0, 0.6f, 0});
    shot.GetComponent<Bullet>()->SetBullet(1, 30.0f, aim.transformRef(), 0, nullptr, false);
    y.gw.Frames(40);
    // Guards the checks below: had the shot flown past or still been on its way, an unused barrel
    // would prove nothing.
    EXPECT_FALSE(shot.GetComponent<Bullet>()->Target);  // it struck something
    EXPECT_FALSE(y.barrel->used);
    EXPECT_TRUE(y.barrel->model->activeSelf());
    EXPECT_EQ(idle.Soldiers[0]->Health, 20);
    EXPECT_EQ(y.HeavyPulses(), 0);
}

// Follows one blast from contact to clean-up: the victim's loss and its credit, what disappears at
// once, and what disappears a second later.
TEST(BarellController, APushedPlatformLosesExactlyOnePointCreditedToItsLastAttacker) {
    BarrelYard y;
    BattlePlatform& pushed = y.Runner(20, {3, 0, 0}, true);
    // Steps a single frame at a time and stops on the frame that used the barrel, because the
    // frame counts further down are measured from the blast.
    for (int i = 0; i < 60 && !y.barrel->used; ++i) y.gw.Frames(1);
    ASSERT_TRUE(y.barrel->used);
    EXPECT_EQ(pushed.Soldiers[0]->Health, 19);
    EXPECT_EQ(pushed.lastAttacker.get(), y.player);
    EXPECT_FALSE(y.barrel->model->activeSelf());
    // The model and the collider go at once, while the barrel's own object stays active for the
    // second in which the explosion plays.
    EXPECT_FALSE(y.barrel->colliderObject->activeSelf());
    EXPECT_TRUE(y.barrel->explosionVFX->isPlaying());
    EXPECT_EQ(y.HeavyPulses(), 1);
    // 58 frames are 0.97 s, just short of the second; the 3 that follow make 61 frames, or 1.02 s,
    // just past it. The two checks pin the delay from both sides without depending on the exact
    // frame.
    y.gw.Frames(58);
    EXPECT_TRUE(y.barrel->gameObject().activeSelf());
    y.gw.Frames(3);  // 1 s of real time after the blast
    EXPECT_FALSE(y.barrel->gameObject().activeSelf());
    // Read again a second later: the blast costs one point in all, not one for each frame of
    // contact.
    EXPECT_EQ(pushed.Soldiers[0]->Health, 19);
}

// A level 1 platform has a single point of health, so the barrel's one point is fatal. The death
// must then take the normal route: one kill reported, and exactly this platform announced as
// removed.
TEST(BarellController, ALastPointLostToABarrelIsTheLastAttackersKill) {
    BarrelYard y;
    BattlePlatform& pushed = y.Runner(1, {3, 0, 0}, true);
    y.gw.Frames(30);
    EXPECT_EQ(pushed.Soldiers[0]->Health, 0);
    EXPECT_FALSE(pushed.isAlive);
    EXPECT_EQ(y.bus.kills, 1);
    EXPECT_EQ(y.bus.removed, std::vector<BattlePlatform*>{&pushed});
}

// Two fighting platforms start equally far from the barrel at equal speed, so they reach it
// together and either could be the victim.
TEST(BarellController, OneBarrelOneVictim) {
    BarrelYard y;
    BattlePlatform& left = y.Runner(20, {-2.4f, 0, 0}, true);
    BattlePlatform& right = y.Runner(20, {2.4f, 0, 0}, true);
    y.gw.Frames(30);
    ASSERT_TRUE(y.barrel->used);
    // The sum leaves open which side was hit: 20 + 20 - 1 = 39. A blast that hurt both would give
    // 38.
    EXPECT_EQ(left.Soldiers[0]->Health + right.Soldiers[0]->Health, 39);
    EXPECT_EQ(y.HeavyPulses(), 1);
}

// Covers both ways of colouring the cloth. A material without the main colour property gets its
// plain `color` set; one that has the property gets the property set, and its plain `color` stays
// as it was.
TEST(Flag, ColoursTheClothForTheResultAndUnfurls) {
    hm_test::GameWorld gw;
    const ColorData& colors = Database::Instance(*gw).GetColorData();
    // With equal colours the checks below could not tell a win from a loss.
    ASSERT_NE(colors.playerFlagColor, colors.enemyFlagColor);

    Flag& plain = *Spawn(*gw, "flag").GetComponent<Flag>();
    ASSERT_FALSE(plain.flagRenderer->material().HasColor(rt::kMainColorProperty));
    plain.Activate(true);
    EXPECT_EQ(plain.flagRenderer->material().color, colors.playerFlagColor);
    EXPECT_TRUE(plain.flagAnim->IsTriggerSet("Activate"));

    Flag& painted = *Spawn(*gw, "flag", {5, 0, 0}).GetComponent<Flag>();
    rt::Material& cloth = painted.flagRenderer->material();
    // Starts the property at black, so the enemy colour found later must have been written by the
    // flag.
    cloth.AddColor(rt::kMainColorProperty, rt::Color::Black());
    const rt::Color before = cloth.color;
    // Goes through the by-name call instead of the method; the argument 0 arrives as false, the
    // enemy's result.
    painted.CallOperation("Activate", 0);
    EXPECT_EQ(cloth.GetColor(rt::kMainColorProperty), colors.enemyFlagColor);
    EXPECT_EQ(cloth.color, before);
    EXPECT_TRUE(painted.flagAnim->IsTriggerSet("Activate"));
    // The trigger is only set so far; the animator needs a frame to act on it and enter the state.
    gw.Frames(1);
    EXPECT_TRUE(painted.flagAnim->IsInState(0, "Unfurl"));
}

// Two fogs are built alike and one is told to fade, so the second shows whether a change leaks
// into a material the first does not own.
TEST(FogController, FadesItsOwnMaterialOutInOneSecond) {
    hm_test::GameWorld gw;
    auto fog = [&](const char* name) -> rt::MeshRenderer& {
        rt::GameObject& o = gw->CreateObject(name);
        auto* r = o.AddComponent<rt::MeshRenderer>();
        r->material().AddFloat("_FogIntensity", 1.0f);
        o.AddComponent<FogController>();
        return *r;
    };
    rt::MeshRenderer& fading = fog("Fog");
    rt::MeshRenderer& other = fog("Other Fog");
    ASSERT_TRUE(fading.GetComponent<FogController>()->CallOperation("ChangeFogIntensity"));
    // Half a second in, the value need only lie strictly between 1 and 0, so the test fixes the
    // duration but not the curve. The 31 frames after it bring the total to 61, one past the full
    // second.
    gw.Frames(30);
    const float half = fading.material().GetFloat("_FogIntensity");
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    gw.Frames(31);
    EXPECT_FLOAT_EQ(fading.material().GetFloat("_FogIntensity"), 0.0f);
    EXPECT_FLOAT_EQ(other.material().GetFloat("_FogIntensity"), 1.0f);
}

TEST(ArenaGround, ItsOpeningSwitchesTheRebuildByStateAndByClipEvents) {
    hm_test::GameWorld gw;
    BusRecorder bus;
    rt::GameObject& arena = Spawn(*gw, "arena");
    auto& fog = *arena.GetComponent<rt::MeshRenderer>();
    fog.material().AddFloat("_FogIntensity", 1.0f);
    gw.Frames(1);
    arena.GetComponent<rt::Animator>()->SetTrigger("Activate");
    gw.Frames(Seconds(2.2f));
    // The rising state's hook, then the settling clip's events.
    EXPECT_EQ(bus.navMesh, (std::vector<bool>{true, false, true, false}));
    // The log tells the two sources apart. The bus heard two on-off pairs but each word was logged
    // once, so only one of the pairs came through the state hook that logs.
    EXPECT_EQ(gw->log().CountContaining("Enter"), 1u);
    EXPECT_EQ(gw->log().CountContaining("Exit"), 1u);
    // The manager holds the last value sent, so after the final false the rebuild is off.
    EXPECT_FALSE(arena.GetComponent<EndingManager>()->UpdateNavMesh);
    EXPECT_FLOAT_EQ(fog.material().GetFloat("_FogIntensity"), 0.0f);
}

// Two ground states run on separate animator layers. The rebuild switch is a plain flag and not a
// count of running states, so the first state to leave turns it off while the other is still
// playing.
TEST(BlattleGroundNavMesh, TheFirstExitSwitchesTheRebuildOffThoughAnotherStatePlays) {
    hm_test::GameWorld gw(battle_test::Fixture("content"));
    BusRecorder bus;
    rt::GameObject& ground = gw->CreateObject("Ground");
    // Kept inactive until the controller is named, the hook component is attached and the manager
    // exists, so nothing on the ground starts half set up.
    ground.SetActive(false);
    auto* animator = ground.AddComponent<rt::Animator>();
    animator->controller = "two_ground_states";
    ground.AddComponent<BlattleGroundNavMesh>();
    auto* manager = gw->CreateObject("Arena").AddComponent<EndingManager>();
    ground.SetActive(true);
    gw.Frames(1);

    // The two states are started a frame apart, and each entry sends its own true, even when the
    // switch is already on.
    animator->SetTrigger("StartA");
    gw.Frames(1);
    animator->SetTrigger("StartB");
    gw.Frames(1);
    EXPECT_TRUE(manager->UpdateNavMesh);
    animator->SetTrigger("StopA");
    gw.Frames(1);
    // Shows that the second layer has not left its state, which makes the false on the next line
    // the work of the first layer's exit alone.
    EXPECT_TRUE(animator->IsInState(1, "Moving"));
    EXPECT_FALSE(manager->UpdateNavMesh);
    EXPECT_EQ(bus.navMesh, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(gw->log().CountContaining("Enter"), 2u);
    EXPECT_EQ(gw->log().CountContaining("Exit"), 1u);
}

// The rig stands at {5, 6, 7} and the lock holds x = 1 and y = 2, so the camera must come out at
// {1, 2, 7}, with depth still taken from the rig's object.
TEST(cameralock, PinsXAndYAndLeavesDepthAndAim) {
    hm_test::GameWorld gw;
    rt::GameObject& o = gw->CreateObject("Camera Rig");
    o.transform().SetPosition({5, 6, 7});
    o.transform().SetEulerAngles({30, 10, 0});
    auto* rig = o.AddComponent<rt::CameraRig>();
    auto* lock = o.AddComponent<cameralock>();
    lock->m_XPosition = 1;
    lock->m_YPosition = 2;
    rig->UpdateState(1.0f / 60.0f);
    EXPECT_EQ(rig->state().position, glm::vec3(1, 2, 7));
    const glm::quat expected = o.transform().rotation();
    // For unit quaternions a dot product of 1 means the same orientation; the tolerance allows for
    // rounding.
    EXPECT_NEAR(glm::dot(rig->state().rotation, expected), 1.0f, 1e-5f);
}

}  // namespace
