/*
 * A bare Bullet world checks a prediction against what happens. Its dispatcher replaces the near
 * callback: for each pair it is handed, it first asks NarrowPhaseIdle, then snapshots the
 * manifolds and child algorithms, lets Bullet's default callback run, and snapshots again to see
 * whether anything differs. Detect runs one such pass and returns the outcomes gathered. Shapes
 * and objects live in Impl until it is destroyed, so the indices the adding methods return stay
 * valid for Place.
 */
#include "runtime/physics/detail/idle_pair_probe.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <tuple>

#include "runtime/physics/detail/idle_pair.hpp"

namespace rt::detail {

namespace {

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

// Everything the narrow phase can leave behind in a pair: the manifolds of
// the whole world with their points, and which child algorithms exist.
struct PairState {
    // Manifold, its two bodies and its point count, in the dispatcher's order: a manifold that
    // merely moves to another place in the list counts as a change.
    std::vector<std::tuple<const void*, const void*, const void*, int>> manifolds;
    std::vector<btVector3> points;
    std::vector<bool> children;
    bool operator==(const PairState&) const = default;
};

// Adds one flag per child, each followed by the flags of its inner algorithm. Two children against
// three, with only the first child's algorithm present, give true, three inner flags, then false:
// five entries.
void NoteChildren(const btCollisionAlgorithm* algorithm, const btCollisionShape& compound,
                  const btCollisionShape& other, PairState& state, int depth) {
    // The cast of a null algorithm is null too, so a pair without one notes no children.
    const auto* outer = dynamic_cast<const btCompoundCollisionAlgorithm*>(algorithm);
    if (outer == nullptr) return;
    const auto& shape = static_cast<const btCompoundShape&>(compound);
    for (int i = 0; i < shape.getNumChildShapes(); ++i) {
        const btCollisionAlgorithm* inner = outer->getChildAlgorithm(i);
        state.children.push_back(inner != nullptr);
        if (inner != nullptr && other.isCompound() && depth == 0)
            NoteChildren(inner, other, *shape.getChildShape(i), state, depth + 1);
    }
}

// The manifolds are those of the whole world, but pairs are handled one at a time, so a difference
// between the two snapshots comes from the pair in hand.
PairState StateOf(btCollisionDispatcher& dispatcher, const btBroadphasePair& pair) {
    PairState state;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        state.manifolds.emplace_back(m, m->getBody0(), m->getBody1(), m->getNumContacts());
        for (int p = 0; p < m->getNumContacts(); ++p) {
            state.points.push_back(m->getContactPoint(p).m_localPointA);
            state.points.push_back(m->getContactPoint(p).m_localPointB);
        }
    }
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->getCollisionShape()->isCompound())
        NoteChildren(pair.m_algorithm, *o0->getCollisionShape(), *o1->getCollisionShape(), state, 0);
    else if (o1->getCollisionShape()->isCompound())
        NoteChildren(pair.m_algorithm, *o1->getCollisionShape(), *o0->getCollisionShape(), state, 0);
    return state;
}

class WatchingDispatcher final : public btCollisionDispatcher {
  public:
    explicit WatchingDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {
        // Bullet takes a plain function here, hence a static member; the dispatcher it passes back
        // is cast to reach `outcomes`.
        setNearCallback(&WatchingDispatcher::Near);
    }
    std::vector<ProbeOutcome> outcomes;

  private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& base, const btDispatcherInfo& info) {
        auto& self = static_cast<WatchingDispatcher&>(base);
        ProbeOutcome outcome;
        // Must be asked before the default callback, which creates the algorithm and alters the
        // manifolds. A pair without an algorithm yet counts as not idle.
        outcome.idle =
            pair.m_algorithm != nullptr &&
            NarrowPhaseIdle(*pair.m_algorithm,
                            *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                            *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        const PairState before = StateOf(self, pair);
        defaultNearCallback(pair, base, info);
        outcome.changed = !(StateOf(self, pair) == before);
        self.outcomes.push_back(outcome);
    }
};

}  // namespace

struct IdlePairProbe::Impl {
    btDefaultCollisionConfiguration configuration;
    WatchingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // Runs before any member is destroyed, so the world lets go of the objects while they still
    // exist.
    ~Impl() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btCollisionShape* Make(const ProbePart& part) {
        switch (part.kind) {
            case ProbePart::Kind::Box: shapes.push_back(std::make_unique<btBoxShape>(ToBt(part.size))); break;
            case ProbePart::Kind::Cylinder:
                shapes.push_back(
                    std::make_unique<btCylinderShape>(btVector3(part.size.x, part.size.y, part.size.x)));
                break;
            case ProbePart::Kind::Capsule:
                // Bullet wants the full distance between the cap centres: a half height of 0.5
                // becomes 1.0.
                shapes.push_back(std::make_unique<btCapsuleShape>(part.size.x, 2 * part.size.y));
                break;
        }
        return shapes.back().get();
    }

    int Add(btCollisionShape* shape, bool moving) {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject* o = objects.back().get();
        o->setCollisionShape(shape);
        o->setCollisionFlags(moving ? btCollisionObject::CF_KINEMATIC_OBJECT
                                    : btCollisionObject::CF_STATIC_OBJECT);
        // Bullet skips a pair when neither object is active, so two fixed objects yield no
        // contacts, while a moving one is tested against either kind.
        o->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(o);
        return static_cast<int>(objects.size()) - 1;
    }
};

IdlePairProbe::IdlePairProbe() : impl_(std::make_unique<Impl>()) {}
IdlePairProbe::~IdlePairProbe() = default;

int IdlePairProbe::AddCompound(const std::vector<ProbePart>& parts, bool moving) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    for (const ProbePart& part : parts)
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(part.offset)),
                                impl_->Make(part));
    // The compound keeps only raw pointers to its parts; this list owns both.
    impl_->shapes.push_back(std::move(compound));
    return impl_->Add(impl_->shapes.back().get(), moving);
}

int IdlePairProbe::AddShape(const ProbePart& part, bool moving) {
    return impl_->Add(impl_->Make(part), moving);
}

void IdlePairProbe::Place(int object, const glm::vec3& position, const glm::quat& rotation) {
    // Bullet's quaternion takes w last, glm's constructor takes it first.
    impl_->objects[object]->setWorldTransform(
        btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position)));
}

std::vector<ProbeOutcome> IdlePairProbe::Detect() {
    // Only the outcomes are cleared. Algorithms and manifolds carry over from the last call, so a
    // pair can first be idle on its second pass.
    impl_->dispatcher.outcomes.clear();
    impl_->world.performDiscreteCollisionDetection();
    return impl_->dispatcher.outcomes;
}

}  // namespace rt::detail
