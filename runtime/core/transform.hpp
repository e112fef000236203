#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// Conventions: +Y up, +Z forward, +X right; Euler angles in degrees, applied
// roll (Z), then pitch (X), then yaw (Y). World values are worked out when
// first read after a change at or above the transform, and kept until the next.
#include <cstdint>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

namespace rt {

class GameObject;
namespace detail {
class MovedTransforms;
}

glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& rotation);  // each angle in [0, 360)

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform& GetChild(size_t index) const;
    Transform* Find(std::string_view path) const;  // "Child/Grandchild"
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) { Write(localPosition_, p, kPlaced); }
    void SetLocalRotation(const glm::quat& r) { Write(localRotation_, glm::normalize(r), kTurned); }
    void SetLocalScale(const glm::vec3& s) { Write(localScale_, s, kPlaced); }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const glm::vec3& eulerDegrees);  // about local axes
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  private:
    friend class World;
    friend class detail::MovedTransforms;
    // What a change leaves to be made again, here and below. A move or a
    // scale turns nothing: world rotations below stay as they are.
    enum : uint8_t { kMatrixStale = 1, kRotationStale = 2, kInverseStale = 4 };
    static constexpr uint8_t kPlaced = kMatrixStale;
    static constexpr uint8_t kTurned = kMatrixStale | kRotationStale;

    // A local value was written or the parent changed. Watchers hear of
    // every write, also of one that keeps the bits a value holds: for the
    // physics, code placing a body is a teleport, even to where it stands.
    void Changed(uint8_t stale = kTurned) {
        ++changes_;
        Mark(stale);
    }
    template <class V>
    void Write(V& field, const V& value, uint8_t stale) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) {
            Changed(0);  // nothing moved: the world values stay
            return;
        }
        field = value;
        Changed(stale);
    }
    // Sets the marks here and below, and lists the watched transforms met.
    // What is stale here is stale below too, and a watched transform with a
    // stale matrix is listed already: the walk stops where it finds its
    // marks set and the matrix stale.
    void Mark(uint8_t stale) {
        const uint8_t until = stale | kMatrixStale;
        if ((stale_ & until) != until) MarkBelow(stale);
    }
    void MarkBelow(uint8_t stale);
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;
    const glm::mat4& WorldInverse() const;

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    uint32_t changes_ = 0;  // writes of the local values, and new parents
    mutable uint8_t stale_ = kMatrixStale | kRotationStale | kInverseStale;
    // Watched by a system (the physics, for bodies and colliders): listed
    // there when the matrix goes stale.
    bool listed_ = false;
    uint16_t watchers_ = 0;
    detail::MovedTransforms* watch_ = nullptr;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::mat4 inverse_{1.0f};
};

}  // namespace rt
