#pragma once
// An on-screen button. A click calls each bound operation by name on every
// component of the bound object that declares it, in the order listed.
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

struct ButtonBinding {
    Ref<GameObject> target;
    std::string operation;
    int argument = 0;  // passed to operations that take a number, ignored by the others

    static void DeclareRecord(RecordDeclaration<ButtonBinding>& d) {
        d.Field("target", &ButtonBinding::target)
            .Field("operation", &ButtonBinding::operation)
            .Field("argument", &ButtonBinding::argument);
    }
};

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    // Runs the bindings. A binding whose object is gone, or on which no
    // component declares the operation, is skipped with a warning naming both.
    void Click();
    // Own flag, active and enabled, and no canvas group above says otherwise.
    bool IsInteractable() const;
    // A finger that went down on it is still down (for the pressed look).
    bool pressed() const { return presses_ > 0; }

    static void Declare(Declaration<Button>& d) {
        d.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    }

  private:
    friend class UISystem;
    int presses_ = 0;
};

}  // namespace rt
