#pragma once
// The Bullet side of the physics bridge: a record for every live collider and
// rigid body, the Bullet world, the swept bodies and the contact reports.
// Only runtime/physics sources include this header; nothing here reaches the game.
//
// Game-facing calls (enable, disable, set velocity...) only write into the
// records or the components; the Bullet world changes only at the start of a
// step or query, so a handler can do anything while contacts are being
// delivered.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/inline_vector.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/collision_detection_mode.hpp"
#include "runtime/physics/detail/contact_tracker.hpp"
#include "runtime/physics/detail/shape_query.hpp"
#include "runtime/physics/detail/trigger_overlap.hpp"
#include "runtime/physics/rigidbody_constraints.hpp"

namespace rt {
class Component;
struct ComponentType;
class GameObject;
class Rigidbody;
class Transform;
struct RaycastHit;
}  // namespace rt

namespace rt::detail {

class PhysicsScene {
  public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ForgetObject(GameObject& object);
    // From the setters: a body's settings, or a collider's shape or trigger
    // flag, changed; looked at before the next step or query.
    void BodyChanged(Rigidbody& body);
    void ColliderChanged(Collider& collider);

    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers);
    void Step(float dt);
    // Time spent simulating (not delivering contacts) since the scene was made.
    double stepSeconds() const { return stepSeconds_; }

    const glm::vec3& gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

  private:
    class BridgeWorld;
    class BridgeDispatcher;
    struct PairFilter;

    enum class Presence : uint8_t { None, Standalone, Child, Swept };
    static constexpr std::size_t kInlineChildren = 8;
    // What a battle holds (pooled bullets included), so that its frames never
    // grow the records or the contact lists; more still works, growing once.
    static constexpr std::size_t kInitialBodies = 512;
    static constexpr std::size_t kInitialColliders = 1024;
    static constexpr std::size_t kInitialContacts = 256;
    // Bullet: a btRigidBody in the world. Swept: a sphere moved by sweeps.
    // Free: dynamic without solid colliders, integrated here. Inert: kinematic
    // without solid colliders, nothing to do.
    enum class BodyMode : uint8_t { Unbuilt, Bullet, Swept, Free, Inert };

    struct ColliderRecord {
        Collider* collider = nullptr;  // null once removed
        const Transform* transform = nullptr;  // the collider's, read every step
        uint32_t generation = 0;
        uint64_t serial = 0;
        int body = -1;  // owning body record, -1 when static
        Presence presence = Presence::None;
        bool dirty = false;
        bool changed = false;  // shape or trigger flag set since the last look
        bool trigger = false;
        ColliderGeometry geometry;
        glm::vec3 scale{1.0f};
        ShapeDims dims;
        uint64_t version = ~uint64_t{0};     // transform version last seen
        uint64_t relVersion = ~uint64_t{0};  // the same, less the owning body's
        glm::vec3 localPosition{0.0f};       // child and swept: relative to the body's origin
        glm::quat localRotation{1, 0, 0, 0};
        PlacedShape placed;  // standalone: where it stands; child: as of the last PlaceChildren
        float boundingRadius = 0;
        ShapeDims shapeDims;  // what `shape` was built for
        std::unique_ptr<btConvexShape> shape;
        std::unique_ptr<btCollisionObject> object;  // standalone
        // Standalone: its shape for the closed-form trigger test, worked out
        // when a pair first needs it after a move.
        MarginShape margins;
        bool marginsStale = true;
    };

    struct BodyRecord {
        Rigidbody* rb = nullptr;  // null once removed
        const Transform* transform = nullptr;  // the body's, read every step
        uint32_t generation = 0;
        uint64_t serial = 0;
        bool dirty = false;
        bool changed = false;  // settings set since the last look
        bool needsBuild = false;
        bool tornDown = false;  // within one structure pass
        BodyMode mode = BodyMode::Unbuilt;
        int depth = 0;
        // Solid colliders, by serial. Inline: a body rarely has more, and a
        // slot reused by a body with more colliders than the last then costs nothing.
        InlineVector<int, kInlineChildren> children;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        uint64_t version = ~uint64_t{0};
        // What it was built with.
        bool kinematic = false;
        CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
        float mass = 1.0f;
        bool useGravity = true;
        RigidbodyConstraints constraints;
        // Swept and free bodies keep their own pose.
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 prePosition{0.0f};  // Bullet bodies: before the step, for frozen axes
        btMatrix3x3 preBasis = btMatrix3x3::getIdentity();
        float sphereRadius = 0;
        glm::vec3 linearVelocity{0.0f};  // Bullet bodies: as of the last PlaceChildren
        bool moved = false;              // swept and free bodies: in the last step
        bool listed = false;             // in writeOrder_
    };

    // Structure and pose, before a step or a query.
    void Refresh();
    void PollBodies();
    void PollColliders();
    void SyncStructure();
    void TearDown(int bodySlot);
    void QueueTearDown(int bodySlot);
    void FreeCollider(int slot);
    void PlaceCollider(int slot);
    void BuildBody(int slot);
    void BuildStandalone(ColliderRecord& rec);
    void UpdateStandalonePose(ColliderRecord& rec);
    void UpdateChildPose(int slot, BodyRecord& body);
    void ApplyBodySettings(BodyRecord& rec);
    void TeleportBody(BodyRecord& rec);
    int ResolveOwner(const Collider& collider) const;
    // Gives the per-pass lists room for every record, so that they grow only
    // when the records do rather than at each new peak of removals or contacts.
    void ReserveLists();
    void MarkColliderDirty(int slot);
    void MarkBodyDirty(int slot);
    void MarkCollidersBelowDirty(const GameObject& root);
    void CollectCollidersBelow(const GameObject& object);
    // Whether a component is a Collider, or exactly a Rigidbody: decided once
    // per component type, as dynamic_cast's name comparisons cost more than
    // the rest of a pooled bullet's switching on.
    const Collider* AsCollider(const Component& component);
    bool IsRigidbody(const Component& component) const;

    // The step.
    void ApplyInputs(float dt);
    void MoveSweptBodies(float dt);
    void SweepBody(BodyRecord& rec, Rigidbody& rb, float dt);
    void CollectBulletContacts();  // from BridgeWorld, between detection and solving
    // From the dispatcher, for each pair the broadphase found: whether it was
    // a trigger pair decided here, so that Bullet's narrow phase is spared.
    bool MeetTriggers(btBroadphasePair& pair);
    const MarginShape& MarginsOf(ColliderRecord& rec);
    void WriteBack();
    void Dispatch();
    void DeliverSide(const ContactEvent& event, bool loReceives);

    // Who meets whom.
    struct Party {
        int body;
        bool trigger;
        bool dynamic;
    };
    Party PartyOf(const btCollisionObject& object) const;
    Party PartyOf(const ColliderRecord& rec) const;
    bool MayMeet(const Party& a, const Party& b) const;
    int ColliderOf(const btCollisionObject& object, int childIndex) const;
    // Where the children of Bullet bodies stand now, for sweeps and rays.
    void PlaceChildren();
    bool IgnoredSerials(uint64_t a, uint64_t b) const;
    bool Alive(const ContactEnd& end) const;
    ContactEnd EndOf(int slot) const;
    uint64_t EnsureSerial(uint64_t& serial) { return serial != 0 ? serial : (serial = ++serialCounter_); }
    void CollectCandidates(const glm::vec3& lo, const glm::vec3& hi);

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    uint64_t serialCounter_ = 0;
    double stepSeconds_ = 0;
    float maxBodyMotion_ = 0;  // fastest Bullet body's motion this step, widens sweep queries

    // Declared so that the Bullet world goes before what it uses.
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BridgeWorld> world_;

    std::size_t registered_ = 0;  // colliders and bodies now in the records
    uint64_t removals_ = 0;       // colliders removed so far
    std::vector<ColliderRecord> colliders_;
    std::vector<BodyRecord> bodies_;
    std::vector<int> freeColliders_, freeBodies_;
    std::vector<int> dirtyColliders_, deadColliders_, dirtyBodies_, deadBodies_, tearDown_;
    // Moving bodies, parents before children (by depth, then serial); kept in
    // order from one structure change to the next.
    struct WriteEntry {
        int slot;
        int depth;
        uint64_t serial;
    };
    std::vector<WriteEntry> writeOrder_;
    void UpdateWriteOrder(const std::vector<int>& built);
    // Built bodies by what the step does with them, in slot order; redone
    // whenever a body is built or torn down.
    std::vector<int> bulletBodies_;
    std::vector<int> ownPoseBodies_;  // swept and free
    void ListBodiesByMode();
    std::vector<int> belowScratch_;  // MarkCollidersBelowDirty's slots
    // Component types and whether they are colliders, sorted by address.
    std::vector<std::pair<const ComponentType*, bool>> colliderTypes_;
    const ComponentType* rigidbodyType_ = nullptr;
    bool structureChanged_ = false;
    std::vector<std::pair<uint64_t, uint64_t>> ignored_;  // serial pairs, lower first, sorted
    std::vector<const btCollisionObject*> candidates_;
    ContactTracker tracker_;
    std::vector<ContactEvent> events_;
};

}  // namespace rt::detail
