/*
 * Turns a helicopter's two rotors and enables its fuselage animator once Space has been pressed.
 * The press sets a flag that nothing here clears, so the rotors keep turning on every later
 * update, beginning with the one that saw the key.
 */
#include "game/battle/uk_platform.hpp"

#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/schema/declaration.hpp"

void UKPlatform::Update() {
    if (world().input().GetKeyDown(rt::Key::Space)) {
        FuselageAvialable = true;
        ActiveFulsage();
    }
    UpdateFuselage();
}

void UKPlatform::ActiveFulsage() {
    if (FuselageAnimator) FuselageAnimator->SetEnabled(true);
}

void UKPlatform::UpdateFuselage() {
    if (!FuselageAvialable) return;
    // Scaling by the frame time keeps the turn rate independent of the frame rate: 360 degrees per
    // second over a 0.02 s frame gives 7.2 degrees.
    const float dt = time().deltaTime;
    if (MainRotor) MainRotor->Rotate({0.0f, MainRotorSpeed * dt, 0.0f});
    if (RearRotor) RearRotor->Rotate({RearRotorSpeed * dt, 0.0f, 0.0f});
}

void UKPlatform::Declare(rt::Declaration<UKPlatform>& d) {
    d.Field("MainRotor", &UKPlatform::MainRotor)
        .Field("MainRotorSpeed", &UKPlatform::MainRotorSpeed)
        .Field("RearRotor", &UKPlatform::RearRotor)
        .Field("RearRotorSpeed", &UKPlatform::RearRotorSpeed)
        .Field("FuselageAvialable", &UKPlatform::FuselageAvialable)
        .Field("FuselageAnimator", &UKPlatform::FuselageAnimator);
    d.Operation("ActiveFulsage", &UKPlatform::ActiveFulsage)
        .Operation("UpdateFuselage", &UKPlatform::UpdateFuselage);
}
