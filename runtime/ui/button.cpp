/*
 * Runs a button's bindings on a click and answers whether it may respond; Click does not ask
 * IsInteractable, so that check is its caller's.
 */
#include "runtime/ui/button.hpp"
#include "runtime/platform/log.hpp"

#include <memory>

#include "runtime/core/world.hpp"
#include "runtime/ui/canvas_group.hpp"

namespace rt {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Button::Click() {
    // A handler may change the list (or destroy this button's object): run over a copy.
    const std::vector<ButtonBinding> bindings = onClick;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const ButtonBinding& b = bindings[i];
        const std::string where = "Button \"" + gameObject().Path() + "\" onClick[" + std::to_string(i) + "]";
        GameObject* target = b.target.get();
        if (target == nullptr) {
            log().Warning(where + ": its target object is gone, \"" + b.operation + "\" not called");
            continue;
        }
        // Keep the components alive while their operations run.
        const std::vector<std::shared_ptr<Component>> components(target->components().begin(),
                                                                 target->components().end());
        bool called = false;
        for (const auto& c : components) {
            // An earlier operation may have destroyed this component; the shared pointer keeps its
            // memory, but it no longer takes calls.
            if (c->destroyed()) continue;
            // The call stands left of the || so it runs even after another component has answered;
            // the other order would stop at the first one.
            called = c->CallOperation(b.operation, b.argument) || called;
        }
        if (!called)
            log().Warning(where + ": no component of \"" + target->Path() + "\" declares \"" + b.operation +
                          "\"");
    }
}

}  // namespace rt
