/*
 * Runs the Bullet side of a physics step and carries state between Rigidbodies, Transforms and
 * Bullet. Refresh belongs before a step or a query: it takes over what code changed and lets the
 * builder sync the structure. In a step, ApplyInputs feeds in velocities, drag and forces,
 * Simulate runs Bullet once, and WriteBack copies poses and velocities out. While Bullet looks for
 * contacts, the dispatcher settles trigger pairs that have a closed-form test, and the world
 * subclass passes the remaining contacts to the tracker before the solver runs. Transform version
 * counts tell code's moves from those the step wrote.
 */
#include "runtime/physics/detail/bullet_bridge.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"
#include "runtime/physics/detail/bullet_convert.hpp"
#include "runtime/physics/detail/bullet_heap.hpp"
#include "runtime/physics/detail/idle_pair.hpp"
#include "runtime/physics/rigidbody.hpp"

namespace rt::detail {

namespace {

constexpr float kSolidTouch = 0.01f;  // solid pairs this close count as touching

// Velocity of the touched point, spin included. Standalone objects are no rigid bodies, so they
// count as standing still.
glm::vec3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (body == nullptr) return glm::vec3(0.0f);
    return ToGlm(body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()));
}

// A standalone object's shape for the closed-form trigger test, with
// Bullet's own core and margin.
MarginShape AsMarginShape(const btCollisionObject& object) {
    // Capsules, and cylinders that do not stand on y, return early with the core at its default
    // and without margin or pose.
    MarginShape out;
    const btCollisionShape& shape = *object.getCollisionShape();
    switch (shape.getShapeType()) {
        // A Bullet sphere reports its radius as its margin, so a point core plus margin is the
        // whole sphere. Boxes and cylinders likewise regain their full size once the margin is
        // added to the reduced half extents.
        case SPHERE_SHAPE_PROXYTYPE: out.core = MarginShape::Core::Point; break;
        case BOX_SHAPE_PROXYTYPE:
            out.core = MarginShape::Core::Box;
            out.half = ToGlm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        case CYLINDER_SHAPE_PROXYTYPE:
            if (static_cast<const btCylinderShape&>(shape).getUpAxis() != 1) return out;
            out.core = MarginShape::Core::Cylinder;
            out.half = ToGlm(static_cast<const btCylinderShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        default: return out;
    }
    out.margin = shape.getMargin();
    const btTransform& t = object.getWorldTransform();
    out.position = ToGlm(t.getOrigin());
    const btMatrix3x3& b = t.getBasis();
    for (int column = 0; column < 3; ++column) out.basis[column] = ToGlm(b.getColumn(column));
    return out;
}

struct CandidateCollector final : btBroadphaseAabbCallback {
    explicit CandidateCollector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // The proxy's client object is the btCollisionObject that was added to the world, which
        // makes this cast valid.
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out_;
};

}  // namespace

// Hands the freshly found contacts over before the solver runs, so ignored
// pairs can be emptied and never push.
class BulletBridge::BridgeWorld final : public btDiscreteDynamicsWorld {
  public:
    BridgeWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration, BulletBridge& bridge)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), bridge_(bridge) {}

    void performDiscreteCollisionDetection() override {
        // Goes first, since it refreshes the manifolds that CollectBulletContacts reads. Trigger
        // pairs settled by MeetTriggers reach the tracker during this call.
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        bridge_.CollectBulletContacts();
    }

  private:
    BulletBridge& bridge_;
};

// Trigger pairs with a closed-form overlap test, and bodies standing clearly
// apart, skip Bullet's narrow phase.
class BulletBridge::BridgeDispatcher final : public btCollisionDispatcher {
  public:
    BridgeDispatcher(btCollisionConfiguration* configuration, BulletBridge& bridge)
        : btCollisionDispatcher(configuration), bridge_(bridge) {
        // The base constructor installs Bullet's default callback, so ours is set afterwards.
        setNearCallback(&BridgeDispatcher::NearCallback);
    }

  private:
    // Static because Bullet takes a plain function pointer; the dispatcher it passes in is this
    // object. Returning without calling defaultNearCallback means the pair is finished for this
    // step.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        if (static_cast<BridgeDispatcher&>(dispatcher).bridge_.MeetTriggers(pair)) return;
        // Bodies clearly apart, as they were at the last step: Bullet would
        // find nothing and change nothing.
        if (pair.m_algorithm != nullptr &&
            NarrowPhaseIdle(*pair.m_algorithm,
                            *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                            *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }
    BulletBridge& bridge_;
};

// Keeps pairs that can never be reported or pushed out of Bullet's narrow phase.
struct BulletBridge::PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const BulletBridge& bridge) : bridge_(bridge) {}
    // Bullet asks when a pair is about to be formed, not at each step. Whatever changes the
    // answer, such as a switch of trigger, kinematic or owner, therefore goes through a rebuild
    // that takes the object out and adds it again.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return MayMeet(bridge_.PartyOf(*static_cast<const btCollisionObject*>(a->m_clientObject)),
                       bridge_.PartyOf(*static_cast<const btCollisionObject*>(b->m_clientObject)));
    }
    const BulletBridge& bridge_;
};

// The parts are created in order of dependence: the dispatcher keeps a pointer to the
// configuration, and the world keeps pointers to dispatcher, broadphase and solver. The filter is
// installed while the broadphase is still empty, so no pair escapes it. The builder comes last, as
// it refers to the finished world and to gravity_.
BulletBridge::BulletBridge(PhysicsRegistry& registry, ContactTracker& tracker)
    : registry_(registry), tracker_(tracker) {
    UseBulletHeap();
    filter_ = std::make_unique<PairFilter>(*this);
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<BridgeDispatcher>(configuration_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<BridgeWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_.get(), *this);
    world_->setGravity(ToBt(gravity_));
    // Static and kinematic objects get their bounds refreshed when we move them.
    world_->setForceUpdateAllAabbs(false);
    builder_ = std::make_unique<BodyBuilder>(registry_, *world_, gravity_);
    // The broadphase finds at most one object per standalone collider or Bullet body.
    candidates_.reserve(registry_.colliders.capacity() + registry_.bodies.capacity());
}

BulletBridge::~BulletBridge() = default;

// Bodies are flagged to ignore the world's gravity, so each dynamic Bullet body gets the new value
// through ApplySettings, which reads gravity_ by reference; hence the assignment comes first.
// Bodies not built yet pick it up when they are.
void BulletBridge::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (BodyRecord& rec : registry_.bodies)
        if (rec.rb != nullptr && rec.mode == BodyMode::Bullet && !rec.kinematic) builder_->ApplySettings(rec);
}

// Before a step or a query ----------------------------------------------------

void BulletBridge::Refresh() {
    // Takes the marked records first and syncs last, because TakeBody and TakeCollider may mark
    // records dirty that Sync then has to rebuild in the same call.
    registry_.TakeMarked(markedBodies_, markedColliders_);
    for (int slot : markedBodies_) TakeBody(slot);
    for (int slot : markedColliders_) TakeCollider(slot);
    builder_->Sync();
}

// Sorts a body's changes by cost. A different kinematic flag or detection mode needs a rebuild, a
// moved transform only a teleport, and new mass, gravity use or constraints only ApplySettings.
void BulletBridge::TakeBody(int slot) {
    BodyRecord& rec = registry_.bodies[slot];
    if (rec.rb == nullptr) return;
    const Rigidbody& rb = *rec.rb;
    // Cleared even if the function returns early, so a change is looked at once.
    const bool changed = std::exchange(rec.changed, false);
    if (rec.dirty || rec.mode == BodyMode::Unbuilt) return;  // built from the fields anyway
    if (changed && (rb.isKinematic() != rec.kinematic || rb.collisionDetectionMode() != rec.detection)) {
        registry_.MarkBodyDirty(slot);
        return;
    }
    // The step's own write-back left the count it made: only code moves differ.
    const uint64_t version = MovedTransforms::ChainChanges(*rec.transform);
    if (version != rec.version) {
        // An inert body keeps no pose of its own: its colliders follow their transforms.
        if (rec.mode != BodyMode::Inert) TeleportBody(rec);
        rec.version = version;
    }
    if (changed && (rb.mass() != rec.mass || rb.useGravity() != rec.useGravity ||
                    !(rb.constraints() == rec.constraints)))
        builder_->ApplySettings(rec);
}

// Picks the cheapest way to follow a collider. A new trigger flag, geometry, scale or owner means
// placing it again; a mere move updates the pose of the standalone object or of the compound
// child. Moving along with its body needs nothing for a child, since its local pose still holds.
void BulletBridge::TakeCollider(int slot) {
    ColliderRecord& rec = registry_.colliders[slot];
    if (rec.collider == nullptr) return;
    const bool changed = std::exchange(rec.changed, false);
    if (rec.dirty) return;
    const Collider& c = *rec.collider;
    if (changed && (c.isTrigger() != rec.trigger || !(c.geometry() == rec.geometry))) {
        registry_.MarkColliderDirty(slot);
        return;
    }
    const Transform& t = *rec.transform;
    const uint64_t version = MovedTransforms::ChainChanges(t);
    if (version == rec.version) return;
    rec.version = version;
    auto& bodies = registry_.bodies;
    // Without a living body the collider's own count stands alone, so any move, including one of a
    // parent, counts as its own.
    const BodyRecord* body = rec.body >= 0 && bodies[rec.body].rb != nullptr ? &bodies[rec.body] : nullptr;
    // On its body's own object a collider only ever moves with the body.
    // Elsewhere, moving on its own (or being re-parented) may change its
    // scale or its body; moving with its body changes neither.
    bool ownMove = false;
    if (body == nullptr || &body->rb->gameObject() != &c.gameObject()) {
        const uint64_t rel =
            version - (body != nullptr ? MovedTransforms::ChainChanges(*body->transform) : 0);
        // With counts of 12 for the collider and 9 for the body, the difference is 3. Moving the
        // body gives 13 and 10, still 3; moving only the collider gives 13 - 9 = 4 and is noticed.
        ownMove = rel != rec.relVersion;
        rec.relVersion = rel;
    }
    // Scale and owner are looked up only after a move of its own, which spares colliders that
    // merely ride along two walks up the hierarchy.
    if (ownMove && (t.lossyScale() != rec.scale || registry_.ResolveOwner(c) != rec.body)) {
        registry_.MarkColliderDirty(slot);
        return;
    }
    if (rec.presence == Presence::Standalone) {
        UpdateStandalonePose(rec);
    } else if (ownMove && body != nullptr && rec.presence != Presence::None) {
        UpdateChildPose(slot, bodies[rec.body]);
    }
}

// Works out the pose as BuildBody does, then moves the matching child in the compound. A swept
// body has no compound, so there the record alone is enough.
void BulletBridge::UpdateChildPose(int slot, BodyRecord& body) {
    ColliderRecord& rec = registry_.colliders[slot];
    const Transform& bt = body.rb->transform();
    const Transform& t = rec.collider->transform();
    const glm::quat inverse = glm::conjugate(bt.rotation());
    rec.localPosition = inverse * (t.TransformPoint(rec.geometry.center) - bt.position());
    rec.localRotation = inverse * t.rotation();
    if (body.mode != BodyMode::Bullet) return;
    // The position in children is also the child's index in the compound.
    const auto at = std::find(body.children.begin(), body.children.end(), slot);
    if (at == body.children.end()) return;
    body.compound->updateChildTransform(static_cast<int>(at - body.children.begin()),
                                        btTransform(ToBt(rec.localRotation), ToBt(rec.localPosition)));
}

// Moves a body to where code put its Transform, leaving its velocity alone. Swept and free bodies
// live only in the record; a Bullet body must be moved there as well.
void BulletBridge::TeleportBody(BodyRecord& rec) {
    const Transform& t = rec.rb->transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    rec.position = p;
    rec.rotation = q;
    if (rec.mode == BodyMode::Bullet) {
        const btTransform tr(ToBt(q), ToBt(p));
        rec.body->setWorldTransform(tr);
        // A kinematic body keeps where it was: Bullet gives it the velocity
        // of the move for the step, so it shoves what it meets rather than
        // appearing inside it.
        if (!rec.kinematic) rec.body->setInterpolationWorldTransform(tr);
        // Refreshes the bounds right away, so that a query made before the next step finds the
        // body at its new place.
        world_->updateSingleAabb(rec.body.get());
    }
}

// Only position and rotation change here; a new scale goes through MarkColliderDirty, so
// placed.dims still holds.
void BulletBridge::UpdateStandalonePose(ColliderRecord& rec) {
    const Transform& t = *rec.transform;
    rec.placed.position = t.TransformPoint(rec.geometry.center);
    rec.placed.rotation = t.rotation();
    rec.object->setWorldTransform(btTransform(ToBt(rec.placed.rotation), ToBt(rec.placed.position)));
    // The cached margin shape contains the world pose, so a move makes it out of date.
    rec.marginsStale = true;
    world_->updateSingleAabb(rec.object.get());
}

// Who meets whom --------------------------------------------------------------

Party BulletBridge::PartyOf(const ColliderRecord& rec) const {
    // A static collider has body -1 and is never dynamic; a trigger on a body takes that body's
    // slot and its dynamic state.
    return {rec.body, rec.trigger, rec.body >= 0 && !registry_.bodies[rec.body].kinematic};
}

Party BulletBridge::PartyOf(const btCollisionObject& object) const {
    const int index = object.getUserIndex();
    if (object.getUserIndex2() == kStandaloneTag) return PartyOf(registry_.colliders[index]);
    // An object without the standalone tag is a body's compound. Its user index is the body slot,
    // and triggers are never part of it.
    return {index, false, !registry_.bodies[index].kinematic};
}

// The rules are symmetric, so the order of the two parties does not matter. A kinematic body and a
// static wall are refused by the third rule, while the same body and a static trigger pass, as
// does a dynamic body against the wall.
bool BulletBridge::MayMeet(const Party& a, const Party& b) {
    if (a.body < 0 && b.body < 0) return false;                              // two static colliders
    if (a.body == b.body) return false;                                      // parts of one body
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;  // nothing to push, nothing told
    return true;
}

// Finds the collider slot behind one side of a contact, or -1 if that collider is gone or the body
// has no children.
int BulletBridge::ColliderOf(const btCollisionObject& object, int childIndex) const {
    int slot;
    if (object.getUserIndex2() == kStandaloneTag) {
        slot = object.getUserIndex();
    } else {
        const BodyRecord& body = registry_.bodies[object.getUserIndex()];
        if (body.children.empty()) return -1;
        // Bullet can give -1 where no child index applies; the first child then stands for the
        // body.
        if (childIndex < 0 || childIndex >= static_cast<int>(body.children.size())) childIndex = 0;
        slot = body.children[childIndex];
    }
    return registry_.colliders[slot].collider != nullptr ? slot : -1;
}

// With forced updates switched off, this refreshes active objects only. Bodies and riding triggers
// always count as active, static colliders do not.
void BulletBridge::UpdateMovingBounds() { world_->updateAabbs(); }

// Works out where each Bullet body's colliders now stand in the world, and copies the body's
// velocity into its record. A body at (2,0,0), unrotated, puts a child with local position (0,1,0)
// at (2,1,0). Standalone colliders are not touched, as UpdateStandalonePose keeps theirs.
void BulletBridge::PlaceChildren() {
    for (int slot : builder_->bulletBodies()) {
        BodyRecord& body = registry_.bodies[slot];
        const btTransform& t = body.body->getWorldTransform();
        const glm::vec3 p = ToGlm(t.getOrigin());
        const glm::quat q = ToGlm(t.getRotation());
        body.linearVelocity = ToGlm(body.body->getLinearVelocity());
        for (int child : body.children) {
            ColliderRecord& rec = registry_.colliders[child];
            rec.placed = {rec.dims, p + q * rec.localPosition, q * rec.localRotation};
        }
    }
}

// Compares bounding boxes only, so callers still have to test the shapes. The returned list is
// shared and overwritten by the next call.
const std::vector<const btCollisionObject*>& BulletBridge::Candidates(const glm::vec3& lo,
                                                                      const glm::vec3& hi) {
    candidates_.clear();
    CandidateCollector collector(candidates_);
    broadphase_->aabbTest(ToBt(lo), ToBt(hi), collector);
    return candidates_;
}

// The step --------------------------------------------------------------------

void BulletBridge::ApplyInputs(float dt) {
    maxBodyMotion_ = 0.0f;
    for (int slot : builder_->bulletBodies()) {
        BodyRecord& rec = registry_.bodies[slot];
        Rigidbody& rb = *rec.rb;
        // Transforms drive kinematic bodies, so forces and velocities set by code are discarded
        // rather than saved up for a later switch to dynamic.
        if (rec.kinematic) {
            rb.force_ = glm::vec3(0.0f);
            rb.velocitySet_ = rb.angularVelocitySet_ = false;
            continue;
        }
        btRigidBody& body = *rec.body;
        // Only a velocity that code has set replaces Bullet's; otherwise the one left by the last
        // step carries on. Frozen axes are masked out.
        if (rb.velocitySet_) body.setLinearVelocity(ToBt(rb.velocity_ * LinearFactor(rec.constraints)));
        if (rb.angularVelocitySet_)
            body.setAngularVelocity(ToBt(rb.angularVelocity_ * AngularFactor(rec.constraints)));
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        // Dividing can slow a body but never reverse it, however large the drag: with drag 2 and
        // dt 0.02 a speed of 10.4 becomes 10.4 / 1.04 = 10.
        if (rb.drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rb.drag * dt));
        if (rb.angularDrag > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() / (1.0f + rb.angularDrag * dt));
        if (rb.force_ != glm::vec3(0.0f)) {
            body.applyCentralForce(ToBt(rb.force_));
            // A force acts for one step and has to be added again for the next.
            rb.force_ = glm::vec3(0.0f);
        }
        const btTransform& t = body.getWorldTransform();
        // The pose before the step, from which WriteBack restores frozen axes exactly.
        rec.prePosition = ToGlm(t.getOrigin());
        rec.preBasis = t.getBasis();
        // Estimates from above how far the body can travel before contacts act, adding the lengths
        // as if all pointed the same way. With speed 3, force 10 on mass 2, gravity 10 and dt
        // 0.02: 3 + 0.1 + 0.2 = 3.3, hence 0.066. Gravity is counted even for bodies that do not
        // use it.
        const float speed = body.getLinearVelocity().length() +
                            body.getTotalForce().length() * body.getInvMass() * dt +
                            glm::length(gravity_) * dt;
        maxBodyMotion_ = std::max(maxBodyMotion_, speed * dt);
    }
}

// With zero substeps Bullet runs a single step of exactly dt, without saving up time or
// interpolating between steps.
void BulletBridge::Simulate(float dt) { world_->stepSimulation(dt, 0, dt); }

// Copies the results into Transforms and Rigidbodies, for moving bodies only. It follows
// writeOrder so that a parent is in place before a child body sets its world pose; the other way
// round, the parent's move would carry the child off again.
void BulletBridge::WriteBack() {
    for (const BodyBuilder::WriteEntry& entry : builder_->writeOrder()) {
        BodyRecord& rec = registry_.bodies[entry.slot];
        if (rec.rb == nullptr) continue;
        Rigidbody& rb = *rec.rb;
        Transform& t = rb.transform();
        if (rec.mode == BodyMode::Bullet) {
            btRigidBody& body = *rec.body;
            btTransform tr = body.getWorldTransform();
            const RigidbodyConstraints& c = rec.constraints;
            // The solver keeps frozen axes still up to rounding; make them exact.
            const bool spinFrozen = c.freezesAllRotation();
            if (c.freezePositionX || c.freezePositionY || c.freezePositionZ || spinFrozen) {
                btVector3 o = tr.getOrigin();
                if (c.freezePositionX) o.setX(rec.prePosition.x);
                if (c.freezePositionY) o.setY(rec.prePosition.y);
                if (c.freezePositionZ) o.setZ(rec.prePosition.z);
                tr.setOrigin(o);
                if (spinFrozen) tr.setBasis(rec.preBasis);
                // The corrected pose also goes back into Bullet, or the next step would start from
                // the rounded one and drift along the frozen axis.
                body.setWorldTransform(tr);
                body.setInterpolationWorldTransform(tr);
            }
            t.SetPosition(ToGlm(tr.getOrigin()));
            // A body that cannot turn keeps the rotation code gave it, bit for bit.
            if (!spinFrozen) t.SetRotation(ToGlm(tr.getRotation()));
            rb.velocity_ = ToGlm(body.getLinearVelocity()) * LinearFactor(c);
            rb.angularVelocity_ = ToGlm(body.getAngularVelocity()) * AngularFactor(c);
        } else if (rec.moved) {
            // Swept and free bodies have their pose in the record. Only the position is written,
            // and only if the step moved the body.
            t.SetPosition(rec.position);
        }
        // What the step wrote is no change of code's.
        rec.version = MovedTransforms::ChainChanges(t);
    }
}

// Contacts Bullet found ---------------------------------------------------------

const MarginShape& BulletBridge::MarginsOf(ColliderRecord& rec) {
    // Worked out again only after a move or a rebuild, so triggers at rest cost no conversion. The
    // collider must have a standalone object.
    if (rec.marginsStale) {
        rec.margins = AsMarginShape(*rec.object);
        rec.marginsStale = false;
    }
    return rec.margins;
}

// Tests a pair of standalone objects, at least one of them a trigger, without Bullet's narrow
// phase. True means the pair is settled, whether or not it was reported; false hands it on to
// Bullet.
bool BulletBridge::MeetTriggers(btBroadphasePair& pair) {
    const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0.getUserIndex2() != kStandaloneTag || o1.getUserIndex2() != kStandaloneTag) return false;
    auto& colliders = registry_.colliders;
    const int a = o0.getUserIndex(), b = o1.getUserIndex();
    if (!colliders[a].trigger && !colliders[b].trigger) return false;
    // Bullet skips the pair too, keeping what it had found.
    if (!dispatcher_->needsCollision(&o0, &o1)) return false;
    float distance = 0;
    const Overlap overlap = ShapesOverlap(MarginsOf(colliders[a]), MarginsOf(colliders[b]), distance);
    if (overlap == Overlap::Open) return false;
    // Bullet's points for the pair would be reported beside ours.
    if (pair.m_algorithm != nullptr) {
        // The algorithm lives in the dispatcher's memory, so it is destroyed and freed in two
        // steps. Clearing the pointer lets Bullet create a new one if it ever handles this pair
        // again.
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher_->freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (overlap == Overlap::No) return true;
    if (colliders[a].collider == nullptr || colliders[b].collider == nullptr) return true;
    if (registry_.IgnoredSerials(colliders[a].serial, colliders[b].serial)) return true;
    // The normal points from the second object to the first, as Bullet's contact normals do.
    // Centres at (0,3,0) and (0,1,0) give the normal (0,1,0) and the point (0,2,0); if they
    // coincide there is no direction, and up is used.
    const btVector3 between = o0.getWorldTransform().getOrigin() - o1.getWorldTransform().getOrigin();
    const glm::vec3 normal = between.length2() > 0 ? ToGlm(between.normalized()) : glm::vec3(0, 1, 0);
    const glm::vec3 point =
        ToGlm((o0.getWorldTransform().getOrigin() + o1.getWorldTransform().getOrigin()) * btScalar(0.5));
    tracker_.Add(registry_.EndOf(a), registry_.EndOf(b), true, distance, point, normal, glm::vec3(0.0f));
    return true;
}

// Turns each contact manifold into at most one report, based on its deepest point.
void BulletBridge::CollectBulletContacts() {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        // Distances are negative when shapes overlap, so the smallest is the deepest: of -0.01,
        // -0.03 and 0.002 the second point is chosen.
        int deepest = 0;
        for (int p = 1; p < points; ++p)
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance())
                deepest = p;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        // For a compound, the point's index names the child that was hit, which leads to the
        // single collider rather than just the body.
        const int a = ColliderOf(*manifold->getBody0(), point.m_index0);
        const int b = ColliderOf(*manifold->getBody1(), point.m_index1);
        if (a < 0 || b < 0) continue;
        const ColliderRecord& ra = registry_.colliders[a];
        const ColliderRecord& rb = registry_.colliders[b];
        if (registry_.IgnoredSerials(ra.serial, rb.serial)) {
            manifold->clearManifold();  // before the solver sees it: no push either
            continue;
        }
        const bool trigger = ra.trigger || rb.trigger;
        const float distance = point.getDistance();
        // A trigger needs a real overlap, while solids count slightly before they touch: a
        // distance of 0.005 reports a solid pair but not a trigger pair, and 0.02 reports neither.
        if (trigger ? distance >= 0.0f : distance > kSolidTouch) continue;
        const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        const glm::vec3 va = VelocityAt(*manifold->getBody0(), at);
        const glm::vec3 vb = VelocityAt(*manifold->getBody1(), at);
        // Normal and relative velocity are both given as the first party receives them: the normal
        // points towards it, and the velocity is the other's minus its own.
        tracker_.Add(registry_.EndOf(a), registry_.EndOf(b), trigger, distance, ToGlm(at),
                     ToGlm(point.m_normalWorldOnB), vb - va);
    }
}

}  // namespace rt::detail
