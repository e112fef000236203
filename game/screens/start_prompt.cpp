/*
 * Hides the start prompt as soon as movement or the ending starts, or when a touch begins outside
 * it. A touch that begins on it makes it transparent at once and inactive only after the fingers
 * are up. Update polls the touches, while the two events call Hide directly.
 */
#include "game/screens/start_prompt.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/rect_transform.hpp"

void StartPrompt::OnEnable() {
    EventManager::startMovement.Register<&StartPrompt::Hide>(this);
    EventManager::startEnding.Register<&StartPrompt::Hide>(this);
}

void StartPrompt::OnDisable() {
    EventManager::startMovement.Unregister<&StartPrompt::Hide>(this);
    EventManager::startEnding.Unregister<&StartPrompt::Hide>(this);
}

void StartPrompt::Update() {
    const rt::Input& input = world().input();
    const auto* rect = GetComponent<rt::RectTransform>();
    for (int i = 0; i < input.touchCount(); ++i) {
        const rt::Touch& touch = input.GetTouch(i);
        // A finger already down before this frame does not count as a new touch.
        if (touch.phase != rt::TouchPhase::Began) continue;
        // A finger on the button clicks it when lifted, so the button stays
        // (unseen) until then: a hidden button would swallow that click.
        if (rect != nullptr && rect->ContainsWorldPoint(touch.position)) {
            pressed_ = true;
            if (auto* group = GetComponent<rt::CanvasGroup>()) group->alpha = 0.0f;
            continue;
        }
        Hide();
        return;
    }
    if (pressed_ && input.touchCount() == 0) Hide();
}

void StartPrompt::Hide() {
    // Events and Update can both get here, so a repeated call does nothing.
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void StartPrompt::Declare(rt::Declaration<StartPrompt>& d) { d.Operation("Hide", &StartPrompt::Hide); }
