#pragma once
#include "runtime/physics/collider.hpp"

namespace rt {

template <class T>
class Declaration;

class BoxCollider final : public Collider {
  public:
    const glm::vec3& size() const { return size_; }  // full extents along the object's local axes
    void SetSize(const glm::vec3& size);

    ColliderGeometry geometry() const override;
    static void Declare(Declaration<BoxCollider>& d);

  private:
    glm::vec3 size_{1.0f};
};

}  // namespace rt
