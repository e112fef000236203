/*
 * Drives the level's UI from the game's events: the fight counter, kill and money totals, the
 * fever gauge and the end menus. Handlers are registered while the component is enabled, and
 * buttons raise events of their own for others to act on. A win shows its menu after a delay and
 * then starts the leaderboard, and ShowNextButton brings up the next button when its event comes.
 * Fever forms a loop: FeverCollect fills the gauge and raises FeverUsed when it is full, and the
 * handler of that name drains it and resets the value.
 */
#include "game/screens/ui_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"

namespace {

// Adds in 64 bits and clamps, since signed overflow in 32 bits is undefined: 2147483647 plus 1
// gives 2147483648, which is held at 2147483647.
int32_t SaturatingAdd(int32_t value, int32_t delta) {
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The pop-up starts where the defeated platform's coin is.
// A platform without a coin of its own pays from where it stands.
glm::vec3 CoinPosition(const BattlePlatform& platform) {
    if (platform.Coin) return platform.Coin->position();
    return platform.transform().position();
}

rt::FloatTarget FillOf(rt::Image& image) { return rt::FloatTarget::Field(image, &rt::Image::fillAmount); }

}  // namespace

// Each registration has its counterpart in OnDisable, and a new one has to be added in both.
void UIManager::OnEnable() {
    EventManager::SetPlayersCount.Register<&UIManager::LoadFightUI>(this);
    EventManager::startEnding.Register<&UIManager::ActivateJoystick>(this);
    EventManager::GameEnded.Register<&UIManager::ShowMenu>(this);
    EventManager::PlayerKill.Register<&UIManager::OnPlayerKill>(this);
    EventManager::ShowNextButton.Register<&UIManager::ShowNextButton>(this);
    EventManager::GetMoney.Register<&UIManager::MoneyFromEnemies>(this);
    EventManager::FeverCollect.Register<&UIManager::FeverCollect>(this);
    EventManager::FeverUsed.Register<&UIManager::FeverUsed>(this);
}

void UIManager::OnDisable() {
    EventManager::SetPlayersCount.Unregister<&UIManager::LoadFightUI>(this);
    EventManager::startEnding.Unregister<&UIManager::ActivateJoystick>(this);
    // ShowMenu unregisters itself on its first call, so the handler may already be gone here.
    EventManager::GameEnded.Unregister<&UIManager::ShowMenu>(this);
    EventManager::PlayerKill.Unregister<&UIManager::OnPlayerKill>(this);
    EventManager::ShowNextButton.Unregister<&UIManager::ShowNextButton>(this);
    EventManager::GetMoney.Unregister<&UIManager::MoneyFromEnemies>(this);
    EventManager::FeverCollect.Unregister<&UIManager::FeverCollect>(this);
    EventManager::FeverUsed.Unregister<&UIManager::FeverUsed>(this);
}

void UIManager::Start() {
    if (!levelText) return;
    // Starts transparent so that the fade to full alpha has something to show.
    levelText->color.a = 0.0f;
    levelText->text = "Level : " + std::to_string(Database::Instance(world()).GetLevelData().Level);
    rt::tween::Fade(rt::FloatTarget::Alpha<rt::Graphic>(*levelText, &rt::Graphic::color), 1.0f, 1.0f);
}

void UIManager::OnClickStartButton() { EventManager::startMovement.Raise(); }

void UIManager::OnClickNextButton() { EventManager::loadNextScene.Raise(); }

void UIManager::OnClickRetryButton() { EventManager::loadSameScene.Raise(); }

void UIManager::LoadFightUI(int32_t count, int32_t fullCount) {
    if (fightUI && !fightUI->activeSelf()) fightUI->SetActive(true);
    if (playersCountText) playersCountText->text = std::to_string(count) + "/" + std::to_string(fullCount);
}

void UIManager::ActivateJoystick() {
    if (Joystick) Joystick->SetActive(true);
    if (feverObject) feverObject->SetActive(false);
}

void UIManager::ShowMenu(bool win) {
    // Only the first end of a level decides the menu.
    EventManager::GameEnded.Unregister<&UIManager::ShowMenu>(this);
    // The delayed methods are named by string, and Declare lists them under the same names, so a
    // rename has to cover all of these places.
    if (win) {
        Invoke("ActivateWinMenu", 3.5f);
    } else {
        Invoke("ActivateLoseMenu", 1.5f);
    }
}

void UIManager::ShowMenuPanel(rt::CanvasGroup& menu) {
    // The menu is activated first and then fades from its present alpha to 1 in half a second.
    menu.gameObject().SetActive(true);
    rt::tween::Fade(rt::FloatTarget::Field(menu, &rt::CanvasGroup::alpha), 1.0f, 0.5f);
}

void UIManager::ActivateWinMenu() {
    if (winMenu) ShowMenuPanel(*winMenu);
    // Raised even when no win menu is assigned; the losing path raises nothing.
    EventManager::playLeaderBoard.Raise(true);
}

void UIManager::ActivateLoseMenu() {
    if (loseMenu) ShowMenuPanel(*loseMenu);
}

void UIManager::ShowNextButton() {
    if (nextButton) nextButton->SetActive(true);
}

void UIManager::OnPlayerKill() {
    killsCount = SaturatingAdd(killsCount, 1);
    if (killsText) killsText->text = std::to_string(killsCount);
}

glm::vec3 UIManager::PopupPosition(const glm::vec3& point) const {
    // On a screen-space canvas world x, y are screen pixels: the coin stands in
    // the 3D world and is seen through the main camera.
    const rt::Canvas* canvas = fightUI ? fightUI->GetComponentInParent<rt::Canvas>() : nullptr;
    // Climbs to the outermost canvas, whose mode decides the coordinates. The search restarts at
    // the parent object because starting on the same object would find the same canvas again.
    while (canvas != nullptr && !canvas->isRootCanvas()) {
        const rt::GameObject* above = canvas->gameObject().parent();
        canvas = above != nullptr ? above->GetComponentInParent<rt::Canvas>() : nullptr;
    }
    if (canvas == nullptr || !canvas->isScreenSpace()) return point;
    const rt::Camera* camera = rt::Camera::main(world());
    if (camera == nullptr) return point;
    const glm::vec3 screen = camera->WorldToScreenPoint(point, world().input().screenSize());
    // The depth from the camera is dropped, leaving the popup flat on the canvas.
    return {screen.x, screen.y, 0.0f};
}

void UIManager::MoneyFromEnemies(int32_t Amount, BattlePlatform* battlePlatform) {
    if (!moneyPopup || battlePlatform == nullptr) return;
    rt::Transform* parent = fightUI ? &fightUI->transform() : nullptr;
    rt::GameObject& popup = world().Instantiate(*moneyPopup, PopupPosition(CoinPosition(*battlePlatform)),
                                                glm::quat(1, 0, 0, 0), parent);
    // Without a target the popup stays where it is for the length of the move, and the callback
    // still pays out.
    const glm::vec3 target = moneyTarget ? moneyTarget->position() : popup.transform().position();
    // The amount is added when the popup arrives, a quarter of a second after the event. The popup
    // is held by a reference and checked, since it can be destroyed during the flight, and the
    // link ties the sequence to this manager, which the callback uses through `this`.
    rt::tween::Sequence(world())
        .Append(rt::tween::Move(popup.transform(), target, 0.25f))
        .AppendCallback([this, popupRef = popup.ref(), Amount] {
            world().platform().haptics().Pulse(rt::HapticKind::MediumImpact);
            MoneyCount = SaturatingAdd(MoneyCount, Amount);
            if (MoneyText) MoneyText->text = std::to_string(MoneyCount);
            if (popupRef) world().Destroy(*popupRef);
        })
        .SetLink(*this);
}

void UIManager::FeverCollect(int32_t Amount) {
    // Two tweens must not write the same fill amount, so a running one is stopped first.
    if (feverFillImage) rt::tween::Kill(*feverFillImage);
    feverValue = SaturatingAdd(feverValue, Amount);
    // With maxFever 20 and feverValue 5 the fill is 0.25; the casts keep integer division from
    // making it 0. A maxFever of zero or less avoids the division and counts as full.
    const float fill = maxFever > 0 ? static_cast<float>(feverValue) / static_cast<float>(maxFever) : 1.0f;
    if (feverFillImage) rt::tween::Fill(FillOf(*feverFillImage), fill, 0.1f);
    // The manager hears its own event, and FeverUsed then replaces the short fill tween just
    // started with the drain.
    if (feverValue >= maxFever) EventManager::FeverUsed.Raise(kFeverSeconds);
}

void UIManager::FeverUsed(int32_t duration) {
    if (feverAnimator) feverAnimator->SetBool("Active", true);
    // The fill tween is linked to the image; the manager is checked by hand.
    auto drained = [self = RefAs<UIManager>()] {
        // The reference turns false once the manager is gone, so a tween that outlives it changes
        // nothing.
        if (!self) return;
        self->feverValue = 0;
        if (self->feverAnimator) self->feverAnimator->SetBool("Active", false);
    };
    if (!feverFillImage) {
        // No gauge to watch: the drain still ends when the fever does.
        rt::tween::Sequence(world())
            .AppendInterval(static_cast<float>(duration))
            .AppendCallback(drained)
            .SetLink(*this);
        return;
    }
    rt::tween::Kill(*feverFillImage);
    // feverValue is not lowered as the gauge drains; it goes to 0 when the tween completes.
    rt::tween::Fill(FillOf(*feverFillImage), 0.0f, static_cast<float>(duration)).OnComplete(drained);
}

void UIManager::Declare(rt::Declaration<UIManager>& d) {
    d.Field("levelText", &UIManager::levelText)
        .Field("playersCountText", &UIManager::playersCountText)
        .Field("fightUI", &UIManager::fightUI)
        .Field("roundsUI", &UIManager::roundsUI)
        .Field("Joystick", &UIManager::Joystick)
        .Field("winMenu", &UIManager::winMenu)
        .Field("nextButton", &UIManager::nextButton)
        .Field("loseMenu", &UIManager::loseMenu)
        .Field("killsText", &UIManager::killsText)
        .Field("moneyPopup", &UIManager::moneyPopup)
        .Field("moneyTarget", &UIManager::moneyTarget)
        .Field("MoneyText", &UIManager::MoneyText)
        .Field("feverFillImage", &UIManager::feverFillImage)
        .Field("feverObject", &UIManager::feverObject)
        .Field("feverAnimator", &UIManager::feverAnimator)
        .Field("maxFever", &UIManager::maxFever)
        .Field("killsCount", &UIManager::killsCount)
        .Field("MoneyCount", &UIManager::MoneyCount)
        .Field("playersCount", &UIManager::playersCount)
        .Field("feverValue", &UIManager::feverValue)
        .Operation("OnClickStartButton", &UIManager::OnClickStartButton)
        .Operation("OnClickNextButton", &UIManager::OnClickNextButton)
        .Operation("OnClickRetryButton", &UIManager::OnClickRetryButton)
        .Operation("ActivateWinMenu", &UIManager::ActivateWinMenu)
        .Operation("ActivateLoseMenu", &UIManager::ActivateLoseMenu)
        .Operation("ActivateJoystick", &UIManager::ActivateJoystick)
        .Operation("ShowNextButton", &UIManager::ShowNextButton)
        .Operation("OnPlayerKill", &UIManager::OnPlayerKill);
}
