#pragma once
// Whether Bullet's narrow phase, run on a pair of bodies' compound shapes,
// would leave it exactly as it stands: nothing added, nothing dropped, no
// contact point found. Such a pair is common (platforms passing each other,
// a platform over the floor it never touches); skipping it then changes
// nothing at all, not even the order of the contact manifolds the solver reads.
class btCollisionAlgorithm;
class btCollisionObject;

namespace rt::detail {

// `body0` and `body1` as the pair hands them to its algorithm. Anything not
// settled beyond doubt answers false, leaving the pair to Bullet.
bool NarrowPhaseIdle(btCollisionAlgorithm& algorithm, const btCollisionObject& body0,
                     const btCollisionObject& body1);

}  // namespace rt::detail
