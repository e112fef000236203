#include "runtime/physics/physics_world.hpp"

#include "runtime/physics/detail/physics_scene.hpp"

namespace rt {

PhysicsWorld::PhysicsWorld(World& /*world*/) : scene_(std::make_unique<detail::PhysicsScene>()) {}

PhysicsWorld::~PhysicsWorld() = default;

const glm::vec3& PhysicsWorld::gravity() const { return scene_->gravity(); }
void PhysicsWorld::SetGravity(const glm::vec3& gravity) { scene_->SetGravity(gravity); }

void PhysicsWorld::PhysicsStep(float dt) { scene_->Step(dt); }

double PhysicsWorld::simulationSeconds() const { return scene_->stepSeconds(); }

// Components leave the physics world in OnDisable, which always comes first;
// what is left to drop is the object's ignored pairs.
void PhysicsWorld::OnDestroyObject(GameObject& object) { scene_->ForgetObject(object); }

}  // namespace rt
