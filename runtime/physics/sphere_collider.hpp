#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

// Under a non-uniform scale the radius follows the largest axis.
class SphereCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<SphereCollider>& d);

  private:
    float radius_ = 0.5f;
};

}  // namespace rt
