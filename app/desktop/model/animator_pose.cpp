/*
 * Turns animator states and times into a local matrix made of sine, parabola and ease curves.
 * PoseMatrix picks the motion by controller name: soldiers use their heaviest layer, runner
 * platforms combine their weighted layers, and the other controllers read only the first layer.
 * One-shot motions run on normalizedTime and repeating ones on stateTime, so a loop is not cut at
 * the end of a pass. Nothing is kept between calls.
 */
#include "app/desktop/model/animator_pose.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace hm_desktop {

namespace {

float Smooth(float t) {
    // Eases in and out with no speed at either end: 0.25 gives about 0.156 and 0.5 gives 0.5. The
    // clamp holds a finished motion at its last pose.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Rises from 0 to 1 at the halfway mark and returns to 0, so a pulse ends where it began.
float Bump(float t) { return std::sin(glm::pi<float>() * std::clamp(t, 0.0f, 1.0f)); }

glm::mat4 Translate(glm::vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 Rotate(float degrees, glm::vec3 axis) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}
glm::mat4 Scale(glm::vec3 s) { return glm::scale(glm::mat4(1.0f), s); }

const glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};
constexpr float kHelicopterParkedHeight = 40.0f;

// The soldier's controller has one layer per kind; the shown kind's layer
// is the one with weight.
glm::mat4 SoldierPose(const PoseInput& in) {
    const PoseLayer* shown = nullptr;
    // The strict comparison lets the earlier layer win a tie.
    for (const PoseLayer& l : in.layers)
        if (shown == nullptr || l.weight > shown->weight) shown = &l;
    if (shown == nullptr) return glm::mat4(1.0f);
    const float t = shown->normalizedTime, s = shown->stateTime;
    const std::string_view st = shown->state;
    if (st == "Enter") return Scale(glm::vec3(0.6f + 0.4f * Smooth(t)));
    if (st == "Idle") return Scale({1.0f, 1.0f + 0.025f * std::sin(glm::two_pi<float>() * s), 1.0f});
    if (st == "Fire") {
        // The kick is full at once and eases away: 0.1 back and 7 degrees of tilt at t = 0,
        // nothing at t = 1.
        const float kick = 1.0f - Smooth(t);
        return Translate({0, 0, -0.1f * kick}) * Rotate(-7.0f * kick, kRight);
    }
    if (st == "Promote" || st == "Transform")
        return Rotate(360.0f * Smooth(t), kUp) * Scale(glm::vec3(1.0f + 0.35f * Bump(t)));
    if (st == "Demote")
        return Rotate(12.0f * std::sin(4.0f * glm::pi<float>() * t), kForward) *
               Scale(glm::vec3(1.0f - 0.3f * Bump(t)));
    if (st == "Die") return Translate({0, -0.25f * Smooth(t), 0}) * Rotate(-85.0f * Smooth(t), kRight);
    return glm::mat4(1.0f);
}

// Runner platforms: moving, jumping, turning and the pulses of a collect or a promotion.
glm::mat4 PlatformPose(const PoseInput& in) {
    glm::mat4 pose(1.0f);
    for (const PoseLayer& l : in.layers) {
        // Weight only switches a layer on or off; it does not scale the motion. Later layers
        // multiply on the right and so act on the model first: a Jump listed after a Collect has
        // its height scaled by the pulse.
        if (l.weight <= 0) continue;
        const float t = l.normalizedTime;
        if (l.state == "Move")
            pose =
                pose * Translate({0, 0.06f * std::abs(std::sin(3.0f * glm::pi<float>() * l.stateTime)), 0});
        else if (l.state == "Jump")
            pose = pose * Translate({0, 1.6f * 4.0f * t * (1.0f - t), 0});
        else if (l.state == "Rotate")
            pose = pose * Rotate(360.0f * Smooth(t), kUp);
        else if (l.state == "Collect")
            pose = pose * Scale(glm::vec3(1.0f + 0.25f * Bump(t)));
        else if (l.state == "Transform")
            pose = pose * Scale(glm::vec3(1.0f + 0.35f * Bump(t)));
    }
    return pose;
}

const PoseLayer* FirstLayer(const PoseInput& in) { return in.layers.empty() ? nullptr : &in.layers.front(); }

glm::mat4 FlagPose(const PoseLayer& l) {
    // The cloth hangs from its left edge (x = -0.55), so it unrolls from the pole.
    const glm::mat4 toEdge = Translate({-0.55f, 0, 0}), fromEdge = Translate({0.55f, 0, 0});
    // Read right to left: shift the pole edge to x = 0, scale or turn, shift back. The edge at
    // -0.55 stays put while the free edge at 0.55 goes to 1.1 * 0.15 - 0.55 = -0.385.
    if (l.state == "Furled") return toEdge * Scale({0.15f, 1, 1}) * fromEdge;
    if (l.state == "Unfurl")
        return toEdge * Scale({0.15f + 0.85f * Smooth(l.normalizedTime), 1, 1}) * fromEdge;
    if (l.state == "Waving")
        return toEdge * Rotate(8.0f * std::sin(glm::two_pi<float>() * l.stateTime), kUp) * fromEdge;
    return glm::mat4(1.0f);
}

}  // namespace

glm::mat4 PoseMatrix(const PoseInput& in) {
    const std::string_view c = in.controller;
    if (c == "soldier") return SoldierPose(in);
    if (c == "runner_platform" || c == "RunnerPlatform") return PlatformPose(in);
    const PoseLayer* l = FirstLayer(in);
    if (l == nullptr || l->weight <= 0) return glm::mat4(1.0f);
    const float t = l->normalizedTime, s = l->stateTime;
    if (c == "flag") return FlagPose(*l);
    if (c == "flag_raise" && l->state == "Raise") return Translate({0, -2.4f * (1.0f - Smooth(t)), 0});
    if (c == "helicopter") {
        // Parked high out of sight; it flies down to where the scene placed it, then hovers there.
        if (l->state == "Parked") return Translate({0, kHelicopterParkedHeight, 0});
        // Starts at the parked height and ends at zero, so the change from Parked shows no jump;
        // halfway it is 20 up with the full 10 degrees of bank.
        if (l->state == "FlyIn")
            return Translate({0, kHelicopterParkedHeight * (1.0f - Smooth(t)), 0}) *
                   Rotate(10.0f * Bump(t), kForward);
        if (l->state == "Hover") return Translate({0, 0.25f * std::sin(glm::pi<float>() * s), 0});
    }
    if (c == "helicopter_fuselage" && l->state == "Sway")
        return Rotate(4.0f * std::sin(glm::pi<float>() * s), kForward) *
               Rotate(2.0f * std::sin(1.3f * s), kRight);
    if (c == "zone_gate") {
        // Ends at 3, the fixed height of Open, so the gate does not jump when the state changes.
        if (l->state == "Opening") return Translate({0, 3.0f * Smooth(t), 0});
        if (l->state == "Open") return Translate({0, 3.0f, 0});
    }
    if (c == "choice_hex") {
        if (l->state == "Disabling") return Translate({0, -1.0f * Smooth(t), 0});
        if (l->state == "Disabled") return Translate({0, -1.0f, 0});
    }
    if (c == "hud_fever_gauge" && l->state == "Active")
        return Scale(glm::vec3(1.0f + 0.06f * std::abs(std::sin(3.0f * glm::pi<float>() * s))));
    return glm::mat4(1.0f);
}

}  // namespace hm_desktop
