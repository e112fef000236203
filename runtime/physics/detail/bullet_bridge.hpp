#pragma once
// The Bullet side of the physics world: one btDiscreteDynamicsWorld, the
// changes the registry marked carried into it before a step or a query, the
// bodies' poses and velocities carried back out after the step, and the
// contacts it found handed to the tracker.
#include <btBulletDynamicsCommon.h>

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "runtime/physics/detail/body_builder.hpp"
#include "runtime/physics/detail/contact_tracker.hpp"
#include "runtime/physics/detail/physics_registry.hpp"

namespace rt::detail {

// Who takes part in a pair: a collider's body record (-1 when static), and
// whether it is a trigger or moved by forces.
struct Party {
    int body;
    bool trigger;
    bool dynamic;
};

class BulletBridge {
  public:
    BulletBridge(PhysicsRegistry& registry, ContactTracker& tracker);
    ~BulletBridge();
    BulletBridge(const BulletBridge&) = delete;
    BulletBridge& operator=(const BulletBridge&) = delete;

    const glm::vec3& gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    // Before a step or a query: what code changed, then what has to be built.
    void Refresh();
    // Velocities set, drag and forces into the Bullet bodies.
    void ApplyInputs(float dt);
    void Simulate(float dt);
    // Poses and velocities back into the components.
    void WriteBack();

    const BodyBuilder& builder() const { return *builder_; }
    // Fastest Bullet body's motion in this step, which widens sweep queries.
    float maxBodyMotion() const { return maxBodyMotion_; }
    // Brings the moving objects' broadphase bounds up to date, and where the
    // children of Bullet bodies stand, for sweeps and rays.
    void UpdateMovingBounds();
    void PlaceChildren();
    // The objects whose bounds meet the box, in the broadphase's order.
    const std::vector<const btCollisionObject*>& Candidates(const glm::vec3& lo, const glm::vec3& hi);

    Party PartyOf(const btCollisionObject& object) const;
    Party PartyOf(const ColliderRecord& rec) const;
    static bool MayMeet(const Party& a, const Party& b);

  private:
    class BridgeWorld;
    class BridgeDispatcher;
    struct PairFilter;

    // A record a setter marked or whose transform moved.
    void TakeBody(int slot);
    void TakeCollider(int slot);
    void TeleportBody(BodyRecord& rec);
    void UpdateStandalonePose(ColliderRecord& rec);
    void UpdateChildPose(int slot, BodyRecord& body);
    int ColliderOf(const btCollisionObject& object, int childIndex) const;
    // From BridgeWorld, between detection and solving.
    void CollectBulletContacts();
    // From the dispatcher, for each pair the broadphase found: whether it was
    // a trigger pair decided here, so that Bullet's narrow phase is spared.
    bool MeetTriggers(btBroadphasePair& pair);
    const MarginShape& MarginsOf(ColliderRecord& rec);

    PhysicsRegistry& registry_;
    ContactTracker& tracker_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    float maxBodyMotion_ = 0;
    // Declared so that the Bullet world goes before what it uses.
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BridgeWorld> world_;
    std::unique_ptr<BodyBuilder> builder_;  // goes before the world it fills
    std::vector<const btCollisionObject*> candidates_;
    std::vector<int> markedBodies_, markedColliders_;  // Refresh's, capacity kept
};

}  // namespace rt::detail
