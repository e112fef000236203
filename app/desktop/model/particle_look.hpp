#pragma once
// The particles of a named effect at a moment of its cycle. Effects are
// drawn from a few rules rather than simulated, so a frame shows the same
// thing however it is reached.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

namespace hm_desktop {

struct Particle {
    glm::vec3 offset{0.0f};  // from the effect's position, on the effect's own axes
    float size = 0.1f;       // world units across
    glm::vec4 color{1.0f};
};

// `elapsed` seconds into a cycle of `duration` seconds; `seed` varies the
// scatter between plays. Unknown effects give a plain puff; `known` tells.
std::vector<Particle> EffectParticles(std::string_view effect, float elapsed, float duration, uint32_t seed,
                                      bool* known = nullptr);

// Drawn where a soldier falls, for as long as its fall's first part lasts
// (the front end's own effect: the soldier's "Die" state calls up none).
inline constexpr std::string_view kSoldierDeathEffect = "soldier_death";
inline constexpr float kSoldierDeathSeconds = 0.6f;

// The colour of each of the seven bullet looks (impacts share it).
glm::vec4 BulletLookColor(int look);

}  // namespace hm_desktop
