#include "runtime/physics/detail/physics_scene.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <typeinfo>

#include "runtime/core/game_object.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/capsule_collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/detail/bullet_heap.hpp"
#include "runtime/physics/detail/idle_pair.hpp"
#include "runtime/physics/detail/trigger_overlap.hpp"
#include "runtime/physics/raycast_hit.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"

namespace rt::detail {

namespace {

// An answer kept per component type in a table sorted by the type's address:
// worked out once, as dynamic_cast compares type names on every miss.
template <class Answer, class Work>
Answer AnswerForType(std::vector<std::pair<const ComponentType*, Answer>>& table, const ComponentType& type,
                     Work work) {
    auto at = std::lower_bound(table.begin(), table.end(), &type, [](const auto& entry, const ComponentType* t) {
        return std::less<const ComponentType*>()(entry.first, t);
    });
    if (at == table.end() || at->first != &type) at = table.insert(at, {&type, work()});
    return at->second;
}

// Bullet objects tell us what they stand for through their user indices.
constexpr int kStandaloneTag = 0;  // user index: collider record
constexpr int kBodyTag = 1;        // user index: body record

constexpr float kSolidTouch = 0.01f;  // solid pairs this close count as touching
constexpr float kMinMass = 1e-6f;
constexpr float kQueryReach = 1e6f;

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

std::unique_ptr<btConvexShape> MakeShape(const ShapeDims& d) {
    switch (d.shape) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ColliderShape::Capsule:
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfHeight);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfHeight);
            return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfHeight);
        case ColliderShape::Cylinder:
            return std::make_unique<btCylinderShape>(btVector3(d.radius, d.halfHeight, d.radius));
    }
    return std::make_unique<btSphereShape>(d.radius);
}

glm::vec3 LinearFactor(const RigidbodyConstraints& c) {
    return {c.freezePositionX ? 0.0f : 1.0f, c.freezePositionY ? 0.0f : 1.0f,
            c.freezePositionZ ? 0.0f : 1.0f};
}

glm::vec3 AngularFactor(const RigidbodyConstraints& c) {
    return {c.freezeRotationX ? 0.0f : 1.0f, c.freezeRotationY ? 0.0f : 1.0f,
            c.freezeRotationZ ? 0.0f : 1.0f};
}

int Depth(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

std::pair<uint64_t, uint64_t> OrderedPair(uint64_t a, uint64_t b) {
    return a < b ? std::pair<uint64_t, uint64_t>{a, b} : std::pair<uint64_t, uint64_t>{b, a};
}

glm::vec3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (body == nullptr) return glm::vec3(0.0f);
    return ToGlm(body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()));
}

// A standalone object's shape for the closed-form trigger test, with
// Bullet's own core and margin.
MarginShape AsMarginShape(const btCollisionObject& object) {
    MarginShape out;
    const btCollisionShape& shape = *object.getCollisionShape();
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.core = MarginShape::Core::Point;
            break;
        case BOX_SHAPE_PROXYTYPE:
            out.core = MarginShape::Core::Box;
            out.half = ToGlm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        case CYLINDER_SHAPE_PROXYTYPE:
            if (static_cast<const btCylinderShape&>(shape).getUpAxis() != 1) return out;
            out.core = MarginShape::Core::Cylinder;
            out.half = ToGlm(static_cast<const btCylinderShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        default:
            return out;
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
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out_;
};

}  // namespace

// Hands the freshly found contacts over before the solver runs, so ignored
// pairs can be emptied and never push.
class PhysicsScene::BridgeWorld final : public btDiscreteDynamicsWorld {
  public:
    BridgeWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration, PhysicsScene& scene)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), scene_(scene) {}

    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        scene_.CollectBulletContacts();
    }

  private:
    PhysicsScene& scene_;
};

// Trigger pairs with a closed-form overlap test, and bodies standing clearly
// apart, skip Bullet's narrow phase.
class PhysicsScene::BridgeDispatcher final : public btCollisionDispatcher {
  public:
    BridgeDispatcher(btCollisionConfiguration* configuration, PhysicsScene& scene)
        : btCollisionDispatcher(configuration), scene_(scene) {
        setNearCallback(&BridgeDispatcher::NearCallback);
    }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        if (static_cast<BridgeDispatcher&>(dispatcher).scene_.MeetTriggers(pair)) return;
        // Bodies clearly apart, as they were at the last step: Bullet would
        // find nothing and change nothing.
        if (pair.m_algorithm != nullptr &&
            NarrowPhaseIdle(*pair.m_algorithm,
                            *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                            *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }
    PhysicsScene& scene_;
};

// Keeps pairs that can never be reported or pushed out of Bullet's narrow phase.
struct PhysicsScene::PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsScene& scene) : scene_(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return scene_.MayMeet(scene_.PartyOf(*static_cast<const btCollisionObject*>(a->m_clientObject)),
                              scene_.PartyOf(*static_cast<const btCollisionObject*>(b->m_clientObject)));
    }
    const PhysicsScene& scene_;
};

PhysicsScene::PhysicsScene() {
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
    bodies_.reserve(kInitialBodies);
    colliders_.reserve(kInitialColliders);
    ReserveLists();
    tracker_.Reserve(kInitialContacts);
    events_.reserve(2 * kInitialContacts);  // each contact of both steps ends, stays or begins
}

PhysicsScene::~PhysicsScene() {
    for (BodyRecord& rec : bodies_) {
        if (rec.body) world_->removeRigidBody(rec.body.get());
        if (rec.rb != nullptr) rec.rb->physicsSlot_ = -1;
    }
    for (ColliderRecord& rec : colliders_) {
        if (rec.object) world_->removeCollisionObject(rec.object.get());
        if (rec.collider != nullptr) rec.collider->physicsSlot_ = -1;
    }
}

// Registration ----------------------------------------------------------------

void PhysicsScene::AddCollider(Collider& collider) {
    if (collider.physicsSlot_ >= 0) return;
    int slot;
    if (!freeColliders_.empty()) {
        slot = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        slot = static_cast<int>(colliders_.size());
        colliders_.emplace_back();
        ReserveLists();
    }
    ColliderRecord& rec = colliders_[slot];
    ++registered_;
    rec.collider = &collider;
    rec.transform = &collider.transform();
    rec.serial = EnsureSerial(collider.physicsSerial_);
    collider.physicsSlot_ = slot;
    MarkColliderDirty(slot);
}

void PhysicsScene::RemoveCollider(Collider& collider) {
    const int slot = collider.physicsSlot_;
    if (slot < 0) return;
    collider.physicsSlot_ = -1;
    --registered_;
    ++removals_;
    ColliderRecord& rec = colliders_[slot];
    rec.collider = nullptr;
    ++rec.generation;  // contacts still naming the old generation are void
    deadColliders_.push_back(slot);
    structureChanged_ = true;
}

void PhysicsScene::AddBody(Rigidbody& body) {
    if (body.physicsSlot_ >= 0) return;
    int slot;
    if (!freeBodies_.empty()) {
        slot = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        slot = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
        ReserveLists();
    }
    BodyRecord& rec = bodies_[slot];
    ++registered_;
    rec.rb = &body;
    rec.transform = &body.transform();
    rec.serial = EnsureSerial(body.physicsSerial_);
    if (rigidbodyType_ == nullptr && typeid(body) == typeid(Rigidbody)) rigidbodyType_ = &body.type();
    body.physicsSlot_ = slot;
    MarkBodyDirty(slot);
    // Colliders below may now belong to this body rather than one further up.
    MarkCollidersBelowDirty(body.gameObject());
}

void PhysicsScene::ReserveLists() {
    // Each slot is in a list at most once per pass; the broadphase finds at
    // most one object per standalone collider or Bullet body.
    const std::size_t colliders = colliders_.capacity(), bodies = bodies_.capacity();
    for (auto* list : {&freeColliders_, &dirtyColliders_, &deadColliders_}) list->reserve(colliders);
    for (auto* list : {&freeBodies_, &dirtyBodies_, &deadBodies_, &tearDown_}) list->reserve(bodies);
    writeOrder_.reserve(bodies);
    bulletBodies_.reserve(bodies);
    ownPoseBodies_.reserve(bodies);
    candidates_.reserve(colliders + bodies);
}

void PhysicsScene::RemoveBody(Rigidbody& body) {
    const int slot = body.physicsSlot_;
    if (slot < 0) return;
    body.physicsSlot_ = -1;
    --registered_;
    BodyRecord& rec = bodies_[slot];
    rec.rb = nullptr;
    ++rec.generation;
    deadBodies_.push_back(slot);
    structureChanged_ = true;
}

void PhysicsScene::ForgetObject(GameObject& object) {
    // Objects usually go after their components left: nothing to look for
    // then, which matters when a whole scene goes at once.
    if (registered_ == 0 && ignored_.empty()) return;
    for (const auto& component : object.components()) {
        if (auto* collider = ComponentCast<Collider>(component.get())) {
            RemoveCollider(*collider);
            const uint64_t serial = collider->physicsSerial_;
            if (serial != 0)
                std::erase_if(ignored_,
                              [serial](const auto& p) { return p.first == serial || p.second == serial; });
        } else if (auto* body = ComponentCast<Rigidbody>(component.get())) {
            RemoveBody(*body);
        }
    }
}

void PhysicsScene::BodyChanged(Rigidbody& body) {
    if (body.physicsSlot_ >= 0) bodies_[body.physicsSlot_].changed = true;
}

void PhysicsScene::ColliderChanged(Collider& collider) {
    if (collider.physicsSlot_ >= 0) colliders_[collider.physicsSlot_].changed = true;
}

void PhysicsScene::MarkColliderDirty(int slot) {
    ColliderRecord& rec = colliders_[slot];
    if (!rec.dirty) {
        rec.dirty = true;
        dirtyColliders_.push_back(slot);
    }
    structureChanged_ = true;
}

void PhysicsScene::MarkBodyDirty(int slot) {
    BodyRecord& rec = bodies_[slot];
    if (!rec.dirty) {
        rec.dirty = true;
        dirtyBodies_.push_back(slot);
    }
    structureChanged_ = true;
}

void PhysicsScene::MarkCollidersBelowDirty(const GameObject& root) {
    // The object's own tree rather than every collider of the scene, so that
    // a pooled bullet switched on does not cost a pass over all the others;
    // marked in slot order, as a pass over the records would.
    belowScratch_.clear();
    CollectCollidersBelow(root);
    std::sort(belowScratch_.begin(), belowScratch_.end());
    for (int slot : belowScratch_) MarkColliderDirty(slot);
}

void PhysicsScene::CollectCollidersBelow(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (const Collider* c = AsCollider(*component); c != nullptr && c->physicsSlot_ >= 0)
            belowScratch_.push_back(c->physicsSlot_);
    }
    // Colliders of an object that is inactive in the scene are not registered,
    // unless it is being switched off right now; a freshly enabled bullet's
    // models and effects are still asleep when its body comes.
    for (const GameObject* child : object.children())
        if (child->activeInHierarchy() || child->switchingOff()) CollectCollidersBelow(*child);
}

const Collider* PhysicsScene::AsCollider(const Component& component) {
    const bool is = AnswerForType(colliderTypes_, component.type(),
                                  [&] { return dynamic_cast<const Collider*>(&component) != nullptr; });
    return is ? static_cast<const Collider*>(&component) : nullptr;
}

bool PhysicsScene::IsRigidbody(const Component& component) const {
    if (rigidbodyType_ != nullptr) return &component.type() == rigidbodyType_;
    return typeid(component) == typeid(Rigidbody);
}

int PhysicsScene::ResolveOwner(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
        for (const auto& component : o->components()) {
            const Component& c = *component;
            if (!IsRigidbody(c)) continue;
            const int slot = static_cast<const Rigidbody&>(c).physicsSlot_;
            if (slot >= 0) return slot;
        }
    }
    return -1;
}

// Ignored pairs ---------------------------------------------------------------

void PhysicsScene::SetIgnore(Collider& a, Collider& b, bool ignore) {
    const uint64_t sa = EnsureSerial(a.physicsSerial_);
    const uint64_t sb = EnsureSerial(b.physicsSerial_);
    if (sa == sb) return;
    const std::pair<uint64_t, uint64_t> key = OrderedPair(sa, sb);
    auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key);
    const bool present = it != ignored_.end() && *it == key;
    if (ignore && !present) ignored_.insert(it, key);
    if (!ignore && present) ignored_.erase(it);
}

bool PhysicsScene::IsIgnored(const Collider& a, const Collider& b) const {
    if (a.physicsSerial_ == 0 || b.physicsSerial_ == 0) return false;
    return IgnoredSerials(a.physicsSerial_, b.physicsSerial_);
}

bool PhysicsScene::IgnoredSerials(uint64_t a, uint64_t b) const {
    if (ignored_.empty()) return false;
    return std::binary_search(ignored_.begin(), ignored_.end(), OrderedPair(a, b));
}

// Who meets whom --------------------------------------------------------------

PhysicsScene::Party PhysicsScene::PartyOf(const ColliderRecord& rec) const {
    return {rec.body, rec.trigger, rec.body >= 0 && !bodies_[rec.body].kinematic};
}

PhysicsScene::Party PhysicsScene::PartyOf(const btCollisionObject& object) const {
    const int index = object.getUserIndex();
    if (object.getUserIndex2() == kStandaloneTag) return PartyOf(colliders_[index]);
    return {index, false, !bodies_[index].kinematic};
}

bool PhysicsScene::MayMeet(const Party& a, const Party& b) const {
    if (a.body < 0 && b.body < 0) return false;                              // two static colliders
    if (a.body == b.body) return false;                                      // parts of one body
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;  // nothing to push, nothing told
    return true;
}

int PhysicsScene::ColliderOf(const btCollisionObject& object, int childIndex) const {
    int slot;
    if (object.getUserIndex2() == kStandaloneTag) {
        slot = object.getUserIndex();
    } else {
        const BodyRecord& body = bodies_[object.getUserIndex()];
        if (body.children.empty()) return -1;
        if (childIndex < 0 || childIndex >= static_cast<int>(body.children.size())) childIndex = 0;
        slot = body.children[childIndex];
    }
    return colliders_[slot].collider != nullptr ? slot : -1;
}

void PhysicsScene::PlaceChildren() {
    for (int slot : bulletBodies_) {
        BodyRecord& body = bodies_[slot];
        const btTransform& t = body.body->getWorldTransform();
        const glm::vec3 p = ToGlm(t.getOrigin());
        const glm::quat q = ToGlm(t.getRotation());
        body.linearVelocity = ToGlm(body.body->getLinearVelocity());
        for (int child : body.children) {
            ColliderRecord& rec = colliders_[child];
            rec.placed = {rec.dims, p + q * rec.localPosition, q * rec.localRotation};
        }
    }
}

ContactEnd PhysicsScene::EndOf(int slot) const {
    const ColliderRecord& rec = colliders_[slot];
    return {slot, rec.generation, rec.serial};
}

bool PhysicsScene::Alive(const ContactEnd& end) const {
    if (end.slot < 0 || static_cast<size_t>(end.slot) >= colliders_.size()) return false;
    const ColliderRecord& rec = colliders_[end.slot];
    return rec.collider != nullptr && rec.generation == end.generation;
}

// Before a step or a query ----------------------------------------------------

void PhysicsScene::Refresh() {
    PollBodies();
    PollColliders();
    SyncStructure();
}

void PhysicsScene::PollBodies() {
    // Nothing here adds records.
    const size_t count = bodies_.size();
    for (size_t i = 0; i < count; ++i) {
        BodyRecord& rec = bodies_[i];
        if (rec.rb == nullptr) continue;
        const Rigidbody& rb = *rec.rb;
        const bool changed = std::exchange(rec.changed, false);
        if (rec.dirty || rec.mode == BodyMode::Unbuilt) continue;  // built from the fields anyway
        if (changed && (rb.isKinematic() != rec.kinematic || rb.collisionDetectionMode() != rec.detection)) {
            MarkBodyDirty(static_cast<int>(i));
            continue;
        }
        const uint64_t version = rec.transform->version();
        if (version != rec.version) {
            // An inert body keeps no pose of its own: its colliders follow their transforms.
            if (rec.mode != BodyMode::Inert) TeleportBody(rec);
            rec.version = version;
        }
        if (changed && (rb.mass() != rec.mass || rb.useGravity() != rec.useGravity ||
                        !(rb.constraints() == rec.constraints)))
            ApplyBodySettings(rec);
    }
}

void PhysicsScene::PollColliders() {
    // Nothing here adds records.
    const size_t count = colliders_.size();
    for (size_t i = 0; i < count; ++i) {
        ColliderRecord& rec = colliders_[i];
        if (rec.collider == nullptr) continue;
        const bool changed = std::exchange(rec.changed, false);
        if (rec.dirty) continue;
        const Collider& c = *rec.collider;
        if (changed && (c.isTrigger() != rec.trigger || !(c.geometry() == rec.geometry))) {
            MarkColliderDirty(static_cast<int>(i));
            continue;
        }
        const Transform& t = *rec.transform;
        const uint64_t version = t.version();
        if (version == rec.version) continue;
        rec.version = version;
        const BodyRecord* body =
            rec.body >= 0 && bodies_[rec.body].rb != nullptr ? &bodies_[rec.body] : nullptr;
        // On its body's own object a collider only ever moves with the body.
        // Elsewhere, moving on its own (or being re-parented) may change its
        // scale or its body; moving with its body changes neither.
        bool ownMove = false;
        if (body == nullptr || &body->rb->gameObject() != &c.gameObject()) {
            const uint64_t rel = version - (body != nullptr ? body->transform->version() : 0);
            ownMove = rel != rec.relVersion;
            rec.relVersion = rel;
        }
        if (ownMove && (t.lossyScale() != rec.scale || ResolveOwner(c) != rec.body)) {
            MarkColliderDirty(static_cast<int>(i));
            continue;
        }
        if (rec.presence == Presence::Standalone) {
            UpdateStandalonePose(rec);
        } else if (ownMove && body != nullptr && rec.presence != Presence::None) {
            UpdateChildPose(static_cast<int>(i), bodies_[rec.body]);
        }
    }
}

void PhysicsScene::UpdateChildPose(int slot, BodyRecord& body) {
    ColliderRecord& rec = colliders_[slot];
    const Transform& bt = body.rb->transform();
    const Transform& t = rec.collider->transform();
    const glm::quat inverse = glm::conjugate(bt.rotation());
    rec.localPosition = inverse * (t.TransformPoint(rec.geometry.center) - bt.position());
    rec.localRotation = inverse * t.rotation();
    if (body.mode != BodyMode::Bullet) return;
    const auto at = std::find(body.children.begin(), body.children.end(), slot);
    if (at == body.children.end()) return;
    body.compound->updateChildTransform(static_cast<int>(at - body.children.begin()),
                                        btTransform(ToBt(rec.localRotation), ToBt(rec.localPosition)));
}

void PhysicsScene::TeleportBody(BodyRecord& rec) {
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
        world_->updateSingleAabb(rec.body.get());
    }
}

void PhysicsScene::UpdateStandalonePose(ColliderRecord& rec) {
    const Transform& t = *rec.transform;
    rec.placed.position = t.TransformPoint(rec.geometry.center);
    rec.placed.rotation = t.rotation();
    rec.object->setWorldTransform(btTransform(ToBt(rec.placed.rotation), ToBt(rec.placed.position)));
    rec.marginsStale = true;
    world_->updateSingleAabb(rec.object.get());
}

void PhysicsScene::ApplyBodySettings(BodyRecord& rec) {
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
    body.setGravity(rec.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsScene::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (BodyRecord& rec : bodies_)
        if (rec.rb != nullptr && rec.mode == BodyMode::Bullet && !rec.kinematic) ApplyBodySettings(rec);
}

// Structure -------------------------------------------------------------------

void PhysicsScene::QueueTearDown(int slot) {
    if (slot < 0 || bodies_[slot].tornDown) return;
    bodies_[slot].tornDown = true;
    tearDown_.push_back(slot);
}

void PhysicsScene::SyncStructure() {
    if (!structureChanged_) return;
    structureChanged_ = false;

    // Colliders whose body went away look for another.
    if (!deadBodies_.empty()) {
        for (size_t i = 0; i < colliders_.size(); ++i) {
            const ColliderRecord& rec = colliders_[i];
            if (rec.collider != nullptr && rec.body >= 0 && bodies_[rec.body].rb == nullptr)
                MarkColliderDirty(static_cast<int>(i));
        }
    }
    // A collider placed again leaves its old body and joins its new one: both rebuild.
    for (size_t k = 0; k < dirtyColliders_.size(); ++k) {
        ColliderRecord& rec = colliders_[dirtyColliders_[k]];
        if (rec.collider == nullptr) continue;
        if (rec.presence == Presence::Child || rec.presence == Presence::Swept) QueueTearDown(rec.body);
        rec.body = ResolveOwner(*rec.collider);
        if (rec.body >= 0 && !rec.collider->isTrigger()) QueueTearDown(rec.body);
    }
    for (int slot : deadColliders_) {
        const ColliderRecord& rec = colliders_[slot];
        if (rec.presence == Presence::Child || rec.presence == Presence::Swept) QueueTearDown(rec.body);
    }
    for (int slot : deadBodies_) QueueTearDown(slot);
    for (int slot : dirtyBodies_) QueueTearDown(slot);
    for (size_t k = 0; k < tearDown_.size(); ++k) TearDown(tearDown_[k]);
    const bool bodiesChanged = !tearDown_.empty();

    for (int slot : deadColliders_) FreeCollider(slot);
    for (int slot : deadBodies_) {
        BodyRecord& rec = bodies_[slot];
        auto children = std::move(rec.children);  // keeps its capacity for the next body
        children.clear();
        const uint32_t generation = rec.generation;
        rec = BodyRecord{};
        rec.generation = generation;
        rec.children = std::move(children);
        freeBodies_.push_back(slot);
    }

    // Bullet objects go in by creation order, so a run repeats exactly.
    std::erase_if(dirtyColliders_, [this](int slot) { return colliders_[slot].collider == nullptr; });
    std::sort(dirtyColliders_.begin(), dirtyColliders_.end(),
              [this](int a, int b) { return colliders_[a].serial < colliders_[b].serial; });
    for (int slot : dirtyColliders_) PlaceCollider(slot);
    std::erase_if(tearDown_, [this](int slot) { return !bodies_[slot].needsBuild; });
    std::sort(tearDown_.begin(), tearDown_.end(),
              [this](int a, int b) { return bodies_[a].serial < bodies_[b].serial; });
    for (int slot : tearDown_) BuildBody(slot);
    UpdateWriteOrder(tearDown_);
    if (bodiesChanged) ListBodiesByMode();

    dirtyColliders_.clear();
    deadColliders_.clear();
    dirtyBodies_.clear();
    deadBodies_.clear();
    tearDown_.clear();
}

void PhysicsScene::ListBodiesByMode() {
    bulletBodies_.clear();
    ownPoseBodies_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const BodyRecord& rec = bodies_[i];
        if (rec.rb == nullptr) continue;
        if (rec.mode == BodyMode::Bullet) bulletBodies_.push_back(static_cast<int>(i));
        if (rec.mode == BodyMode::Swept || rec.mode == BodyMode::Free)
            ownPoseBodies_.push_back(static_cast<int>(i));
    }
}

void PhysicsScene::UpdateWriteOrder(const std::vector<int>& built) {
    // Parents are written back before their children, whose world pose they move.
    auto moving = [](const BodyRecord& rec) {
        return rec.rb != nullptr && !rec.kinematic &&
               (rec.mode == BodyMode::Bullet || rec.mode == BodyMode::Swept || rec.mode == BodyMode::Free);
    };
    std::erase_if(writeOrder_, [&](const WriteEntry& e) {
        BodyRecord& rec = bodies_[e.slot];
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
        BodyRecord& rec = bodies_[slot];
        if (rec.listed || !moving(rec)) continue;
        const WriteEntry entry{slot, rec.depth, rec.serial};
        writeOrder_.insert(std::upper_bound(writeOrder_.begin(), writeOrder_.end(), entry, before), entry);
        rec.listed = true;
    }
}

void PhysicsScene::TearDown(int slot) {
    BodyRecord& rec = bodies_[slot];
    if (rec.body) {
        world_->removeRigidBody(rec.body.get());
        rec.body.reset();
    }
    rec.compound.reset();
    const bool dead = rec.rb == nullptr;
    for (int child : rec.children) {
        ColliderRecord& crec = colliders_[child];
        if (crec.collider == nullptr) continue;
        crec.presence = Presence::None;
        MarkColliderDirty(child);
        if (dead) {
            crec.body = ResolveOwner(*crec.collider);
            QueueTearDown(crec.body);
        }
    }
    rec.children.clear();
    rec.mode = BodyMode::Unbuilt;
    rec.dirty = false;
    rec.needsBuild = !dead;
}

void PhysicsScene::FreeCollider(int slot) {
    ColliderRecord& rec = colliders_[slot];
    if (rec.object) world_->removeCollisionObject(rec.object.get());
    const uint32_t generation = rec.generation;
    rec = ColliderRecord{};
    rec.generation = generation;
    freeColliders_.push_back(slot);
}

void PhysicsScene::PlaceCollider(int slot) {
    ColliderRecord& rec = colliders_[slot];
    rec.dirty = false;
    if (rec.object) {
        world_->removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    const Collider& c = *rec.collider;
    const Transform& t = c.transform();
    rec.trigger = c.isTrigger();
    rec.geometry = c.geometry();
    rec.scale = t.lossyScale();
    rec.dims = ScaleGeometry(rec.geometry, rec.scale);
    rec.boundingRadius = BoundingRadius(rec.dims);
    rec.version = t.version();
    rec.relVersion = rec.version - (rec.body >= 0 ? bodies_[rec.body].rb->transform().version() : 0);
    if (rec.trigger || rec.body < 0) {
        BuildStandalone(rec);
        rec.object->setUserIndex(slot);
        rec.object->setUserIndex2(kStandaloneTag);
        world_->addCollisionObject(rec.object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
    } else {
        bodies_[rec.body].children.push_back(slot);  // the body is rebuilding
        rec.presence = Presence::Child;
    }
}

void PhysicsScene::BuildStandalone(ColliderRecord& rec) {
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

void PhysicsScene::BuildBody(int slot) {
    BodyRecord& rec = bodies_[slot];
    rec.needsBuild = false;
    rec.tornDown = false;
    rec.dirty = false;
    Rigidbody& rb = *rec.rb;
    const Transform& t = rb.transform();
    rec.changed = false;
    rec.kinematic = rb.isKinematic();
    rec.detection = rb.collisionDetectionMode();
    rec.mass = rb.mass();
    rec.useGravity = rb.useGravity();
    rec.constraints = rb.constraints();
    rec.depth = Depth(rb.gameObject());
    rec.position = t.position();
    rec.rotation = t.rotation();
    rec.version = t.version();
    const glm::quat inverse = glm::conjugate(rec.rotation);
    for (int child : rec.children) {
        ColliderRecord& crec = colliders_[child];
        const Transform& ct = crec.collider->transform();
        crec.localPosition = inverse * (ct.TransformPoint(crec.geometry.center) - rec.position);
        crec.localRotation = inverse * ct.rotation();
        crec.relVersion = crec.version - rec.version;
    }
    rb.velocitySet_ = false;
    rb.angularVelocitySet_ = false;

    if (rec.children.empty()) {
        rec.mode = rec.kinematic ? BodyMode::Inert : BodyMode::Free;
        return;
    }
    const ColliderRecord& first = colliders_[rec.children[0]];
    if (!rec.kinematic && rec.detection == CollisionDetectionMode::Continuous && rec.children.size() == 1 &&
        first.dims.shape == ColliderShape::Sphere) {
        rec.mode = BodyMode::Swept;
        rec.sphereRadius = first.dims.radius;
        colliders_[rec.children[0]].presence = Presence::Swept;
        return;
    }

    rec.mode = BodyMode::Bullet;
    rec.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(rec.children.size()));
    for (int child : rec.children) {
        ColliderRecord& crec = colliders_[child];
        if (!crec.shape || !(crec.shapeDims == crec.dims)) {
            crec.shape = MakeShape(crec.dims);
            crec.shapeDims = crec.dims;
        }
        rec.compound->addChildShape(btTransform(ToBt(crec.localRotation), ToBt(crec.localPosition)),
                                    crec.shape.get());
        crec.presence = Presence::Child;
    }
    const btScalar mass = rec.kinematic ? 0.0f : std::max(rec.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!rec.kinematic) rec.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec.compound.get(), inertia);
    info.m_startWorldTransform = btTransform(ToBt(rec.rotation), ToBt(rec.position));
    info.m_linearDamping = 0;  // drag is applied here, the same way for every kind of body
    info.m_angularDamping = 0;
    rec.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rec.body;
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rec.kinematic)
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // No sleeping: a resting body keeps reporting its contacts.
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setUserIndex(slot);
    body.setUserIndex2(kBodyTag);
    world_->addRigidBody(&body);
    ApplyBodySettings(rec);
    if (!rec.kinematic) {
        body.setLinearVelocity(ToBt(rb.velocity_ * LinearFactor(rec.constraints)));
        body.setAngularVelocity(ToBt(rb.angularVelocity_ * AngularFactor(rec.constraints)));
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

// The step --------------------------------------------------------------------

void PhysicsScene::Step(float dt) {
    if (!(dt > 0.0f)) return;
    // Contact calls run game code: the clock stops before them.
    const auto start = std::chrono::steady_clock::now();
    Refresh();
    ApplyInputs(dt);
    tracker_.BeginStep();
    MoveSweptBodies(dt);
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    tracker_.EndStep(
        [this](const Contact& c) {
            return Alive(c.lo) && Alive(c.hi) && !IgnoredSerials(c.lo.serial, c.hi.serial);
        },
        events_);
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Dispatch();
}

void PhysicsScene::ApplyInputs(float dt) {
    maxBodyMotion_ = 0.0f;
    for (int slot : bulletBodies_) {
        BodyRecord& rec = bodies_[slot];
        Rigidbody& rb = *rec.rb;
        if (rec.kinematic) {
            rb.force_ = glm::vec3(0.0f);
            rb.velocitySet_ = rb.angularVelocitySet_ = false;
            continue;
        }
        btRigidBody& body = *rec.body;
        if (rb.velocitySet_) body.setLinearVelocity(ToBt(rb.velocity_ * LinearFactor(rec.constraints)));
        if (rb.angularVelocitySet_)
            body.setAngularVelocity(ToBt(rb.angularVelocity_ * AngularFactor(rec.constraints)));
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        if (rb.drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rb.drag * dt));
        if (rb.angularDrag > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() / (1.0f + rb.angularDrag * dt));
        if (rb.force_ != glm::vec3(0.0f)) {
            body.applyCentralForce(ToBt(rb.force_));
            rb.force_ = glm::vec3(0.0f);
        }
        const btTransform& t = body.getWorldTransform();
        rec.prePosition = ToGlm(t.getOrigin());
        rec.preBasis = t.getBasis();
        const float speed = body.getLinearVelocity().length() +
                            body.getTotalForce().length() * body.getInvMass() * dt +
                            glm::length(gravity_) * dt;
        maxBodyMotion_ = std::max(maxBodyMotion_, speed * dt);
    }
}

void PhysicsScene::MoveSweptBodies(float dt) {
    // Sweeps read the broadphase: bring the moving bodies' bounds up to date.
    if (std::any_of(ownPoseBodies_.begin(), ownPoseBodies_.end(),
                    [this](int slot) { return bodies_[slot].mode == BodyMode::Swept; })) {
        world_->updateAabbs();
        PlaceChildren();
    }
    for (int slot : ownPoseBodies_) {
        BodyRecord& rec = bodies_[slot];
        Rigidbody& rb = *rec.rb;
        glm::vec3 v = rb.velocity_;
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        if (rb.drag > 0.0f) v /= 1.0f + rb.drag * dt;
        if (rb.useGravity()) v += gravity_ * dt;
        v += rb.force_ / std::max(rb.mass(), kMinMass) * dt;
        rb.force_ = glm::vec3(0.0f);
        rb.velocity_ = v * LinearFactor(rb.constraints());
        const glm::vec3 start = rec.position;
        if (rec.mode == BodyMode::Free) {
            rec.position += rb.velocity_ * dt;
        } else {
            SweepBody(rec, rb, dt);
        }
        rec.moved = rec.position != start;
    }
}

void PhysicsScene::SweepBody(BodyRecord& rec, Rigidbody& rb, float dt) {
    const int sphereSlot = rec.children[0];
    const ColliderRecord& sphere = colliders_[sphereSlot];
    const float radius = rec.sphereRadius;
    const glm::vec3 velocity = rb.velocity_;
    const glm::vec3 center = rec.position + rec.rotation * sphere.localPosition;
    const glm::vec3 motion = velocity * dt;
    const Party self{static_cast<int>(&rec - bodies_.data()), false, true};

    const glm::vec3 margin(radius + maxBodyMotion_ + kSolidTouch);
    CollectCandidates(glm::min(center, center + motion) - margin, glm::max(center, center + motion) + margin);

    struct Best {
        float fraction = 2.0f;
        int slot = -1;
        uint64_t serial = 0;
        SweepHit hit;
        glm::vec3 otherVelocity{0.0f};
    } best;
    auto consider = [&](int slot, const glm::vec3& otherVelocity) {
        const ColliderRecord& other = colliders_[slot];
        // Against a moving body, sweep the relative motion from where it stands.
        const glm::vec3 relative = motion - otherVelocity * dt;
        // Cheap first: does the path come within reach of the shape's bounding sphere?
        const glm::vec3 toShape = other.placed.position - center;
        const float along = std::clamp(
            glm::dot(toShape, relative) / std::max(glm::dot(relative, relative), 1e-12f), 0.0f, 1.0f);
        const float reach = other.boundingRadius + radius + kTouchTolerance;
        const glm::vec3 miss = toShape - relative * along;
        if (glm::dot(miss, miss) > reach * reach) return;
        if (IgnoredSerials(sphere.serial, other.serial)) return;
        SweepHit hit;
        if (!SweepSphere(other.placed, center, relative, radius, hit)) return;
        if (hit.fraction > best.fraction || (hit.fraction == best.fraction && other.serial > best.serial))
            return;
        best.fraction = hit.fraction;
        best.slot = slot;
        best.serial = other.serial;
        best.hit = hit;
        best.hit.point += otherVelocity * dt * hit.fraction;
        best.otherVelocity = otherVelocity;
    };
    for (const btCollisionObject* object : candidates_) {
        if (!MayMeet(self, PartyOf(*object))) continue;
        const int index = object->getUserIndex();
        if (object->getUserIndex2() == kStandaloneTag) {
            const ColliderRecord& other = colliders_[index];
            if (!other.trigger) consider(index, glm::vec3(0.0f));
        } else {
            const BodyRecord& body = bodies_[index];
            for (int child : body.children) consider(child, body.linearVelocity);
        }
    }

    glm::vec3 end = center + motion;
    if (best.slot >= 0) {
        end = center + motion * best.fraction;
        // Stop going into it; keep sliding along it.
        const float into = glm::dot(velocity - best.otherVelocity, best.hit.normal);
        if (into < 0.0f) rb.velocity_ -= into * best.hit.normal;
        tracker_.Add(EndOf(sphereSlot), EndOf(best.slot), false, best.hit.startsInside ? -kSolidTouch : 0.0f,
                     best.hit.point, best.hit.normal, best.otherVelocity - velocity);
    }
    // The triggers it passed through on the way it actually went.
    const glm::vec3 travel = end - center;
    for (const btCollisionObject* object : candidates_) {
        if (object->getUserIndex2() != kStandaloneTag) continue;
        const int index = object->getUserIndex();
        const ColliderRecord& other = colliders_[index];
        if (!other.trigger || !MayMeet(self, PartyOf(other)) || IgnoredSerials(sphere.serial, other.serial))
            continue;
        SweepHit hit;
        if (SweepSphere(other.placed, center, travel, radius, hit))
            tracker_.Add(EndOf(sphereSlot), EndOf(index), true, hit.startsInside ? -kSolidTouch : 0.0f,
                         hit.point, hit.normal, -velocity);
    }
    rec.position = end - rec.rotation * sphere.localPosition;
}

void PhysicsScene::CollectCandidates(const glm::vec3& lo, const glm::vec3& hi) {
    candidates_.clear();
    CandidateCollector collector(candidates_);
    broadphase_->aabbTest(ToBt(lo), ToBt(hi), collector);
}

const MarginShape& PhysicsScene::MarginsOf(ColliderRecord& rec) {
    if (rec.marginsStale) {
        rec.margins = AsMarginShape(*rec.object);
        rec.marginsStale = false;
    }
    return rec.margins;
}

bool PhysicsScene::MeetTriggers(btBroadphasePair& pair) {
    const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0.getUserIndex2() != kStandaloneTag || o1.getUserIndex2() != kStandaloneTag) return false;
    const int a = o0.getUserIndex(), b = o1.getUserIndex();
    if (!colliders_[a].trigger && !colliders_[b].trigger) return false;
    // Bullet skips the pair too, keeping what it had found.
    if (!dispatcher_->needsCollision(&o0, &o1)) return false;
    float distance = 0;
    const Overlap overlap = ShapesOverlap(MarginsOf(colliders_[a]), MarginsOf(colliders_[b]), distance);
    if (overlap == Overlap::Open) return false;
    // Bullet's points for the pair would be reported beside ours.
    if (pair.m_algorithm != nullptr) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher_->freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (overlap == Overlap::No) return true;
    if (colliders_[a].collider == nullptr || colliders_[b].collider == nullptr) return true;
    if (IgnoredSerials(colliders_[a].serial, colliders_[b].serial)) return true;
    const btVector3 between = o0.getWorldTransform().getOrigin() - o1.getWorldTransform().getOrigin();
    const glm::vec3 normal = between.length2() > 0 ? ToGlm(between.normalized()) : glm::vec3(0, 1, 0);
    const glm::vec3 point =
        ToGlm((o0.getWorldTransform().getOrigin() + o1.getWorldTransform().getOrigin()) * btScalar(0.5));
    tracker_.Add(EndOf(a), EndOf(b), true, distance, point, normal, glm::vec3(0.0f));
    return true;
}

void PhysicsScene::CollectBulletContacts() {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        int deepest = 0;
        for (int p = 1; p < points; ++p)
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance())
                deepest = p;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const int a = ColliderOf(*manifold->getBody0(), point.m_index0);
        const int b = ColliderOf(*manifold->getBody1(), point.m_index1);
        if (a < 0 || b < 0) continue;
        const ColliderRecord& ra = colliders_[a];
        const ColliderRecord& rb = colliders_[b];
        if (IgnoredSerials(ra.serial, rb.serial)) {
            manifold->clearManifold();  // before the solver sees it: no push either
            continue;
        }
        const bool trigger = ra.trigger || rb.trigger;
        const float distance = point.getDistance();
        if (trigger ? distance >= 0.0f : distance > kSolidTouch) continue;
        const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        const glm::vec3 va = VelocityAt(*manifold->getBody0(), at);
        const glm::vec3 vb = VelocityAt(*manifold->getBody1(), at);
        tracker_.Add(EndOf(a), EndOf(b), trigger, distance, ToGlm(at), ToGlm(point.m_normalWorldOnB),
                     vb - va);
    }
}

void PhysicsScene::WriteBack() {
    // Pooled bullets share a parent: invert its matrix once, not per bullet.
    // Transforms only move forward during this pass, so an unchanged version
    // means an unchanged parent; the arithmetic is SetPosition's own.
    const Transform* parent = nullptr;
    uint64_t parentVersion = 0;
    glm::mat4 worldToParent(1.0f);
    auto place = [&](Transform& t, const glm::vec3& position) {
        const Transform* p = t.parent();
        if (p == nullptr) {
            t.SetPosition(position);
            return;
        }
        const uint64_t version = p->version();
        if (p != parent || version != parentVersion) {
            parent = p;
            parentVersion = version;
            worldToParent = p->worldToLocal();
        }
        t.SetLocalPosition(glm::vec3(worldToParent * glm::vec4(position, 1.0f)));
    };
    for (const WriteEntry& entry : writeOrder_) {
        BodyRecord& rec = bodies_[entry.slot];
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
                body.setWorldTransform(tr);
                body.setInterpolationWorldTransform(tr);
            }
            t.SetPosition(ToGlm(tr.getOrigin()));
            // A body that cannot turn keeps the rotation code gave it, bit for bit.
            if (!spinFrozen) t.SetRotation(ToGlm(tr.getRotation()));
            rb.velocity_ = ToGlm(body.getLinearVelocity()) * LinearFactor(c);
            rb.angularVelocity_ = ToGlm(body.getAngularVelocity()) * AngularFactor(c);
        } else if (rec.moved) {
            place(t, rec.position);
        }
        rec.version = t.version();
    }
}

// Contact calls ----------------------------------------------------------------

void PhysicsScene::Dispatch() {
    for (size_t e = 0; e < events_.size(); ++e) {
        const ContactEvent event = events_[e];
        if (!Alive(event.contact.lo) || !Alive(event.contact.hi)) continue;
        if (IgnoredSerials(event.contact.lo.serial, event.contact.hi.serial)) continue;
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
    events_.clear();
}

void PhysicsScene::DeliverSide(const ContactEvent& event, bool loReceives) {
    const Contact& c = event.contact;
    const ContactEnd& self = loReceives ? c.lo : c.hi;
    const ContactEnd& other = loReceives ? c.hi : c.lo;
    if (!Alive(self) || !Alive(other)) return;
    Collider& selfCollider = *colliders_[self.slot].collider;
    Collider& otherCollider = *colliders_[other.slot].collider;

    // The collider's object, and the object of its Rigidbody when that is another one.
    GameObject* receivers[2] = {&selfCollider.gameObject(), nullptr};
    const int selfBody = colliders_[self.slot].body;
    if (selfBody >= 0 && bodies_[selfBody].rb != nullptr &&
        &bodies_[selfBody].rb->gameObject() != receivers[0])
        receivers[1] = &bodies_[selfBody].rb->gameObject();

    Collision collision;
    if (!c.trigger) {
        collision.collider = &otherCollider;
        const int otherBody = colliders_[other.slot].body;
        collision.gameObject = otherBody >= 0 && bodies_[otherBody].rb != nullptr
                                   ? &bodies_[otherBody].rb->gameObject()
                                   : &otherCollider.gameObject();
        collision.point = c.point;
        collision.normal = loReceives ? c.normal : -c.normal;
        collision.relativeVelocity = loReceives ? c.relativeVelocity : -c.relativeVelocity;
    }
    // Only a removal can end either collider's life here.
    uint64_t removals = removals_;
    static constexpr uint8_t kHooks[2][3] = {
        {Component::kCollisionEnterHook, Component::kCollisionStayHook, Component::kCollisionExitHook},
        {Component::kTriggerEnterHook, Component::kTriggerStayHook, Component::kTriggerExitHook}};
    const uint8_t hook = kHooks[c.trigger ? 1 : 0][static_cast<int>(event.phase)];

    for (GameObject* receiver : receivers) {
        if (receiver == nullptr) continue;
        const auto& components = receiver->components();
        // Handlers may add components or switch colliders off: re-check after each.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            if (component->LeavesContactAlone(hook) || !component->isActiveAndEnabled()) continue;
            if (c.trigger) {
                switch (event.phase) {
                    case ContactPhase::Enter:
                        component->OnTriggerEnter(otherCollider);
                        break;
                    case ContactPhase::Stay:
                        component->OnTriggerStay(otherCollider);
                        break;
                    case ContactPhase::Exit:
                        component->OnTriggerExit(otherCollider);
                        break;
                }
            } else {
                switch (event.phase) {
                    case ContactPhase::Enter:
                        component->OnCollisionEnter(collision);
                        break;
                    case ContactPhase::Stay:
                        component->OnCollisionStay(collision);
                        break;
                    case ContactPhase::Exit:
                        component->OnCollisionExit(collision);
                        break;
                }
            }
            if (removals_ != removals) {
                if (!Alive(self) || !Alive(other)) return;
                removals = removals_;
            }
        }
    }
}

// Queries ---------------------------------------------------------------------

bool PhysicsScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    Refresh();
    PlaceChildren();
    const float reach = std::min(maxDistance, kQueryReach);
    const glm::vec3 motion = direction / length * reach;
    CollectCandidates(glm::min(origin, origin + motion), glm::max(origin, origin + motion));

    float bestFraction = 2.0f;
    uint64_t bestSerial = 0;
    int bestSlot = -1;
    SweepHit best;
    auto consider = [&](int slot, const PlacedShape& shape) {
        SweepHit h;
        // As usual for rays, a collider around the origin is not hit.
        if (!SweepSphere(shape, origin, motion, 0.0f, h) || h.startsInside) return;
        const uint64_t serial = colliders_[slot].serial;
        if (h.fraction > bestFraction || (h.fraction == bestFraction && serial > bestSerial)) return;
        bestFraction = h.fraction;
        bestSerial = serial;
        bestSlot = slot;
        best = h;
    };
    for (const btCollisionObject* object : candidates_) {
        const int index = object->getUserIndex();
        if (object->getUserIndex2() == kStandaloneTag) {
            if (!colliders_[index].trigger || hitTriggers) consider(index, colliders_[index].placed);
        } else {
            const BodyRecord& body = bodies_[index];
            for (int child : body.children) consider(child, colliders_[child].placed);
        }
    }
    // Swept bodies are not in the Bullet world.
    for (const BodyRecord& rec : bodies_) {
        if (rec.rb == nullptr || rec.mode != BodyMode::Swept) continue;
        const int slot = rec.children[0];
        const ColliderRecord& sphere = colliders_[slot];
        consider(slot, {sphere.dims, rec.position + rec.rotation * sphere.localPosition, rec.rotation});
    }
    if (bestSlot < 0) return false;
    hit.collider = colliders_[bestSlot].collider;
    hit.point = best.point;
    hit.normal = best.normal;
    hit.distance = bestFraction * reach;
    return true;
}

}  // namespace rt::detail
