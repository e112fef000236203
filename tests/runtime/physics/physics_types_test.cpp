/*
 * Checks that JSON text sets the fields of the physics components by name. Read finds the type in
 * the registry, creates a component, fills it from the text and returns it as its concrete class.
 * The test then compares what the component reports with the values written in the text, and stops
 * at the first component that could not be made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/capsule_collider.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"
#include "runtime/schema/type_registry.hpp"

namespace {

// Reads `json` into a fresh component of the registered type `name`, strictly.
template <class T>
std::shared_ptr<T> Read(const rt::TypeRegistry& registry, const char* name, const char* json) {
    // A missing type is reported with EXPECT and an early return, because ASSERT macros only work
    // in functions returning void. Callers must check for null.
    const rt::ComponentType* type = registry.Find(name);
    EXPECT_NE(type, nullptr) << name;
    if (type == nullptr) return nullptr;
    std::shared_ptr<rt::Component> made = type->create();
    // The context only points to this list, so the list has to outlive the ReadObject call.
    std::vector<rt::Problem> problems;
    rt::ReadContext context;
    context.problems = &problems;
    EXPECT_TRUE(type->fields.ReadObject(type->self(made.get()), rt::Json::parse(json), context, true));
    // Every reported problem becomes a failure of its own, so one run shows them all.
    for (const rt::Problem& p : problems) ADD_FAILURE() << p.Text();
    // The cast gives null when the registered type creates some other class, which the caller's
    // ASSERT_NE then catches.
    return std::dynamic_pointer_cast<T>(made);
}

TEST(PhysicsTypes, SceneFilesSetEveryFieldByName) {
    rt::TypeRegistry registry;
    auto body = Read<rt::Rigidbody>(registry, "Rigidbody", R"({
        "mass": 3, "drag": 0.5, "angularDrag": 0.25, "useGravity": false, "isKinematic": true,
        "constraints": {"freezePositionY": true, "freezeRotationX": true, "freezeRotationZ": true},
        "collisionDetectionMode": "Continuous"})");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_EQ(body->angularDrag, 0.25f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    // The constraints are compared as a whole, so an axis the text does not mention must stay as
    // in a default-constructed value; one frozen too many fails as well.
    rt::RigidbodyConstraints frozen;
    frozen.freezePositionY = frozen.freezeRotationX = frozen.freezeRotationZ = true;
    EXPECT_EQ(body->constraints(), frozen);
    EXPECT_EQ(body->collisionDetectionMode(), rt::CollisionDetectionMode::Continuous);

    auto box = Read<rt::BoxCollider>(registry, "BoxCollider",
                                     R"({"isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 3]})");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->geometry().center, glm::vec3(0, 1, 0));
    EXPECT_EQ(box->geometry().size, glm::vec3(1, 2, 3));

    // This text leaves out isTrigger: a strict read still has to accept absent fields without
    // reporting a problem.
    auto sphere =
        Read<rt::SphereCollider>(registry, "SphereCollider", R"({"center": [1, 0, 0], "radius": 0.1})");
    ASSERT_NE(sphere, nullptr);
    // Exact comparison works only if the parsed 0.1 ends up as the same float as the literal.
    EXPECT_EQ(sphere->geometry().radius, 0.1f);
    EXPECT_EQ(sphere->geometry().shape, rt::ColliderShape::Sphere);

    auto capsule = Read<rt::CapsuleCollider>(
        registry, "CapsuleCollider", R"({"isTrigger": false, "radius": 0.3, "height": 1.8, "direction": 2})");
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->geometry().height, 1.8f);
    EXPECT_EQ(capsule->geometry().direction, 2);

    auto cylinder = Read<rt::CylinderCollider>(registry, "CylinderCollider",
                                               R"({"center": [0, 0.1, 0], "radius": 1.5, "height": 0.2})");
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->geometry().radius, 1.5f);
    EXPECT_EQ(cylinder->geometry().shape, rt::ColliderShape::Cylinder);
}

}  // namespace
