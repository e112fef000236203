#pragma once
#include <glm/vec3.hpp>

#include "runtime/platform/random.hpp"

struct Vector3Extention {
    // A point drawn per axis, x then y then z, in [min, max] (bounds included).
    // The first argument is not used.
    static glm::vec3 Random(const glm::vec3& myVector, const glm::vec3& min, const glm::vec3& max,
                            rt::Random& random) {
        (void)myVector;
        const float x = random.Range(min.x, max.x);
        const float y = random.Range(min.y, max.y);
        const float z = random.Range(min.z, max.z);
        return {x, y, z};
    }
};
