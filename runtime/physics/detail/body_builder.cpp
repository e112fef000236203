/*
 * Brings the Bullet world into line with the registry's records whenever the structure has
 * changed. Sync works in a fixed order: it finds the owners of dirty colliders, tears down the
 * bodies involved, frees dead records, places colliders and then builds bodies. Tear-down comes
 * before freeing because compounds point at the colliders' shapes, and placing comes before
 * building because it fills the child lists. Shapes stay in the collider records and are made
 * again only when their scaled dimensions differ. The user index and tag put on a Bullet object
 * lead back to its record.
 */
#include "runtime/physics/detail/body_builder.hpp"

#include <algorithm>
#include <initializer_list>

#include "runtime/core/game_object.hpp"
#include "runtime/physics/detail/bullet_convert.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace rt::detail {

namespace {

// Bullet's capsule height covers only the straight part between the cap centres, so halfHeight
// must leave the caps out: radius 0.5 and halfHeight 0.5 give a capsule 2 long from tip to tip.
std::unique_ptr<btConvexShape> MakeShape(const ShapeDims& d) {
    switch (d.shape) {
        case ColliderShape::Box: return std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        case ColliderShape::Sphere: return std::make_unique<btSphereShape>(d.radius);
        case ColliderShape::Capsule:
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfHeight);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfHeight);
            return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfHeight);
        case ColliderShape::Cylinder:
            return std::make_unique<btCylinderShape>(btVector3(d.radius, d.halfHeight, d.radius));
    }
    return std::make_unique<btSphereShape>(d.radius);
}

// Counts the ancestors: 0 for a root object, 2 for a grandchild. BuildBody stores it so that
// UpdateWriteOrder can put parents first.
int Depth(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

// Gravity is kept by reference, so ApplySettings sees the owner's current value; registry, world
// and gravity must all outlive the builder.
BodyBuilder::BodyBuilder(PhysicsRegistry& registry, btDiscreteDynamicsWorld& world, const glm::vec3& gravity)
    : registry_(registry), world_(world), gravity_(gravity) {
    ReserveLists();
}

// Bullet's world holds raw pointers, so the objects leave it here, before the records that own
// them are destroyed.
BodyBuilder::~BodyBuilder() {
    for (BodyRecord& rec : registry_.bodies)
        if (rec.body) world_.removeRigidBody(rec.body.get());
    for (ColliderRecord& rec : registry_.colliders)
        if (rec.object) world_.removeCollisionObject(rec.object.get());
}

void BodyBuilder::ReserveLists() {
    // Each body is in a list at most once; they grow only when the records do.
    const std::size_t bodies = registry_.bodies.capacity();
    tearDown_.reserve(bodies);
    writeOrder_.reserve(bodies);
    bulletBodies_.reserve(bodies);
    ownPoseBodies_.reserve(bodies);
}

// Accepts -1 (no body) and slots already queued, so callers need not check. The tornDown flag
// keeps a slot from being listed twice in one pass; BuildBody clears it again.
void BodyBuilder::QueueTearDown(int slot) {
    if (slot < 0 || registry_.bodies[slot].tornDown) return;
    registry_.bodies[slot].tornDown = true;
    tearDown_.push_back(slot);
}

void BodyBuilder::Sync() {
    if (!registry_.structureChanged) return;
    registry_.structureChanged = false;
    ReserveLists();
    auto& colliders = registry_.colliders;
    auto& bodies = registry_.bodies;

    // Colliders whose body went away look for another.
    if (!registry_.deadBodies.empty()) {
        for (size_t i = 0; i < colliders.size(); ++i) {
            const ColliderRecord& rec = colliders[i];
            if (rec.collider != nullptr && rec.body >= 0 && bodies[rec.body].rb == nullptr)
                registry_.MarkColliderDirty(static_cast<int>(i));
        }
    }
    // A collider placed again leaves its old body and joins its new one: both rebuild.
    auto& dirtyColliders = registry_.dirtyColliders;
    for (size_t k = 0; k < dirtyColliders.size(); ++k) {
        ColliderRecord& rec = colliders[dirtyColliders[k]];
        if (rec.collider == nullptr) continue;
        // The old body is queued before rec.body is overwritten. A collider going from body 3 to
        // body 5 queues both; a trigger queues no new body, since it is never part of a compound.
        if (rec.presence == Presence::Child || rec.presence == Presence::Swept) QueueTearDown(rec.body);
        rec.body = registry_.ResolveOwner(*rec.collider);
        if (rec.body >= 0 && !rec.collider->isTrigger()) QueueTearDown(rec.body);
    }
    for (int slot : registry_.deadColliders) {
        const ColliderRecord& rec = colliders[slot];
        // The compound still points at this collider's shape, so its body has to come apart before
        // FreeCollider runs.
        if (rec.presence == Presence::Child || rec.presence == Presence::Swept) QueueTearDown(rec.body);
    }
    for (int slot : registry_.deadBodies) QueueTearDown(slot);
    for (int slot : registry_.dirtyBodies) QueueTearDown(slot);
    // Tearing down a dead body can queue the body that inherits its children, so the list may grow
    // during the loop; an index and a fresh size() reach the additions where iterators would
    // break.
    for (size_t k = 0; k < tearDown_.size(); ++k) TearDown(tearDown_[k]);
    // Read before the list is filtered below, so a pass in which bodies only died still redoes the
    // mode lists.
    const bool bodiesChanged = !tearDown_.empty();

    for (int slot : registry_.deadColliders) FreeCollider(slot);
    for (int slot : registry_.deadBodies) registry_.FreeBody(slot);

    // Bullet objects go in by creation order, so a run repeats exactly.
    std::erase_if(dirtyColliders, [&](int slot) { return colliders[slot].collider == nullptr; });
    std::sort(dirtyColliders.begin(), dirtyColliders.end(),
              [&](int a, int b) { return colliders[a].serial < colliders[b].serial; });
    // Solid colliders enter their body's children in this order. The tear-down emptied those lists
    // and marked the children dirty, so each rebuilt list is complete and sorted by serial.
    for (int slot : dirtyColliders) PlaceCollider(slot);
    // TearDown leaves needsBuild false for dead bodies, which drops them here; only living ones
    // are built.
    std::erase_if(tearDown_, [&](int slot) { return !bodies[slot].needsBuild; });
    std::sort(tearDown_.begin(), tearDown_.end(),
              [&](int a, int b) { return bodies[a].serial < bodies[b].serial; });
    for (int slot : tearDown_) BuildBody(slot);
    UpdateWriteOrder(tearDown_);
    if (bodiesChanged) ListBodiesByMode();

    dirtyColliders.clear();
    registry_.deadColliders.clear();
    registry_.dirtyBodies.clear();
    registry_.deadBodies.clear();
    tearDown_.clear();
}

void BodyBuilder::ListBodiesByMode() {
    bulletBodies_.clear();
    ownPoseBodies_.clear();
    for (size_t i = 0; i < registry_.bodies.size(); ++i) {
        const BodyRecord& rec = registry_.bodies[i];
        if (rec.rb == nullptr) continue;
        if (rec.mode == BodyMode::Bullet) bulletBodies_.push_back(static_cast<int>(i));
        if (rec.mode == BodyMode::Swept || rec.mode == BodyMode::Free)
            ownPoseBodies_.push_back(static_cast<int>(i));
    }
}

void BodyBuilder::UpdateWriteOrder(const std::vector<int>& built) {
    // Parents are written back before their children, whose world pose they move.
    auto moving = [](const BodyRecord& rec) {
        return rec.rb != nullptr && !rec.kinematic &&
               (rec.mode == BodyMode::Bullet || rec.mode == BodyMode::Swept || rec.mode == BodyMode::Free);
    };
    // An entry stays only while its slot holds the same body at the same depth and that body still
    // moves. A different serial means the slot was reused; the listed flag then belongs to the
    // newcomer and is left alone.
    std::erase_if(writeOrder_, [&](const WriteEntry& e) {
        BodyRecord& rec = registry_.bodies[e.slot];
        const bool same = rec.serial == e.serial;
        if (same && rec.depth == e.depth && moving(rec)) return false;
        if (same) rec.listed = false;
        return true;
    });
    auto before = [](const WriteEntry& a, const WriteEntry& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.serial < b.serial;
    };
    // Only a body built in this pass can have started moving or changed depth;
    // the others keep their places.
    for (int slot : built) {
        BodyRecord& rec = registry_.bodies[slot];
        if (rec.listed || !moving(rec)) continue;
        const WriteEntry entry{slot, rec.depth, rec.serial};
        // Inserting in place keeps the list sorted without a full sort: depth 1, serial 7 goes
        // after depth 0, serial 9 and after depth 1, serial 4.
        writeOrder_.insert(std::upper_bound(writeOrder_.begin(), writeOrder_.end(), entry, before), entry);
        rec.listed = true;
    }
}

// Returns a body to the unbuilt state and marks its living children for placing again. The rigid
// body goes before the compound, because it points at it. A dead body's children get their next
// owner at once, and that owner is queued too, since its compound must take them in.
void BodyBuilder::TearDown(int slot) {
    BodyRecord& rec = registry_.bodies[slot];
    if (rec.body) {
        world_.removeRigidBody(rec.body.get());
        rec.body.reset();
    }
    rec.compound.reset();
    const bool dead = rec.rb == nullptr;
    for (int child : rec.children) {
        ColliderRecord& crec = registry_.colliders[child];
        if (crec.collider == nullptr) continue;
        crec.presence = Presence::None;
        registry_.MarkColliderDirty(child);
        if (dead) {
            crec.body = registry_.ResolveOwner(*crec.collider);
            QueueTearDown(crec.body);
        }
    }
    rec.children.clear();
    rec.mode = BodyMode::Unbuilt;
    rec.dirty = false;
    rec.needsBuild = !dead;
}

void BodyBuilder::FreeCollider(int slot) {
    ColliderRecord& rec = registry_.colliders[slot];
    if (rec.object) world_.removeCollisionObject(rec.object.get());
    registry_.FreeCollider(slot);
}

// Takes a fresh copy of the collider's shape, scale and version, then either gives it a Bullet
// object of its own or lists it as a child of its body. Sync must have set rec.body already. The
// copies are what TakeCollider later compares against to notice changes.
void BodyBuilder::PlaceCollider(int slot) {
    ColliderRecord& rec = registry_.colliders[slot];
    rec.dirty = false;
    if (rec.object) {
        world_.removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    const Collider& c = *rec.collider;
    const Transform& t = c.transform();
    rec.trigger = c.isTrigger();
    rec.geometry = c.geometry();
    rec.scale = t.lossyScale();
    rec.dims = ScaleGeometry(rec.geometry, rec.scale);
    rec.boundingRadius = BoundingRadius(rec.dims);
    rec.version = MovedTransforms::ChainChanges(t);
    // The collider's count less its body's: it stays the same while both move together, and
    // TakeCollider uses it to spot the collider moving on its own.
    rec.relVersion =
        rec.version -
        (rec.body >= 0 ? MovedTransforms::ChainChanges(registry_.bodies[rec.body].rb->transform()) : 0);
    if (rec.trigger || rec.body < 0) {
        BuildStandalone(rec);
        // Index and tag are set before the object is added, since adding it can already make the
        // broadphase ask PairFilter about new pairs, and that reads both.
        rec.object->setUserIndex(slot);
        rec.object->setUserIndex2(kStandaloneTag);
        world_.addCollisionObject(rec.object.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
    } else {
        registry_.bodies[rec.body].children.push_back(slot);  // the body is rebuilding
        rec.presence = Presence::Child;
    }
}

void BodyBuilder::BuildStandalone(ColliderRecord& rec) {
    // An unchanged shape is used again. Replacing it is possible because PlaceCollider has already
    // removed the object that pointed at the old one.
    if (!rec.shape || !(rec.shapeDims == rec.dims)) {
        rec.shape = MakeShape(rec.dims);
        rec.shapeDims = rec.dims;
    }
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setCollisionShape(rec.shape.get());
    int flags = rec.object->getCollisionFlags();
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body moves every step; a static one sleeps until code moves it.
    flags |= rec.body >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    rec.object->setCollisionFlags(flags);
    rec.object->forceActivationState(rec.body >= 0 ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Transform& t = rec.collider->transform();
    rec.placed = {rec.dims, t.TransformPoint(rec.geometry.center), t.rotation()};
    rec.object->setWorldTransform(btTransform(ToBt(rec.placed.rotation), ToBt(rec.placed.position)));
    rec.marginsStale = true;
    rec.presence = Presence::Standalone;
}

// Copies the Rigidbody's settings and pose, works out the children's poses relative to it and
// chooses the mode: without solid children Inert or Free, for a lone continuous sphere Swept,
// otherwise Bullet. Only the last one creates a compound and a btRigidBody.
void BodyBuilder::BuildBody(int slot) {
    BodyRecord& rec = registry_.bodies[slot];
    rec.needsBuild = false;
    rec.tornDown = false;
    rec.dirty = false;
    rec.changed = false;
    Rigidbody& rb = *rec.rb;
    const Transform& t = rb.transform();
    rec.kinematic = rb.isKinematic();
    rec.detection = rb.collisionDetectionMode();
    rec.mass = rb.mass();
    rec.useGravity = rb.useGravity();
    rec.constraints = rb.constraints();
    rec.depth = Depth(rb.gameObject());
    rec.position = t.position();
    rec.rotation = t.rotation();
    rec.version = MovedTransforms::ChainChanges(t);
    // The conjugate equals the inverse because rotations are unit quaternions.
    const glm::quat inverse = glm::conjugate(rec.rotation);
    for (int child : rec.children) {
        ColliderRecord& crec = registry_.colliders[child];
        const Transform& ct = crec.collider->transform();
        // World offset turned into the body's frame: with the body at (2,0,0), unrotated, a centre
        // at (2,1,0) becomes (0,1,0). PlaceChildren does the reverse.
        crec.localPosition = inverse * (ct.TransformPoint(crec.geometry.center) - rec.position);
        crec.localRotation = inverse * ct.rotation();
        crec.relVersion = crec.version - rec.version;
    }
    // The velocities are taken over in full by this build, so the set flags are dropped; otherwise
    // ApplyInputs would apply them a second time.
    rb.velocitySet_ = false;
    rb.angularVelocitySet_ = false;

    if (rec.children.empty()) {
        rec.mode = rec.kinematic ? BodyMode::Inert : BodyMode::Free;
        return;
    }
    const ColliderRecord& first = registry_.colliders[rec.children[0]];
    if (!rec.kinematic && rec.detection == CollisionDetectionMode::Continuous && rec.children.size() == 1 &&
        first.dims.shape == ColliderShape::Sphere) {
        rec.mode = BodyMode::Swept;
        rec.sphereRadius = first.dims.radius;
        registry_.colliders[rec.children[0]].presence = Presence::Swept;
        return;
    }

    rec.mode = BodyMode::Bullet;
    // Compound children are added in the order of rec.children. ColliderOf and UpdateChildPose
    // rely on the two indices being equal.
    rec.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(rec.children.size()));
    for (int child : rec.children) {
        ColliderRecord& crec = registry_.colliders[child];
        if (!crec.shape || !(crec.shapeDims == crec.dims)) {
            crec.shape = MakeShape(crec.dims);
            crec.shapeDims = crec.dims;
        }
        rec.compound->addChildShape(btTransform(ToBt(crec.localRotation), ToBt(crec.localPosition)),
                                    crec.shape.get());
        crec.presence = Presence::Child;
    }
    // Bullet treats mass 0 as immovable, which suits a kinematic body; a dynamic one is kept at
    // kMinMass or more so that it can never become static by its mass.
    const btScalar mass = rec.kinematic ? 0.0f : std::max(rec.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!rec.kinematic) rec.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec.compound.get(), inertia);
    info.m_startWorldTransform = btTransform(ToBt(rec.rotation), ToBt(rec.position));
    info.m_linearDamping = 0;  // drag is applied by the step, the same way for every kind of body
    info.m_angularDamping = 0;
    rec.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rec.body;
    // Without this flag, adding the body or changing the world's gravity would overwrite the
    // body's own gravity, and useGravity would have no effect.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rec.kinematic)
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // No sleeping: a resting body keeps reporting its contacts.
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setUserIndex(slot);
    body.setUserIndex2(kBodyTag);
    world_.addRigidBody(&body);
    ApplySettings(rec);
    if (!rec.kinematic) {
        body.setLinearVelocity(ToBt(rb.velocity_ * LinearFactor(rec.constraints)));
        body.setAngularVelocity(ToBt(rb.angularVelocity_ * AngularFactor(rec.constraints)));
        // A continuous body that is not swept gets Bullet's motion clamping, sized by the smallest
        // half extent of its compound: bounds of 2 × 1 × 0.4 give a threshold of 0.2 and a swept
        // radius of 0.16.
        if (rec.detection == CollisionDetectionMode::Continuous) {
            btVector3 lo, hi;
            rec.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            const btScalar smallest = std::min({half.x(), half.y(), half.z()});
            body.setCcdMotionThreshold(smallest);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
}

// Refreshes the record's copies, which TakeBody compares against, and for a dynamic Bullet body
// passes them on. Other modes need only the copies.
void BodyBuilder::ApplySettings(BodyRecord& rec) const {
    const Rigidbody& rb = *rec.rb;
    rec.mass = rb.mass();
    rec.useGravity = rb.useGravity();
    rec.constraints = rb.constraints();
    if (rec.mode != BodyMode::Bullet || rec.kinematic) return;
    btRigidBody& body = *rec.body;
    const btScalar mass = std::max(rec.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    rec.compound->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setLinearFactor(ToBt(LinearFactor(rec.constraints)));
    body.setAngularFactor(ToBt(AngularFactor(rec.constraints)));
    // Comes after setMassProps, because Bullet stores gravity as a force worked out from the
    // current mass.
    body.setGravity(rec.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

}  // namespace rt::detail
