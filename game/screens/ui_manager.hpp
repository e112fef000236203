#pragma once
// The level's on-screen interface: level caption, start button, fever gauge,
// battle counter, kills, money, joystick, and the win and lose menus.
#include <cstdint>

#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {
class Animator;
class CanvasGroup;
class Image;
class Text;
}  // namespace rt

class BattlePlatform;

class UIManager : public rt::Component {
  public:
    rt::Ref<rt::Text> levelText;
    rt::Ref<rt::Text> playersCountText;
    rt::Ref<rt::GameObject> fightUI;  // also the parent of money pop-ups
    rt::Ref<rt::GameObject> roundsUI;
    rt::Ref<rt::GameObject> Joystick;
    rt::Ref<rt::CanvasGroup> winMenu;
    rt::Ref<rt::GameObject> nextButton;
    rt::Ref<rt::CanvasGroup> loseMenu;
    rt::Ref<rt::Text> killsText;
    rt::Ref<rt::GameObject> moneyPopup;  // template
    rt::Ref<rt::Transform> moneyTarget;
    rt::Ref<rt::Text> MoneyText;
    rt::Ref<rt::Image> feverFillImage;
    rt::Ref<rt::GameObject> feverObject;
    rt::Ref<rt::Animator> feverAnimator;
    int32_t maxFever = 15;

    int32_t killsCount = 0;
    int32_t MoneyCount = 0;
    int32_t playersCount = 0;
    int32_t feverValue = 0;

    static constexpr int32_t kFeverSeconds = 4;

    // Buttons.
    void OnClickStartButton();
    void OnClickNextButton();
    void OnClickRetryButton();

    // Event-bus handlers.
    void LoadFightUI(int32_t count, int32_t fullCount);
    void ActivateJoystick();
    void ShowMenu(bool win);
    void OnPlayerKill();
    void ShowNextButton();
    void MoneyFromEnemies(int32_t Amount, BattlePlatform* battlePlatform);
    void FeverCollect(int32_t Amount);
    void FeverUsed(int32_t duration);

    // Scheduled by name.
    void ActivateWinMenu();
    void ActivateLoseMenu();

    static void Declare(rt::Declaration<UIManager>& d);

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    // Where a world point shows on the money pop-up's canvas.
    glm::vec3 PopupPosition(const glm::vec3& world) const;
    void ShowMenuPanel(rt::CanvasGroup& menu);
};
