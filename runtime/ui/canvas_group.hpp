#pragma once
// Opacity and touch handling for a whole panel and everything below it.
#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;    // buttons and joysticks below respond
    bool blocksRaycasts = true;  // touches can land on what is below
    bool ignoreParentGroups = false;

    static void Declare(Declaration<CanvasGroup>& d) {
        d.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// What the enabled groups on an object and its parents add up to.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
CanvasGroupState GroupStateOf(const GameObject& object);

}  // namespace rt
