#pragma once
// What a solid contact tells each of the two objects involved.
#include <glm/vec3.hpp>

namespace rt {

class Collider;
class GameObject;

struct Collision {
    // The other party's collider.
    Collider* collider = nullptr;
    // The other party's object: the one holding its Rigidbody when it has one,
    // else its collider's own object (collider->gameObject() is always the latter).
    GameObject* gameObject = nullptr;
    // Where the two touch, in world space.
    glm::vec3 point{0.0f};
    // Unit normal pointing from the other party towards the receiver.
    glm::vec3 normal{0.0f};
    // The other party's velocity minus the receiver's, at the moment of contact.
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace rt
