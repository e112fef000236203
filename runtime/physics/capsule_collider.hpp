#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

// A cylinder with hemispherical caps along one local axis. `height` runs from
// cap tip to cap tip; below 2 × radius the capsule is a sphere.
class CapsuleCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void SetDirection(int direction);

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<CapsuleCollider>& d);

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace rt
