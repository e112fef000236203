#pragma once
// Whether two of our Bullet shapes overlap, decided in closed form for the
// pairs that triggers meet all the time (a sphere against a cylinder, upright
// cylinders and boxes against upright cylinders), so that such a pair skips
// Bullet's GJK and penetration search, which cost far more and tell a trigger
// nothing beyond the sign. Every shape counts as Bullet sees it: its core
// grown by its collision margin. Pairs all but touching are left open: there
// Bullet's answer is not the exact one.
#include <btBulletCollisionCommon.h>

namespace rt::detail {

enum class Overlap { No, Yes, Open };  // Open: not decided here

// `distance` gets the gap between the two surfaces (negative: overlapping)
// whenever the answer is not Open.
Overlap ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                      const btTransform& tb, btScalar& distance);

}  // namespace rt::detail
