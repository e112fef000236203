#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

// A flat-ended cylinder standing on the object's local y axis (the hexagon
// platforms' stand-in).
class CylinderCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 1.0f;

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<CylinderCollider>& d);
};

}  // namespace rt
