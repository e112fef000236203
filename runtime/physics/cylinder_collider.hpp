#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

// A flat-ended cylinder standing on the object's local y axis (the hexagon
// platforms' stand-in).
class CylinderCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<CylinderCollider>& d);

  private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

}  // namespace rt
