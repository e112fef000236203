#pragma once
// Small scenes for the physics tests: objects with one collider each and a
// component that writes every contact call it receives into a journal.
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/capsule_collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"

namespace hm_test {

// "receiver:Phase other", the other party named by its collider's object.
class ContactJournal : public rt::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    std::vector<rt::Collision> collisions;        // every solid call, in order
    std::vector<glm::vec3> positionsAtCollision;  // this object's, when each came

    void OnTriggerEnter(rt::Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(rt::Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(rt::Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const rt::Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const rt::Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const rt::Collision& c) override { NoteCollision("CollisionExit", c); }

  private:
    void Note(const char* what, const rt::Collider& other) {
        if (journal != nullptr)
            journal->push_back(gameObject().name() + ":" + what + " " + other.gameObject().name());
    }
    void NoteCollision(const char* what, const rt::Collision& c) {
        collisions.push_back(c);
        positionsAtCollision.push_back(transform().position());
        Note(what, *c.collider);
    }
};

enum class Body { Static, Kinematic, Dynamic };

struct ThingOptions {
    Body body = Body::Static;
    bool trigger = false;
    glm::vec3 position{0.0f};
    rt::Transform* parent = nullptr;
};

struct Thing {
    rt::GameObject* object = nullptr;
    rt::Collider* collider = nullptr;
    rt::Rigidbody* body = nullptr;
    ContactJournal* journal = nullptr;
};

// An object with a collider of type C (set up by `shape`), an optional
// Rigidbody without gravity, and a journal writing into `journal`.
template <class C, class Shape>
Thing MakeThing(rt::World& world, const std::string& name, const ThingOptions& options,
                std::vector<std::string>& journal, Shape&& shape) {
    Thing t;
    t.object = &world.CreateObject(name, options.parent);
    t.object->transform().SetPosition(options.position);
    if (options.body != Body::Static) {
        t.body = t.object->AddComponent<rt::Rigidbody>();
        t.body->SetUseGravity(false);
        t.body->SetIsKinematic(options.body == Body::Kinematic);
    }
    auto* collider = t.object->AddComponent<C>();
    collider->SetIsTrigger(options.trigger);
    shape(*collider);
    t.collider = collider;
    t.journal = t.object->AddComponent<ContactJournal>();
    t.journal->journal = &journal;
    return t;
}

inline Thing MakeSphere(rt::World& world, const std::string& name, const ThingOptions& options,
                        std::vector<std::string>& journal, float radius = 0.5f) {
    return MakeThing<rt::SphereCollider>(world, name, options, journal,
                                         [radius](rt::SphereCollider& c) { c.SetRadius(radius); });
}

inline Thing MakeBox(rt::World& world, const std::string& name, const ThingOptions& options,
                     std::vector<std::string>& journal, glm::vec3 size = glm::vec3(1.0f)) {
    return MakeThing<rt::BoxCollider>(world, name, options, journal,
                                      [size](rt::BoxCollider& c) { c.SetSize(size); });
}

// One fixed physics step (a 0.02 s frame holds exactly one).
inline void PhysicsSteps(rt::World& world, int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Step(0.02f);
}

}  // namespace hm_test
