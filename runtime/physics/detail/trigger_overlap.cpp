#include "runtime/physics/detail/trigger_overlap.hpp"

#include <algorithm>
#include <cmath>

namespace rt::detail {

namespace {

// How far off vertical an axis may lean and still count as upright: well
// under what Bullet's own search resolves on our shape sizes.
constexpr btScalar kUpright = 1e-6f;
// Closer than this to touching, Bullet's answer hangs on its search
// tolerance and on contact points it keeps from earlier steps (seen to be
// off by up to 0.033 from the exact gap); such pairs are left to Bullet.
constexpr btScalar kNearTouch = 0.06f;

// A prism along world y: its local y axis is world y or its opposite.
bool Upright(const btMatrix3x3& basis) {
    return std::fabs(basis[0][1]) + std::fabs(basis[2][1]) <= kUpright;
}

bool YCylinder(const btCollisionShape& shape) {
    return shape.getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
           static_cast<const btCylinderShape&>(shape).getUpAxis() == 1;
}

btScalar Length(btScalar x, btScalar y) { return std::sqrt(x * x + y * y); }

// From a point given in a cylinder's frame to the cylinder's core.
btScalar PointToCylinderCore(const btVector3& p, const btVector3& core) {
    const btScalar radial = std::max(btScalar(0), Length(p.x(), p.z()) - core.x());
    const btScalar axial = std::max(btScalar(0), std::fabs(p.y()) - core.y());
    return Length(radial, axial);
}

Overlap FromCoreGap(btScalar coreGap, btScalar margins, btScalar& distance) {
    distance = coreGap - margins;
    return distance < 0 ? Overlap::Yes : Overlap::No;
}

Overlap SphereCylinder(const btSphereShape& sphere, const btTransform& ts, const btCylinderShape& cylinder,
                       const btTransform& tc, btScalar& distance) {
    const btVector3 p = tc.invXform(ts.getOrigin());
    return FromCoreGap(PointToCylinderCore(p, cylinder.getHalfExtentsWithoutMargin()),
                       sphere.getMargin() + cylinder.getMargin(), distance);
}

// Two prisms along y: the horizontal gap of their sections and the vertical
// gap of their spans add up like the sides of a right angle.
Overlap Cylinders(const btCylinderShape& a, const btTransform& ta, const btCylinderShape& b,
                  const btTransform& tb, btScalar& distance) {
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btVector3& ca = a.getHalfExtentsWithoutMargin();
    const btVector3& cb = b.getHalfExtentsWithoutMargin();
    const btScalar radial = std::max(btScalar(0), Length(d.x(), d.z()) - (ca.x() + cb.x()));
    const btScalar axial = std::max(btScalar(0), std::fabs(d.y()) - (ca.y() + cb.y()));
    return FromCoreGap(Length(radial, axial), a.getMargin() + b.getMargin(), distance);
}

Overlap BoxCylinder(const btBoxShape& box, const btTransform& tbox, const btCylinderShape& cylinder,
                    const btTransform& tc, btScalar& distance) {
    const btVector3 p = tbox.invXform(tc.getOrigin());  // the box's local y is vertical
    const btVector3& hb = box.getHalfExtentsWithoutMargin();
    const btVector3& cc = cylinder.getHalfExtentsWithoutMargin();
    const btScalar dx = std::max(btScalar(0), std::fabs(p.x()) - hb.x());
    const btScalar dz = std::max(btScalar(0), std::fabs(p.z()) - hb.z());
    const btScalar radial = std::max(btScalar(0), Length(dx, dz) - cc.x());
    const btScalar axial = std::max(btScalar(0), std::fabs(p.y()) - (hb.y() + cc.y()));
    return FromCoreGap(Length(radial, axial), box.getMargin() + cylinder.getMargin(), distance);
}

Overlap Ordered(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                const btTransform& tb, btScalar& distance) {
    if (!YCylinder(b)) return Overlap::Open;
    const auto& cylinder = static_cast<const btCylinderShape&>(b);
    switch (a.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return SphereCylinder(static_cast<const btSphereShape&>(a), ta, cylinder, tb, distance);
        case CYLINDER_SHAPE_PROXYTYPE:
            if (!YCylinder(a) || !Upright(ta.getBasis()) || !Upright(tb.getBasis())) return Overlap::Open;
            return Cylinders(static_cast<const btCylinderShape&>(a), ta, cylinder, tb, distance);
        case BOX_SHAPE_PROXYTYPE:
            if (!Upright(ta.getBasis()) || !Upright(tb.getBasis())) return Overlap::Open;
            return BoxCylinder(static_cast<const btBoxShape&>(a), ta, cylinder, tb, distance);
        default:
            return Overlap::Open;
    }
}

}  // namespace

Overlap ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                      const btTransform& tb, btScalar& distance) {
    Overlap overlap = Ordered(a, ta, b, tb, distance);
    if (overlap == Overlap::Open) overlap = Ordered(b, tb, a, ta, distance);
    return overlap != Overlap::Open && std::fabs(distance) <= kNearTouch ? Overlap::Open : overlap;
}

}  // namespace rt::detail
