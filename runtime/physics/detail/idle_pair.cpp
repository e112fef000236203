#include "runtime/physics/detail/idle_pair.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "runtime/physics/detail/trigger_overlap.hpp"

namespace rt::detail {

namespace {

// Bounds closer than this to touching or parting are left to Bullet: its own
// arithmetic for them may round the other way.
constexpr btScalar kBoundsDoubt = 1e-4f;
// How much farther apart than the manifold keeps points two parts must be.
// Bullet's search for the gap of separate convex shapes is far closer than
// this; the trigger test's band around touching is reused for good measure.
constexpr float kGapDoubt = 0.06f;

struct Piece {
    const btCollisionShape* shape;
    btTransform pose;
};

enum class Bounds { Apart, Overlapping, Unsure };

struct Box {
    btVector3 lo, hi;
};

Box BoundsOf(const Piece& piece) {
    Box box;
    piece.shape->getAabb(piece.pose, box.lo, box.hi);
    return box;
}

// Bullet's TestAabbAgainstAabb2, with a band of doubt.
Bounds CompareBounds(const Box& a, const Box& b) {
    bool overlapping = true;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar gap = std::max(b.lo[axis] - a.hi[axis], a.lo[axis] - b.hi[axis]);
        if (gap > kBoundsDoubt) return Bounds::Apart;
        if (gap > -kBoundsDoubt) overlapping = false;
    }
    return overlapping ? Bounds::Overlapping : Bounds::Unsure;
}

glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The shape as Bullet's gap search sees it: a core grown by its margin. A
// capsule is a segment grown by its radius, a cylinder of no radius.
MarginShape MarginShapeOf(const Piece& piece) {
    MarginShape out;
    const btCollisionShape& shape = *piece.shape;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.core = MarginShape::Core::Point;
            out.margin = shape.getMargin();
            break;
        case BOX_SHAPE_PROXYTYPE:
            out.core = MarginShape::Core::Box;
            out.half = ToGlm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
            out.margin = shape.getMargin();
            break;
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto& cylinder = static_cast<const btCylinderShape&>(shape);
            if (cylinder.getUpAxis() != 1) return out;
            out.core = MarginShape::Core::Cylinder;
            out.half = ToGlm(cylinder.getHalfExtentsWithoutMargin());
            out.margin = shape.getMargin();
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            if (capsule.getUpAxis() != 1) return out;
            out.core = MarginShape::Core::Cylinder;
            out.half = glm::vec3(0.0f, capsule.getHalfHeight(), 0.0f);
            out.margin = capsule.getRadius();
            break;
        }
        default: return out;
    }
    out.position = ToGlm(piece.pose.getOrigin());
    const btMatrix3x3& basis = piece.pose.getBasis();
    for (int column = 0; column < 3; ++column) out.basis[column] = ToGlm(basis.getColumn(column));
    return out;
}

// Two convex parts whose bounds meet, under Bullet's convex algorithm: idle
// when its manifold is there, holds no point and the parts stand clearly
// farther apart than it would take one.
bool ConvexIdle(btCollisionAlgorithm& algorithm, const Piece& a, const Piece& b) {
    auto* convex = dynamic_cast<btConvexConvexAlgorithm*>(&algorithm);
    if (convex == nullptr) return false;
    const btPersistentManifold* manifold = convex->getManifold();
    if (manifold == nullptr || manifold->getNumContacts() != 0) return false;
    float distance = 0;
    if (ShapesOverlap(MarginShapeOf(a), MarginShapeOf(b), distance) != Overlap::No) return false;
    return distance > manifold->getContactBreakingThreshold() + kGapDoubt;
}

// Bullet's compound algorithm, as it runs without a tree of the children's
// bounds: it refreshes the manifolds holding points, makes an algorithm for
// each child whose bounds meet the other's and runs it, and drops those of
// children whose bounds no longer meet. Idle when every child's algorithm
// is there exactly when its bounds meet, and each of those is idle too.
bool CompoundIdle(const btCompoundCollisionAlgorithm& algorithm, const Piece& compound,
                  const Box& compoundBounds, const Piece& other, const Box& otherBounds, int depth) {
    // Our compounds never gain or lose children once in the world, so the
    // algorithm's children match the shape's one for one.
    const auto& shape = static_cast<const btCompoundShape&>(*compound.shape);
    // The whole compound's bounds hold its children's: clear of the other's,
    // none of them meets it.
    if (CompareBounds(compoundBounds, otherBounds) == Bounds::Apart) {
        for (int i = 0; i < shape.getNumChildShapes(); ++i)
            if (algorithm.getChildAlgorithm(i) != nullptr) return false;
        return true;
    }
    for (int i = 0; i < shape.getNumChildShapes(); ++i) {
        const Piece child{shape.getChildShape(i), compound.pose * shape.getChildTransform(i)};
        btCollisionAlgorithm* inner = algorithm.getChildAlgorithm(i);
        const Box childBounds = BoundsOf(child);
        switch (CompareBounds(childBounds, otherBounds)) {
            case Bounds::Unsure: return false;
            case Bounds::Apart:
                if (inner != nullptr) return false;
                continue;
            case Bounds::Overlapping: break;
        }
        if (inner == nullptr || child.shape->isCompound()) return false;
        // Against a compound, each child meets the other's children in turn
        // (its algorithm for them is the swapped compound one).
        const bool idle =
            other.shape->isCompound()
                ? depth == 0 && CompoundIdle(static_cast<const btCompoundCollisionAlgorithm&>(*inner), other,
                                             otherBounds, child, childBounds, depth + 1)
                : ConvexIdle(*inner, child, other);
        if (!idle) return false;
    }
    return true;
}

}  // namespace

bool NarrowPhaseIdle(btCollisionAlgorithm& algorithm, const btCollisionObject& body0,
                     const btCollisionObject& body1) {
    const Piece a{body0.getCollisionShape(), body0.getWorldTransform()};
    const Piece b{body1.getCollisionShape(), body1.getWorldTransform()};
    // Bullet's default configuration gives any pair with a compound a
    // compound algorithm (compound against compound its derived one); the
    // compound is body0 whenever it is one, else the algorithm is swapped.
    const auto& compound = static_cast<const btCompoundCollisionAlgorithm&>(algorithm);
    if (a.shape->isCompound()) return CompoundIdle(compound, a, BoundsOf(a), b, BoundsOf(b), 0);
    if (b.shape->isCompound()) return CompoundIdle(compound, b, BoundsOf(b), a, BoundsOf(a), 0);
    return false;
}

}  // namespace rt::detail
