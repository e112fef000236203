/*
 * Checks that a tab moves to the front of its siblings, by a direct call and by its own button,
 * and that activating a card changes its background colour and shows its border.
 */
#include <gtest/gtest.h>

#include "game/screens/player_card.hpp"
#include "game/screens/tab_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/image.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

TEST(MenuWidgets, ATabGoesToItsFrontPositionAndACardLightsUp) {
    hm_test::GameWorld gw;
    rt::GameObject& tabs = gw->CreateObject("Tabs");
    std::vector<rt::GameObject*> tab;
    for (const char* name : {"Shop", "Skins", "Boosts", "Settings"})
        tab.push_back(&gw->CreateObject(name, &tabs.transform()));
    auto* controller = tabs.AddComponent<TabController>();
    controller->tabCount = 3;
    controller->SetTabFront(*tab[0]);
    EXPECT_EQ(tabs.children().back(), tab[0]) << "drawn on top of the others";
    // With four tabs and a tabCount of 3, the front is index 3, the last child.
    EXPECT_EQ(tab[0]->transform().GetSiblingIndex(), 3u);

    // A tab's own button brings it forward through the declared operation.
    auto* own = tab[2]->AddComponent<TabController>();
    // This controller sits on the tab itself, so its tabCount has to be set separately.
    own->tabCount = 3;
    auto* button = tab[2]->AddComponent<rt::Button>();
    // The button names its operation as text, so the compiler won't notice a rename of
    // SetTabFront.
    button->onClick.push_back({tab[2]->ref(), "SetTabFront", 0});
    button->Click();
    EXPECT_EQ(tabs.children().back(), tab[2]);

    rt::GameObject& card = gw->CreateObject("Card");
    auto* background = gw->CreateObject("Background", &card.transform()).AddComponent<rt::Image>();
    rt::GameObject& border = gw->CreateObject("Border", &card.transform());
    // Hidden at first, so the last check can pass only if activation shows it.
    border.SetActive(false);
    auto* playerCard = card.AddComponent<PlayerCard>();
    playerCard->activeColor = rt::Color(0.9f, 0.7f, 0.1f, 1);
    playerCard->inactiveColor = rt::Color(0.3f, 0.3f, 0.3f, 1);
    playerCard->BGImage = background->RefAs<rt::Image>();
    playerCard->BorderImage = border.AddComponent<rt::Image>()->RefAs<rt::Image>();
    EXPECT_TRUE(playerCard->CallOperation("ActivatePlayer"));
    EXPECT_EQ(background->color, playerCard->activeColor);
    EXPECT_TRUE(border.activeSelf());
}

}  // namespace
