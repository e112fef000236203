/*
 * Turns an effect name and a moment in time into a list of particles, keeping no state between
 * calls. EffectParticles reduces the time to a fraction t from 0 to 1 and picks a builder by name,
 * and the builder places, sizes and fades its particles by formula. The scatter comes from Hash
 * and Direction, which depend only on a seed and an index, so a caller must keep one seed for a
 * whole play or the particles jump between frames.
 */
#include "app/desktop/model/particle_look.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>

namespace hm_desktop {

namespace {

// A small deterministic scatter: the same seed and index give the same number in [0, 1).
float Hash(uint32_t seed, uint32_t index) {
    // The added 1 keeps seed 0 with index 0 from staying zero through all the steps below.
    uint32_t x = seed * 747796405u + index * 2891336453u + 1u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

// An even z and an even angle spread unit vectors evenly over the sphere. Index n uses up hash
// indices 2n and 2n+1, so builders that also call Hash take theirs from outside that range.
glm::vec3 Direction(uint32_t seed, uint32_t index) {
    const float z = 2.0f * Hash(seed, index * 2) - 1.0f;
    const float a = glm::two_pi<float>() * Hash(seed, index * 2 + 1);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// A white-hot core and a cone of sparks, big enough to read at arena distance.
std::vector<Particle> MuzzleFlash(float t) {
    std::vector<Particle> out;
    const float fade = 1.0f - t;
    out.push_back({{0, 0, 0.1f}, 0.75f * (0.6f + 0.4f * fade), {1.0f, 1.0f, 0.85f, fade}});
    for (int i = 0; i < 5; ++i) {
        const float d = 0.18f * static_cast<float>(i + 1);
        out.push_back(
            {{0, 0, d}, (0.5f - 0.07f * static_cast<float>(i)) * (0.5f + fade), {1.0f, 0.8f, 0.3f, fade}});
    }
    return out;
}

// A soldier going down: a white flash, then a ring of dust spreading low and
// a few sparks thrown up, gone in well under a second.
std::vector<Particle> SoldierDeath(float t, uint32_t seed) {
    std::vector<Particle> out;
    const float fade = 1.0f - t;
    out.push_back({{0, 0.8f, 0},
                   2.2f * (1.0f - (1.0f - t) * (1.0f - t)),
                   {1.0f, 1.0f, 1.0f, std::max(0.0f, 1.0f - 2.5f * t)}});
    const float spread = 1.0f - fade * fade;
    for (uint32_t i = 0; i < 12; ++i) {
        // Each puff is scattered only within its own twelfth of the circle, so the ring has no
        // large gaps.
        const float a = glm::two_pi<float>() * (static_cast<float>(i) + Hash(seed, i)) / 12.0f;
        out.push_back({{1.6f * spread * std::cos(a), 0.2f + 0.3f * t, 1.6f * spread * std::sin(a)},
                       0.55f * fade + 0.15f,
                       {0.85f, 0.83f, 0.8f, 0.8f * fade}});
    }
    for (uint32_t i = 0; i < 6; ++i) {
        glm::vec3 dir = Direction(seed, 20 + i);
        // Folding y upwards and adding 0.5 sends each spark up; the vector is no longer of unit
        // length.
        dir.y = std::abs(dir.y) + 0.5f;
        out.push_back({dir * (1.8f * std::sqrt(t)), 0.18f * fade + 0.04f, {1.0f, 0.75f, 0.3f, fade}});
    }
    return out;
}

std::vector<Particle> Impact(float t, uint32_t seed, int look) {
    std::vector<Particle> out;
    const glm::vec4 c = BulletLookColor(look);
    const float fade = 1.0f - t;
    out.push_back({{0, 0, 0}, 0.6f * (1.0f - t * t), {1.0f, 1.0f, 1.0f, 0.8f * fade}});
    for (uint32_t i = 0; i < 10; ++i) {
        const glm::vec3 dir = Direction(seed, i);
        out.push_back({dir * (0.9f * std::sqrt(t)), 0.16f * fade + 0.02f, {c.x, c.y, c.z, fade}});
    }
    return out;
}

std::vector<Particle> Explosion(float t, uint32_t seed) {
    std::vector<Particle> out;
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    for (uint32_t i = 0; i < 16; ++i) {
        glm::vec3 dir = Direction(seed, i);
        dir.y = std::abs(dir.y);
        // Heat blends fire into smoke, a little differently for each particle: at t = 0.5 it lies
        // between 0.2 and 0.5, and it reaches 0 somewhere from t = 0.625 to about 0.81.
        const float heat = std::clamp(1.0f - 1.6f * t + 0.3f * Hash(seed, 40 + i), 0.0f, 1.0f);
        const glm::vec3 fire{1.0f, 0.45f + 0.45f * heat, 0.1f * heat};
        const glm::vec3 smoke{0.25f, 0.24f, 0.23f};
        const glm::vec3 c = glm::mix(smoke, fire, heat);
        out.push_back(
            {dir * (2.6f * grow) + glm::vec3(0, 1.5f * t * t, 0), 0.5f + 1.3f * (1.0f - t), {c, 1.0f - t}});
    }
    out.push_back({{0, 0.2f, 0}, 3.2f * grow, {1.0f, 0.85f, 0.45f, std::max(0.0f, 1.0f - 3.0f * t)}});
    return out;
}

std::vector<Particle> SpeedLines(float elapsed, uint32_t seed) {
    std::vector<Particle> out;
    for (uint32_t i = 0; i < 12; ++i) {
        // Runs on raw seconds, not on t, so the lines loop 1.8 times a second whatever the cycle's
        // duration.
        const float phase = std::fmod(elapsed * 1.8f + Hash(seed, i), 1.0f);
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        const float x = side * (1.8f + 0.6f * Hash(seed, 20 + i));
        const float y = 0.2f + 1.4f * Hash(seed, 40 + i);
        // The alpha is zero at both ends of the phase, which hides the jump back to the start.
        const float alpha = 0.7f * std::sin(glm::pi<float>() * phase);
        for (int k = 0; k < 4; ++k) {
            const float z = 2.5f - 5.0f * phase - 0.22f * static_cast<float>(k);
            out.push_back(
                {{x, y, z}, 0.1f, {1.0f, 1.0f, 1.0f, alpha * (1.0f - 0.2f * static_cast<float>(k))}});
        }
    }
    return out;
}

std::vector<Particle> Puff(float t, uint32_t seed) {
    std::vector<Particle> out;
    for (uint32_t i = 0; i < 6; ++i)
        out.push_back(
            {Direction(seed, i) * (0.5f * t), 0.3f * (1.0f - t) + 0.05f, {1.0f, 1.0f, 1.0f, 1.0f - t}});
    return out;
}

}  // namespace

glm::vec4 BulletLookColor(int look) {
    static constexpr glm::vec4 kLooks[] = {{1.0f, 0.92f, 0.35f, 1.0f}, {1.0f, 0.55f, 0.12f, 1.0f},
                                           {0.35f, 0.82f, 1.0f, 1.0f}, {0.45f, 1.0f, 0.4f, 1.0f},
                                           {1.0f, 0.3f, 0.8f, 1.0f},   {1.0f, 0.88f, 0.35f, 1.0f},
                                           {0.62f, 0.3f, 1.0f, 1.0f}};
    // Out-of-range looks take the nearest end: -1 gives the first colour, 9 the last.
    return kLooks[std::clamp(look, 0, 6)];
}

std::vector<Particle> EffectParticles(std::string_view effect, float elapsed, float duration, uint32_t seed,
                                      bool* known) {
    // A duration of zero or less counts as finished, which avoids the division and leaves the
    // builders that use t fully faded.
    const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    if (known) *known = true;
    if (effect == "muzzle_flash") return MuzzleFlash(t);
    if (effect == kSoldierDeathEffect) return SoldierDeath(t, seed);
    if (effect == "barrel_explosion") return Explosion(t, seed);
    if (effect == "speed_lines") return SpeedLines(elapsed, seed);
    constexpr std::string_view kImpact = "bullet_impact_";
    // Exactly one character may follow the prefix: "bullet_impact_3" is look 3, while
    // "bullet_impact_12" and "bullet_impact_7" fall through to the puff.
    if (effect.substr(0, kImpact.size()) == kImpact && effect.size() == kImpact.size() + 1) {
        const char digit = effect.back();
        if (digit >= '0' && digit <= '6') return Impact(t, seed, digit - '0');
    }
    if (known) *known = false;
    return Puff(t, seed);
}

}  // namespace hm_desktop
