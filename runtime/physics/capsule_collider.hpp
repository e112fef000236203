#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

// A cylinder with hemispherical caps along one local axis. `height` runs from
// cap tip to cap tip; below 2 × radius the capsule is a sphere.
class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<CapsuleCollider>& d);
};

}  // namespace rt
