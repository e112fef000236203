#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// Conventions: +Y up, +Z forward, +X right; Euler angles in degrees, applied
// roll (Z), then pitch (X), then yaw (Y).
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace rt {

class GameObject;

glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& rotation);  // each angle in [0, 360)

class Transform {
public:
    explicit Transform(GameObject& owner);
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
    void SetLocalPosition(const glm::vec3& p) { Write(localPosition_, p); }
    void SetLocalRotation(const glm::quat& r) { Write(localRotation_, glm::normalize(r)); }
    void SetLocalScale(const glm::vec3& s) { Write(localScale_, s); }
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

    // Bumped on every change of this transform or an ancestor's, so systems
    // (physics, navigation) can tell code moved an object.
    uint64_t version() const;
    // Changes whenever the world position, rotation or scale may have changed
    // (this transform or an ancestor changed, or the chain of parents did): a
    // reader that saw a value under a stamp can reuse it while the stamp holds.
    uint64_t placementStamp() const { return NewestStampUp(); }

private:
    friend class World;
    void Touch() {
        ++localVersion_;
        Restamp();
    }
    void Restamp() {
        stamp_ = ++*stampClock_;
        turnStamp_ = stamp_;
    }
    // A write counts as a change for version(), but one of the very bits the
    // field holds moves nothing: the stamp stays, and the matrices cached
    // below it with it (a soldier re-aiming at a target that stood still).
    template <class V>
    void Write(V& field, const V& value) {
        ++localVersion_;
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        if constexpr (std::is_same_v<V, glm::quat>) {
            Restamp();
        } else {
            stamp_ = ++*stampClock_;  // a move or a scale turns nothing
        }
    }
    // The newest of one stamp along the parent chain, this transform's included.
    uint64_t NewestUp(uint64_t Transform::*stamp) const;
    uint64_t NewestStampUp() const;
    uint64_t NewestTurnUp() const;
    // The cached world values, brought up to date; `newest` gets the chain's
    // newest stamp (of turns, for the rotation).
    const glm::mat4& WorldMatrix(uint64_t& newest) const;
    const glm::quat& WorldRotation(uint64_t& newest) const;
    // The same, for a cache known to be stale somewhere up the chain: one walk
    // up, then each member from the top down is made current under its stamp.
    const glm::mat4& RebuildWorldMatrix(uint64_t& newest) const;
    const glm::quat& RebuildWorldRotation(uint64_t& newest) const;
    // The inverse of the world matrix, kept under the same stamp: children
    // placed in world space each need it, and inverting costs more than a walk.
    const glm::mat4& WorldInverse() const;
    GameObject* owner_;
    uint64_t* stampClock_;  // the world's, held here: a move is a hot path and the owner is a pointer away
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    uint64_t localVersion_ = 0;
    // Unique within the world and rising: given at birth and whenever a local
    // value takes other bits.
    // A chain of parents whose newest stamp is the one the cached matrix was
    // made under has not changed since (any change, reparenting included,
    // stamps a member of the chain anew).
    uint64_t stamp_ = 0;
    // The same for what world rotations are made of: stamped with stamp_ when
    // the local rotation or the chain changes, not when the transform only
    // moves or scales (a platform carried along keeps its soldiers' turns).
    uint64_t turnStamp_ = 0;
    mutable uint64_t worldStamp_ = 0;
    mutable uint64_t rotationStamp_ = 0;
    mutable uint64_t inverseStamp_ = 0;
    // The local matrix, under this transform's own stamp: a child of a moving
    // parent is rebuilt every frame, mostly with its own values unchanged.
    mutable uint64_t localStamp_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 local_{1.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::mat4 inverse_{1.0f};
};

}  // namespace rt
