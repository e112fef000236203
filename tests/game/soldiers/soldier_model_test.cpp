/*
 * Checks how a soldier changes between its kinds, which are separate models with their own
 * animator, renderer and attachment points. Unlock shows a kind at once, while TransformSoldier
 * goes through animation: a promotion swaps the model immediately, and a demotion keeps the old
 * one until that model's clip calls back through EventTracker. transformationDirection is -1 while
 * such a swap is pending and 1 otherwise, and isTransforming marks the longer transformations into
 * or out of Halo. The last tests cover materials, saved accessory colours and the delayed spring
 * bones.
 */
#include <gtest/gtest.h>

#include "game/flow/database.hpp"
#include "game/soldiers/event_tracker.hpp"
#include "tests/game/soldiers/soldier_test_support.hpp"

namespace {

using namespace soldier_test;

// Levels of the shipped data at which each kind starts.
int LevelOf(rt::World& world, SoldierType type) {
    // The level table is indexed by kind, so its entries must stay in the order that
    // SoldierTypeIndex gives.
    return Database::Instance(world)
        .GetTransformationLevelsData()[static_cast<size_t>(SoldierTypeIndex(type))];
}

TEST(SoldierModel, UnlockShowsOnlyTheKindsModelWithItsPartsLayerAndHexColour) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    gw.Frames(1);
    Soldier& s = *side.soldier;
    const auto& hex = Database::Instance(*gw).GetColorData().HexColors;
    s.gameObject().SetActive(false);  // unlocking shows the soldier again

    // Highest kind first, so every unlock hides a model that was shown.
    for (int k = kSoldierTypeCount - 1; k >= 0; --k) {
        SCOPED_TRACE(k);
        const auto type = static_cast<SoldierType>(k);
        const int level = LevelOf(*gw, type);
        side.platform->levelValue = level;
        s.Unlock(level, type);

        EXPECT_TRUE(s.gameObject().activeSelf());
        EXPECT_EQ(s.Value, level);
        EXPECT_EQ(s.soldierType, type);
        // The shown model is checked together with the soldier's own shortcuts (animator,
        // renderer, hit point and so on), which must all move to the same kind; one left behind
        // would point into a hidden model.
        EXPECT_EQ(ActiveModels(s), 1);
        const SoldierSetting& v = Variant(s, type);
        EXPECT_TRUE(v.soldierObject->activeSelf());
        EXPECT_EQ(s.soldierObject.get(), v.soldierObject.get());
        EXPECT_EQ(s.soldierAnimator.get(), v.soldierAnimator.get());
        EXPECT_EQ(s.soldierRenderer.get(), v.soldierRenderer.get());
        EXPECT_EQ(s.HitPoint.get(), v.HitPoint.get());
        EXPECT_EQ(s.UIPosition.get(), v.UIPosition.get());
        EXPECT_EQ(s.bulletPosition.get(), v.bulletPosition.get());
        EXPECT_EQ(s.muzzleFlash.get(), v.muzzleFlash.get());
        // The animator needs a layer for each kind, and exactly the layer numbered like the kind
        // has weight 1. For k = 2, layer 2 is at 1 and the others, layer 0 included, are at 0.
        ASSERT_GE(s.soldierAnimator->layerCount(), kSoldierTypeCount);
        for (int layer = 0; layer < s.soldierAnimator->layerCount(); ++layer)
            EXPECT_EQ(s.soldierAnimator->GetLayerWeight(layer), layer == k ? 1.0f : 0.0f)
                << "layer " << layer;
        EXPECT_EQ(side.platform->HexModels[0]->material().color, hex[static_cast<size_t>(k)]);
        EXPECT_FALSE(s.isTransforming);
        EXPECT_EQ(s.transformationDirection, 1.0f);
    }
}

TEST(SoldierModel, TransformSoldierKeepsTheKindWhenAlreadyShownOrWhenHidden) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(10, SoldierType::BigSoldier);
    gw.Frames(2);
    rt::Animator& platformAnimator = *side.platform->platformAnimator;

    // The level goes up from 10 to 12 within the same kind, so only Value changes and neither
    // animator is triggered.
    s.TransformSoldier(12, SoldierType::BigSoldier);
    EXPECT_EQ(s.Value, 12);
    EXPECT_FALSE(platformAnimator.IsTriggerSet("Transform"));
    EXPECT_FALSE(s.soldierAnimator->IsTriggerSet("Demote"));

    s.gameObject().SetActive(false);
    // On a hidden soldier the new level is stored but the kind is not, so Value 30 stands beside a
    // Big model. Code that reads both cannot assume they match.
    s.TransformSoldier(30, SoldierType::GiantSoldier);
    EXPECT_EQ(s.Value, 30);
    EXPECT_EQ(s.soldierType, SoldierType::BigSoldier);
    EXPECT_TRUE(Variant(s, SoldierType::BigSoldier).soldierObject->activeSelf());
    EXPECT_FALSE(platformAnimator.IsTriggerSet("Transform"));
}

TEST(SoldierModel, PromotionToHaloPlaysItsTransformationThenRestoresTheSpringBones) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(100, SoldierType::PunkSoldier);
    gw.Frames(2);
    // Turned by 40 degrees so that the reset to the identity rotation during the transformation
    // can be seen.
    s.transform().SetLocalEulerAngles({0, 40, 0});
    rt::SpringBone& haloBones = *Variant(s, SoldierType::HaloSoldier).springBones;
    // The bones must be on beforehand, or finding them off during the transformation would prove
    // nothing.
    ASSERT_TRUE(haloBones.enabled());

    s.TransformSoldier(200, SoldierType::HaloSoldier);
    EXPECT_TRUE(side.platform->platformAnimator->IsTriggerSet("Transform"));
    EXPECT_EQ(s.soldierType, SoldierType::HaloSoldier);
    // A promotion shows the new model in the same call; no callback from a clip is needed for the
    // swap.
    EXPECT_EQ(ActiveModels(s), 1);
    EXPECT_EQ(s.soldierObject.get(), Variant(s, SoldierType::HaloSoldier).soldierObject.get());
    EXPECT_TRUE(s.isTransforming);
    EXPECT_EQ(s.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(haloBones.enabled());
    EXPECT_TRUE(s.soldierAnimator->GetBool("Promoted"));

    Seconds(gw, 1.0f);
    EXPECT_TRUE(s.isTransforming) << "the transformation clip is still playing";
    // The checks at 1.0 s and 1.5 s enclose the end of the clip, which clears isTransforming and
    // turns the bones back on.
    Seconds(gw, 0.5f);
    EXPECT_FALSE(s.isTransforming);
    EXPECT_TRUE(haloBones.enabled());
}

TEST(SoldierModel, DemotionKeepsTheOldModelUntilItsClipAsksForTheSwap) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(10, SoldierType::BigSoldier);
    gw.Frames(2);
    rt::Animator& bigAnimator = *Variant(s, SoldierType::BigSoldier).soldierAnimator;

    s.TransformSoldier(5, SoldierType::NormalSoldier);
    // During a demotion the soldier is split between two kinds: soldierType and UIPosition already
    // belong to the new one, while soldierObject and the visible model are still the old one. The
    // trigger goes to the old animator, since its clip has to ask for the swap.
    EXPECT_EQ(s.soldierType, SoldierType::NormalSoldier);
    EXPECT_EQ(s.transformationDirection, -1.0f);
    EXPECT_TRUE(Variant(s, SoldierType::BigSoldier).soldierObject->activeSelf());
    EXPECT_FALSE(Variant(s, SoldierType::NormalSoldier).soldierObject->activeSelf());
    EXPECT_EQ(s.soldierObject.get(), Variant(s, SoldierType::BigSoldier).soldierObject.get());
    EXPECT_EQ(s.UIPosition.get(), Variant(s, SoldierType::NormalSoldier).UIPosition.get());
    EXPECT_TRUE(bigAnimator.IsTriggerSet("Demote"));
    EXPECT_TRUE(side.platform->platformAnimator->IsTriggerSet("Transform"));
    EXPECT_FALSE(s.isTransforming);

    // Time for the old model's clip to reach its callback. The swap then moves soldierObject over
    // and sets the direction back to 1.
    Seconds(gw, 0.6f);
    EXPECT_EQ(ActiveModels(s), 1);
    EXPECT_TRUE(Variant(s, SoldierType::NormalSoldier).soldierObject->activeSelf());
    EXPECT_EQ(s.soldierObject.get(), Variant(s, SoldierType::NormalSoldier).soldierObject.get());
    EXPECT_EQ(s.transformationDirection, 1.0f);
}

TEST(SoldierModel, DemotionOutOfHaloEndsItsTransformationAtTheSwap) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(200, SoldierType::HaloSoldier);
    gw.Frames(2);
    s.transform().SetLocalEulerAngles({0, 90, 0});
    rt::SpringBone& punkBones = *Variant(s, SoldierType::PunkSoldier).springBones;

    s.TransformSoldier(150, SoldierType::PunkSoldier);
    // Leaving Halo counts as a transformation although the new kind is Punk, unlike the demotion
    // from Big to Normal, which leaves the flag false.
    EXPECT_TRUE(s.isTransforming);
    EXPECT_EQ(s.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(punkBones.enabled());
    EXPECT_TRUE(Variant(s, SoldierType::HaloSoldier).soldierObject->activeSelf());

    Seconds(gw, 1.2f);
    EXPECT_TRUE(Variant(s, SoldierType::PunkSoldier).soldierObject->activeSelf());
    EXPECT_EQ(ActiveModels(s), 1);
    // The swap itself ends this transformation and gives the new model its bones back; no further
    // completion is waited for.
    EXPECT_FALSE(s.isTransforming);
    EXPECT_TRUE(punkBones.enabled());
    EXPECT_EQ(s.transformationDirection, 1.0f);
}

TEST(SoldierModel, EventTrackerFindsItsSoldierBeforeItsFirstFrameAndChecksTheDirection) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);  // no frame yet: the trackers have not started
    Soldier& s = *side.soldier;
    s.Unlock(10, SoldierType::BigSoldier);
    s.TransformSoldier(5, SoldierType::NormalSoldier);
    // Set by hand, because this demotion does not raise the flag and the completion calls below
    // need something to clear.
    s.isTransforming = true;
    EventTracker& big = *Variant(s, SoldierType::BigSoldier).soldierObject->GetComponent<EventTracker>();

    // The pending demotion has direction -1, so a completion carrying 1 does not match and is
    // dropped.
    big.CallOperation("OnTransformationComplete", 1);
    EXPECT_TRUE(s.isTransforming) << "a completion for the other direction is ignored";
    big.CallOperation("TransformSoldier", 1);  // the argument plays no part
    EXPECT_TRUE(Variant(s, SoldierType::NormalSoldier).soldierObject->activeSelf());
    EXPECT_EQ(s.transformationDirection, 1.0f);
    big.CallOperation("TransformSoldier", -1);
    EXPECT_EQ(ActiveModels(s), 1) << "no demotion waits, so no second swap";
    // The swap has set the direction to 1, so now -1 is the mismatch and the flag stays up until
    // the call with 1 below.
    big.CallOperation("OnTransformationComplete", -1);
    EXPECT_TRUE(s.isTransforming);
    big.CallOperation("OnTransformationComplete", 1);
    EXPECT_FALSE(s.isTransforming);
    EXPECT_EQ(big.soldier.get(), &s);
}

TEST(SoldierModel, SideAndInvincibleMaterialsRestoreTheSavedAccessories) {
    hm_test::GameWorld gw;
    RunnerSide side = MakeRunnerSide(*gw, "Runner", {0, 0, 0});
    side.object->SetActive(true);
    Soldier& s = *side.soldier;
    s.Unlock(1, SoldierType::NormalSoldier);
    ASSERT_EQ(s.accRenderersList.size(), 2u);
    ASSERT_EQ(s.accColorsList.size(), 2u);
    // These saved colours are what the material switches below restore from, so they must hold the
    // gear's own colours from the start.
    EXPECT_EQ(s.accColorsList[1], kGearColors[1]);
    EXPECT_EQ(s.originalSoldierColor, kBodyColor);

    s.SetInvincibleMaterials();
    for (const auto& r : s.accRenderersList) EXPECT_EQ(r->material().name, s.InvincibleMaterial);
    // Covers the models of all kinds and not just the visible one, so that a later change of kind
    // shows the right material too.
    for (const auto& v : s.soldierModel) EXPECT_EQ(v->soldierRenderer->material().name, s.InvincibleMaterial);
    s.SetOriginalMaterials();
    EXPECT_EQ(s.accRenderersList[0]->material().name, "Gear 0");
    EXPECT_EQ(s.accRenderersList[1]->material().displayColor(), kGearColors[1]);
    for (const auto& v : s.soldierModel) EXPECT_EQ(v->soldierRenderer->material().name, s.allyMaterial);

    s.SwitchSide(true);
    for (const auto& v : s.soldierModel) EXPECT_EQ(v->soldierRenderer->material().name, s.enemyMaterial);
    // Changing sides recolours the bodies; the accessories keep their own material.
    EXPECT_EQ(s.accRenderersList[0]->material().name, "Gear 0");
    // A colour left on an accessory (a flash cut short) does not survive the switch back.
    s.accRenderersList[0]->material().SetColor(rt::kMainColorProperty, kFlashColor);
    s.SwitchSide(false);
    for (const auto& v : s.soldierModel) EXPECT_EQ(v->soldierRenderer->material().name, s.allyMaterial);
    EXPECT_EQ(s.accRenderersList[0]->material().displayColor(), kGearColors[0]);
    // The saved list must not have picked up the flash colour, or the next restore would bring the
    // flash back.
    EXPECT_EQ(s.accColorsList[0], kGearColors[0]);
    EXPECT_EQ(s.accMaterialsList[0].name, "Gear 0");
    EXPECT_EQ(s.originalSoldierColor, s.soldierRenderer->material().displayColor());
}

TEST(SoldierModel, OnlyThePlayersBattleSoldierSwitchesItsSpringBonesOnAfterAnUnlock) {
    hm_test::GameWorld gw;
    BattleSide player = MakeBattleSide(*gw, "Player", {0, 0, 0}, true);
    BattleSide enemy = MakeBattleSide(*gw, "Enemy", {10, 0, 0}, false);
    for (BattleSide* side : {&player, &enemy}) {
        side->object->SetActive(true);
        side->soldier->PrepareForBattle(side->platform);
        // Switched off before Unlock, so that bones found on later can only come from the delayed
        // UnlockSpringBone call.
        Variant(*side->soldier, SoldierType::GiantSoldier).springBones->SetEnabled(false);
        side->soldier->Unlock(25, SoldierType::GiantSoldier);
    }
    EXPECT_TRUE(player.soldier->IsInvoking("UnlockSpringBone"));
    EXPECT_FALSE(enemy.soldier->IsInvoking("UnlockSpringBone"));

    // The checks at 1.2 s and 1.3 s enclose the moment the delayed call fires. The enemy has no
    // such call waiting, so its bones are still off at the end.
    Seconds(gw, 1.2f);
    EXPECT_FALSE(Variant(*player.soldier, SoldierType::GiantSoldier).springBones->enabled());
    Seconds(gw, 0.1f);
    EXPECT_TRUE(Variant(*player.soldier, SoldierType::GiantSoldier).springBones->enabled());
    EXPECT_FALSE(Variant(*enemy.soldier, SoldierType::GiantSoldier).springBones->enabled());
}

}  // namespace
