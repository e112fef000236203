#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

class BoxCollider final : public Collider {
  public:
    glm::vec3 size{1.0f};  // full extents along the object's local axes

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<BoxCollider>& d);
};

}  // namespace rt
