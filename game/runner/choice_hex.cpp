/*
 * Ties a group of platforms together so that taking one rules out the rest. Start gives each
 * platform a reference back to the group and tints its trail; Platform::Throw later follows that
 * reference to call Pick.
 */
#include "game/runner/choice_hex.hpp"

#include "game/flow/database.hpp"
#include "game/runner/platform.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "runtime/schema/declaration.hpp"

void ChoiceHex::Start() {
    const std::vector<rt::Color>& colors = Database::Instance(world()).GetColorData().HexColors;
    rt::Ref<ChoiceHex> self = RefAs<ChoiceHex>();
    for (size_t i = 0; i < platforms.size(); ++i) {
        if (!platforms[i]) continue;
        Platform& platform = *platforms[i];
        platform.choiceHex = self;
        // Trails are matched to platforms by index, and the list may be shorter. The back
        // reference is already set by now, so a platform without a trail still belongs to the
        // group.
        if (i >= platformsTrails.size() || !platformsTrails[i]) continue;
        if (platform.Soldiers.empty() || !platform.Soldiers[0]) continue;
        const auto kind = static_cast<size_t>(SoldierTypeIndex(platform.Soldiers[0]->soldierType));
        // A negative index would become a huge size_t and fail this test too.
        if (kind >= colors.size()) continue;
        platformsTrails[i]->startColor = colors[kind];
        platformsTrails[i]->endColor = colors[kind];
    }
}

void ChoiceHex::Pick(Platform& _platform) {
    if (anim) anim->SetTrigger("Disable");
    for (size_t i = 0; i < platforms.size(); ++i) {
        // Throw clears the tag of a beaten platform itself.
        if (!platforms[i] || platforms[i] == &_platform) continue;
        // The choice is made: the platforms left behind can no longer be met
        // (the group's animation only lowers them on screen).
        platforms[i]->gameObject().SetTag("Untagged");
        if (i < platformsTrails.size() && platformsTrails[i])
            platformsTrails[i]->gameObject().SetActive(true);
    }
}

void ChoiceHex::Declare(rt::Declaration<ChoiceHex>& d) {
    d.Field("platforms", &ChoiceHex::platforms)
        .Field("platformsTrails", &ChoiceHex::platformsTrails)
        .Field("anim", &ChoiceHex::anim);
}
