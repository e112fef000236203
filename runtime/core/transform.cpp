/*
 * Turns local position, rotation and scale into world values and back, and edits the parent and
 * sibling links they depend on. A write stores the local value and marks caches stale from this
 * transform downwards; a later read climbs to the parent, rebuilds what is stale and clears the
 * mark. World setters convert through the parent's world values first, so they end in the same
 * local writes. Link edits also report to the World, whose root list holds parentless objects
 * other than templates.
 */
#include "runtime/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "runtime/core/detail/moved_transforms.hpp"
#include "runtime/core/detail/world_access.hpp"
#include "runtime/core/game_object.hpp"

namespace rt {

namespace {

// Brings an angle into [0, 360). fmod keeps the sign, so -90 becomes 270. A tiny negative angle
// can round up to exactly 360 when 360 is added, so values within 1e-4 of a full turn become 0.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Reads the angles off the rotated axes. With yaw * pitch * roll, the forward axis has y =
// -sin(pitch), and its x and z give the yaw; the y parts of right and up give the roll.
glm::vec3 EulerFromQuat(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    glm::vec3 r = q * glm::vec3(1, 0, 0);
    glm::vec3 u = q * glm::vec3(0, 1, 0);
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Near straight up or down, yaw and roll turn about the same axis and only their
        // combination can be recovered. It all goes into yaw: (90, 30, 10) reads back as about
        // (90, 20, 0).
        z = 0;
        y = std::atan2(-r.z, r.x);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::~Transform() {
    if (listed_) watch_->Forget(*this);
}

// Goes down through Mark, so a branch that is already stale is not walked again. With stale = 0
// nothing is marked, but watched transforms below are still listed.
void Transform::MarkBelow(uint8_t stale) {
    stale_ |= stale;
    if (watch_ != nullptr && !listed_) watch_->List(*this);
    for (GameObject* child : owner_->children_) child->transform_.Mark(stale);
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent_;
    return p ? &p->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = owner_;
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    // The walk starts at the target itself, so parenting an object to itself is refused too.
    for (GameObject* a = target; a != nullptr; a = a->parent_)
        if (a == self) return;  // would make a cycle
    World& world = self->world();
    // The world pose must be read before the links change, since these getters go through the
    // current parent.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();

    if (self->parent_ != nullptr) {
        rt::erase(self->parent_->children_, self);
    } else {
        std::erase(detail::WorldAccess::Roots(world), self);
    }
    self->parent_ = target;
    detail::WorldAccess::HierarchyEdited(world);
    if (target != nullptr) {
        target->children_.push_back(self);
        // Template status is inherited from the new parent and is not cleared on leaving it; a
        // detached template joins no root list.
        self->isTemplate_ = self->isTemplate_ || target->isTemplate_;
    } else if (!self->isTemplate_) {
        detail::WorldAccess::Roots(world).push_back(self);
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        glm::vec3 ps = target ? target->transform_.lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. A
        // zero parent axis cannot be divided out, so that axis keeps the world scale.
        localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    // Needed even when no local value changed: the chain of parents did, and this also covers the
    // direct write of localScale_.
    Changed();
    detail::WorldAccess::RefreshActivity(world, *self, target == nullptr || target->activeInHierarchy_);
}

size_t Transform::childCount() const { return owner_->children_.size(); }

Transform& Transform::GetChild(size_t index) const { return owner_->children_.at(index)->transform_; }

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner_->FindChild(path);
    return found ? &found->transform_ : nullptr;
}

namespace {

// A child list and the world's roots are different lists; these work on either.
template <class Siblings>
size_t IndexAmong(const Siblings& siblings, const GameObject* object) {
    // An object that is not in the list, such as a parentless template, gets the list's size as
    // its index.
    auto it = std::find(siblings.begin(), siblings.end(), object);
    return static_cast<size_t>(it - siblings.begin());
}

template <class Siblings>
bool MoveAmong(Siblings& siblings, GameObject* object, size_t index) {
    auto it = std::find(siblings.begin(), siblings.end(), object);
    if (it == siblings.end()) return false;
    siblings.erase(it);
    // The index counts places after the object was taken out, and is clamped to the end: moving A
    // to 1 in [A, B, C] gives [B, A, C].
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), object);
    return true;
}

}  // namespace

size_t Transform::GetSiblingIndex() const {
    if (owner_->parent_) return IndexAmong(owner_->parent_->children_, owner_);
    return IndexAmong(detail::WorldAccess::Roots(owner_->world()), owner_);
}

void Transform::SetSiblingIndex(size_t index) {
    const bool moved = owner_->parent_
                           ? MoveAmong(owner_->parent_->children_, owner_, index)
                           : MoveAmong(detail::WorldAccess::Roots(owner_->world()), owner_, index);
    if (!moved) return;
    // A new order is an edit too, for anything that keeps lists in hierarchy order.
    detail::WorldAccess::HierarchyEdited(owner_->world());
}

// The largest size_t is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

const glm::mat4& Transform::WorldMatrix() const {
    if (stale_ & kMatrixStale) {
        // translate * rotate * scale, written out: the rotation's columns
        // scaled, the position below.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                              glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
        const Transform* p = parent();
        world_ = p != nullptr ? p->WorldMatrix() * local : local;
        // Writes never mark the inverse themselves; it goes stale here, when the matrix it derives
        // from is rebuilt.
        stale_ = (stale_ & ~kMatrixStale) | kInverseStale;
    }
    return world_;
}

const glm::quat& Transform::WorldRotation() const {
    if (stale_ & kRotationStale) {
        const Transform* p = parent();
        // Normalizing at each level keeps rounding errors from building up down a deep hierarchy.
        worldRotation_ = p != nullptr ? glm::normalize(p->WorldRotation() * localRotation_) : localRotation_;
        stale_ &= ~kRotationStale;
    }
    return worldRotation_;
}

const glm::mat4& Transform::WorldInverse() const {
    // Must come before the test below, as rebuilding the matrix is what sets kInverseStale.
    const glm::mat4& world = WorldMatrix();
    if (stale_ & kInverseStale) {
        inverse_ = glm::inverse(world);
        stale_ &= ~kInverseStale;
    }
    return inverse_;
}

glm::mat4 Transform::localToWorld() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocal() const { return WorldInverse(); }

// Needs only the parent's matrix, so reading the position after a move does not rebuild this
// transform's own.
glm::vec3 Transform::position() const {
    Transform* p = parent();
    if (p == nullptr) return localPosition_;
    return glm::vec3(p->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

glm::quat Transform::rotation() const { return WorldRotation(); }

// Multiplies scales axis by axis up the whole chain, uncached and ignoring rotations, so it is not
// exact under a rotated parent with uneven scale.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* p = parent();
    Write(localPosition_, p ? glm::vec3(p->WorldInverse() * glm::vec4(world, 1.0f)) : world, kPlaced);
}

void Transform::SetRotation(const glm::quat& world) {
    Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    Write(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world), kTurned);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // glm's normalize is v * (1 / length(v)), and an axis is its own
    // normalized self: the same bits, without the second root.
    const float length = glm::length(dir);
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (length < 1e-6f) return;
    dir = dir * (1.0f / length);
    glm::vec3 up = worldUp;
    const glm::vec3 unitUp = up == glm::vec3(0, 1, 0) ? up : glm::normalize(up);
    // With up almost parallel to the view direction their cross product nearly vanishes. Looking
    // straight up with the default up, +Z steps in: right becomes (-1, 0, 0) and realUp (0, 0, 1).
    if (std::fabs(glm::dot(dir, unitUp)) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Our forward is +Z, so build the basis directly rather than through glm's -Z convention.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    // Already unit length, since dir and right are perpendicular unit vectors.
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 basis(right, realUp, dir);
    SetRotation(glm::quat_cast(basis));
}

}  // namespace rt
