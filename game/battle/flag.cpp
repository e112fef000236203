/*
 * Tints the flag with the database's player or enemy flag colour, then fires the "Activate"
 * animation trigger. Renderer and animator are each optional, and a missing one does not stop the
 * other.
 */
#include "game/battle/flag.hpp"

#include "game/flow/database.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/render/material.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"

void Flag::Activate(bool win) {
    const ColorData& colors = Database::Instance(world()).GetColorData();
    const rt::Color color = win ? colors.playerFlagColor : colors.enemyFlagColor;
    if (flagRenderer) {
        rt::Material& material = flagRenderer->material();
        // A material without the main colour property takes the tint through its color member
        // instead.
        if (material.HasColor(rt::kMainColorProperty)) {
            material.SetColor(rt::kMainColorProperty, color);
        } else {
            material.color = color;
        }
    }
    if (flagAnim) flagAnim->SetTrigger("Activate");
}

void Flag::Declare(rt::Declaration<Flag>& d) {
    d.Field("flagAnim", &Flag::flagAnim).Field("flagRenderer", &Flag::flagRenderer);
    d.Operation("Activate", &Flag::ActivateFromScene);
}
