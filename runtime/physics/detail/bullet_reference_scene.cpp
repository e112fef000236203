/*
 * Runs a bare Bullet world behind integer handles. The Add methods build a shape, keep it in Impl
 * and have Impl::Add wrap it in a rigid body, whose index in `bodies` is both the returned handle
 * and Bullet's user index. Step advances the world once and maps the contact manifolds back to
 * those indices. Bodies stay until the scene is destroyed, so a handle keeps its meaning; handles
 * are not range-checked.
 */
#include "runtime/physics/detail/bullet_reference_scene.hpp"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "runtime/physics/detail/bullet_heap.hpp"

namespace rt::detail {

namespace {
btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
}  // namespace

// Member order matters: destruction runs backwards, so bodies go before the shapes they point to,
// and the world before the solver, broadphase and dispatcher it was given.
struct BulletReferenceScene::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<char> seen;

    Impl() { world.setGravity(btVector3(0, 0, 0)); }
    ~Impl() {
        // The bodies are destroyed before the world, which would otherwise still hold pointers to
        // them.
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    int Add(btCollisionShape* shape, float mass, const glm::vec3& position) {
        btVector3 inertia(0, 0, 0);
        // Bullet treats zero mass as static, and such a body keeps zero inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(ToBt(position));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setUserIndex(static_cast<int>(bodies.size()) - 1);
        // Keeps moving bodies from falling asleep, so they stay simulated even at rest.
        if (mass > 0) body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body);
        body->setGravity(btVector3(0, 0, 0));
        return body->getUserIndex();
    }
};

BulletReferenceScene::BulletReferenceScene() {
    // Comes before Impl is made, because Bullet allocates while Impl's members are constructed.
    UseBulletHeap();
    impl_ = std::make_unique<Impl>();
}
BulletReferenceScene::~BulletReferenceScene() = default;

int BulletReferenceScene::AddStaticBox(const glm::vec3& position, const glm::vec3& size) {
    // Bullet takes half extents: a size of (4, 1, 4) becomes (2, 0.5, 2).
    impl_->shapes.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
    return impl_->Add(impl_->shapes.back().get(), 0.0f, position);
}

int BulletReferenceScene::AddStaticCylinder(const glm::vec3& position, float radius, float height) {
    impl_->shapes.push_back(std::make_unique<btCylinderShape>(btVector3(radius, height * 0.5f, radius)));
    return impl_->Add(impl_->shapes.back().get(), 0.0f, position);
}

// Damping is derived from a 0.02 s step: a dragPerStep of 0.1 keeps 0.9^50 of the velocity over a
// second, which is 0.9 over one such step.
int BulletReferenceScene::AddPlatform(const ReferencePlatform& p) {
    impl_->shapes.push_back(
        std::make_unique<btCylinderShape>(btVector3(p.radius, p.height * 0.5f, p.radius)));
    btCollisionShape* cylinder = impl_->shapes.back().get();
    // Bullet's capsule height runs between the cap centres: the default 1.8 tall soldier of radius
    // 0.35 gives 1.1.
    impl_->shapes.push_back(
        std::make_unique<btCapsuleShape>(p.soldierRadius, p.soldierHeight - 2 * p.soldierRadius));
    btCollisionShape* soldier = impl_->shapes.back().get();
    // No bounds tree over the children, and room for two. The compound does not own them; `shapes`
    // does.
    auto compound = std::make_unique<btCompoundShape>(false, 2);
    btTransform at = btTransform::getIdentity();
    at.setOrigin(btVector3(0, p.centerY, 0));
    compound->addChildShape(at, cylinder);
    at.setOrigin(ToBt(p.soldierCenter));
    compound->addChildShape(at, soldier);
    btCollisionShape* shape = compound.get();
    impl_->shapes.push_back(std::move(compound));
    const int index = impl_->Add(shape, p.mass, p.position);
    btRigidBody& body = *impl_->bodies[index];
    body.setLinearFactor(btVector3(1, 0, 1));
    body.setAngularFactor(btVector3(0, 0, 0));
    // Bullet's damping keeps (1 - d)^dt of the velocity per step.
    body.setDamping(1.0f - std::pow(1.0f - p.dragPerStep, 1.0f / 0.02f), 0.0f);
    return index;
}

int BulletReferenceScene::AddBullet(const glm::vec3& position, float radius, float mass, bool continuous) {
    impl_->shapes.push_back(std::make_unique<btSphereShape>(radius));
    const int index = impl_->Add(impl_->shapes.back().get(), mass, position);
    if (continuous) {
        btRigidBody& body = *impl_->bodies[index];
        // Bullet sweeps only when a step moves the body farther than the threshold. A radius of
        // 0.1 gives a threshold of 0.1 and a swept sphere of 0.08, inside the real one.
        body.setCcdMotionThreshold(radius);
        body.setCcdSweptSphereRadius(radius * 0.8f);
    }
    return index;
}

void BulletReferenceScene::Place(int index, const glm::vec3& position, const glm::vec3& velocity) {
    btRigidBody& body = *impl_->bodies[index];
    // Starting from the current transform keeps the body's rotation.
    btTransform t = body.getWorldTransform();
    t.setOrigin(ToBt(position));
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.setLinearVelocity(ToBt(velocity));
    body.setAngularVelocity(btVector3(0, 0, 0));
}

void BulletReferenceScene::SetVelocity(int index, const glm::vec3& velocity) {
    impl_->bodies[index]->setLinearVelocity(ToBt(velocity));
}

glm::vec3 BulletReferenceScene::Position(int index) const {
    const btVector3& o = impl_->bodies[index]->getWorldTransform().getOrigin();
    return {o.x(), o.y(), o.z()};
}

// Appends to `touching` without clearing it, so the caller empties it between steps.
void BulletReferenceScene::Step(float dt, std::vector<int>& touching) {
    // With zero substeps allowed, Bullet takes dt as one variable step instead of cutting it into
    // fixed ones.
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->seen.assign(impl_->bodies.size(), 0);
    const int count = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        bool touches = false;
        // A manifold can outlive contact or hold points still slightly apart, so one point within
        // 0.01 is required.
        for (int p = 0; p < m->getNumContacts() && !touches; ++p)
            touches = m->getContactPoint(p).getDistance() <= 0.01f;
        if (!touches) continue;
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
            const int index = o->getUserIndex();
            // A body touching several others appears in several manifolds but is reported once.
            if (!impl_->seen[index]) {
                impl_->seen[index] = 1;
                touching.push_back(index);
            }
        }
    }
}

}  // namespace rt::detail
