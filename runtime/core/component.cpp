/*
 * Connects a component to its surroundings through its owner: accessors, enabling and timed calls
 * all go to the owner's World or its routine scheduler. The base hooks do no work except to record
 * that they ran, which shows that the type does not override them. Named operations are looked up
 * in the component's type.
 */
#include "runtime/core/component.hpp"

#include "runtime/core/detail/component_hooks.hpp"
#include "runtime/core/detail/world_access.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

using Hooks = detail::ComponentHooks;

// These accessors dereference owner_, which is still null while a constructor runs, so they can't
// be used there.
Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }
Log& Component::log() const { return owner_->world().log(); }
Random& Component::random() const { return owner_->world().random(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, but the World is told only if the object is active and the
    // component isn't destroyed.
    if (destroyed_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        detail::WorldAccess::EnableComponent(owner_->world(), *this);
    } else {
        detail::WorldAccess::DisableComponent(owner_->world(), *this);
    }
}

// Sets a bit per hook, so one unused hook doesn't silence the others.
void Component::Update() { unusedHooks_ |= kUpdateHook; }
void Component::FixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
void Component::LateUpdate() { unusedHooks_ |= kLateUpdateHook; }
void Component::OnTriggerEnter(Collider& /*other*/) { unusedContacts_ |= Hooks::kTriggerEnter; }
void Component::OnTriggerStay(Collider& /*other*/) { unusedContacts_ |= Hooks::kTriggerStay; }
void Component::OnTriggerExit(Collider& /*other*/) { unusedContacts_ |= Hooks::kTriggerExit; }
void Component::OnCollisionEnter(const Collision& /*collision*/) {
    unusedContacts_ |= Hooks::kCollisionEnter;
}
void Component::OnCollisionStay(const Collision& /*collision*/) { unusedContacts_ |= Hooks::kCollisionStay; }
void Component::OnCollisionExit(const Collision& /*collision*/) { unusedContacts_ |= Hooks::kCollisionExit; }

RoutineId Component::StartRoutine(Routine routine) {
    if (!owner_->activeInHierarchy()) {
        log().Warning("Routine not started: " + owner_->Path() + " is inactive");
        // Zero stands for no routine started.
        return 0;
    }
    return owner_->world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { owner_->world().routines().Stop(id); }
void Component::StopAllRoutines() { owner_->world().routines().StopAll(*this); }

void Component::Invoke(std::string_view operation, float delay) {
    // Returns silently when inactive, unlike StartRoutine, which logs a warning.
    if (!owner_->activeInHierarchy()) return;
    // Schedule reports failure for an undeclared name, which becomes a warning rather than an
    // error for the caller.
    if (!owner_->world().routines().Schedule(*this, operation, delay))
        log().Warning("Nothing scheduled: " + type_->name + " declares no operation \"" +
                      std::string(operation) + "\"");
}

void Component::CancelInvoke(std::string_view operation) {
    owner_->world().routines().Cancel(*this, operation);
}
void Component::CancelInvoke() { owner_->world().routines().CancelAll(*this); }
bool Component::IsInvoking(std::string_view operation) const {
    return owner_->world().routines().IsScheduled(*this, operation);
}

bool Component::CallOperation(std::string_view name, std::optional<int> argument) {
    const OperationInfo* op = type_->FindOperation(name);
    if (op == nullptr) return false;
    // A missing argument reaches the operation as 0, so it can't be told apart from an explicit 0.
    op->call(*this, argument.value_or(0));
    return true;
}

}  // namespace rt
