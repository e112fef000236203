/*
 * Keeps each object's local position, rotation and scale, and works out world matrices, rotations
 * and inverses when they are asked for. A write never visits the children: it takes a new stamp
 * from a counter shared by the whole world. A read finds the newest stamp on the parent chain and
 * rebuilds its cached value only if that was made under another one. World-space setters convert
 * through the parent's world values and store the local result. Reads are const but fill mutable
 * caches, so they do write to the object and to its ancestors.
 */
#include "runtime/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"

namespace rt {

namespace {

// glm's matrix products four lanes at a time. Each lane does the very
// operations glm's own product does, in its order ((a0*b0 + a1*b1) + a2*b2) +
// a3*b3, so the results are the same to the bit, zeros' signs included.
using Lanes = float __attribute__((vector_size(16)));

struct Columns {
    Lanes c[4];
};

Lanes Splat(float f) { return Lanes{f, f, f, f}; }

Columns Load(const glm::mat4& m) {
    Columns r;
    for (int j = 0; j < 4; ++j) r.c[j] = Lanes{m[j][0], m[j][1], m[j][2], m[j][3]};
    return r;
}

void Store(const Columns& m, glm::mat4& out) {
    for (int j = 0; j < 4; ++j) out[j] = glm::vec4(m.c[j][0], m.c[j][1], m.c[j][2], m.c[j][3]);
}

// Column j of the result is `a` applied to column j of `b`, so on a vector `b` acts first and `a`
// second.
Columns Multiply(const Columns& a, const Columns& b) {
    Columns r;
    for (int j = 0; j < 4; ++j)
        r.c[j] = a.c[0] * Splat(b.c[j][0]) + a.c[1] * Splat(b.c[j][1]) + a.c[2] * Splat(b.c[j][2]) +
                 a.c[3] * Splat(b.c[j][3]);
    return r;
}

// translate(I, p) * toMat4(q) * scale(I, s), with glm's operations.
Columns LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    const Lanes e0{1, 0, 0, 0}, e1{0, 1, 0, 0}, e2{0, 0, 1, 0}, e3{0, 0, 0, 1};
    const Columns translate{{e0, e1, e2, e0 * Splat(p.x) + e1 * Splat(p.y) + e2 * Splat(p.z) + e3}};
    const Columns scale{{e0 * Splat(s.x), e1 * Splat(s.y), e2 * Splat(s.z), e3}};
    return Multiply(Multiply(translate, Load(glm::toMat4(q))), scale);
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative angle can round to 360 itself, so the last ten-thousandth of a
    // degree folds to 0. For example -90 gives 270, and 359.99995 gives 0.
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Undoes QuatFromEuler by reading the turned axes: with yaw applied last, the forward axis has y =
// -sin(pitch), and its x and z give the yaw. Pitch comes from asin, so other angles for the same
// turn may come back: (120, 0, 0) returns as (60, 180, 180).
glm::vec3 EulerFromQuat(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    glm::vec3 r = q * glm::vec3(1, 0, 0);
    glm::vec3 u = q * glm::vec3(0, 1, 0);
    // Rounding can carry the value just past 1, where asin would give NaN.
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
        // axis and the atan2 inputs above shrink towards zero. Roll is set to 0 and yaw takes
        // both: pitch 90, yaw 30, roll 10 reads back as yaw 20.
        z = 0;
        y = std::atan2(-r.z, r.x);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::Transform(GameObject& owner) : owner_(&owner), stampClock_(&owner.world().lastTransformStamp_) {
    Restamp();
}

// Stamps are unique in the world, so one number can stand for the state of the whole chain: own 5,
// parent 9 and grandparent 7 give 9. The cost grows with depth.
uint64_t Transform::NewestUp(uint64_t Transform::*stamp) const {
    uint64_t newest = this->*stamp;
    for (const GameObject* o = owner_->parent_; o != nullptr; o = o->parent_)
        newest = std::max(newest, o->transform_.*stamp);
    return newest;
}

uint64_t Transform::NewestStampUp() const { return NewestUp(&Transform::stamp_); }

uint64_t Transform::NewestTurnUp() const { return NewestUp(&Transform::turnStamp_); }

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
    // World values must be read before the links change, since all three are worked out through
    // the current parent.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();

    if (self->parent_ != nullptr) {
        rt::erase(self->parent_->children_, self);
    } else {
        std::erase(world.roots_, self);
    }
    self->parent_ = target;
    ++world.hierarchyEdits_;
    if (target != nullptr) {
        target->children_.push_back(self);
        // The template mark is taken on under a template parent but not dropped on leaving it. A
        // template without a parent stays out of the world's roots.
        self->isTemplate_ = self->isTemplate_ || target->isTemplate_;
    } else if (!self->isTemplate_) {
        world.roots_.push_back(self);
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // Scale is divided per axis: world scale 3 under a parent of 2 stores 1.5. An axis where
        // the parent is 0 keeps the world value.
        glm::vec3 ps = target ? target->transform_.lossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    // Needed even when no local value changed. With an own stamp of 9, moving from a parent
    // stamped 3 to one stamped 4 leaves the newest at 9, and the old matrix would pass as current.
    Touch();
    world.RefreshActivity(*self, target == nullptr || target->activeInHierarchy_);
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
    // An object that is not in the list yields the list's size.
    auto it = std::find(siblings.begin(), siblings.end(), object);
    return static_cast<size_t>(it - siblings.begin());
}

template <class Siblings>
bool MoveAmong(Siblings& siblings, GameObject* object, size_t index) {
    auto it = std::find(siblings.begin(), siblings.end(), object);
    if (it == siblings.end()) return false;
    siblings.erase(it);
    // The index counts places after the removal: moving A to 2 in A B C D gives B C A D. Larger
    // values are cut to the end, which SetAsLastSibling relies on.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), object);
    return true;
}

}  // namespace

size_t Transform::GetSiblingIndex() const {
    if (owner_->parent_) return IndexAmong(owner_->parent_->children_, owner_);
    return IndexAmong(owner_->world().roots_, owner_);
}

void Transform::SetSiblingIndex(size_t index) {
    const bool moved = owner_->parent_ ? MoveAmong(owner_->parent_->children_, owner_, index)
                                       : MoveAmong(owner_->world().roots_, owner_, index);
    if (!moved) return;
    // A new order is an edit too, for anything that keeps lists in hierarchy order.
    ++owner_->world().hierarchyEdits_;
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

const glm::mat4& Transform::WorldMatrix(uint64_t& newest) const {
    // Most reads find the matrix current: a walk over the stamps answers them
    // without a call per parent.
    newest = NewestStampUp();
    return worldStamp_ == newest ? world_ : RebuildWorldMatrix(newest);
}

const glm::mat4& Transform::RebuildWorldMatrix(uint64_t& newest) const {
    // One walk up the chain: each parent is made current before its child.
    const Transform* p = parent();
    const glm::mat4* parentWorld = nullptr;
    uint64_t chain = stamp_;
    if (p != nullptr) {
        uint64_t up = 0;
        parentWorld = &p->RebuildWorldMatrix(up);
        chain = std::max(chain, up);
    }
    newest = chain;
    // The recursion reaches the root even when this cache is current; only the stale members are
    // recomputed.
    if (worldStamp_ == chain) return world_;
    if (parentWorld == nullptr) {
        Store(LocalMatrix(localPosition_, localRotation_, localScale_), world_);
    } else {
        // With the parent stamped 12 and this one still at 5, the local matrix is reused and only
        // the product is redone.
        if (localStamp_ != stamp_) {
            Store(LocalMatrix(localPosition_, localRotation_, localScale_), local_);
            localStamp_ = stamp_;
        }
        Store(Multiply(Load(*parentWorld), Load(local_)), world_);
    }
    worldStamp_ = chain;
    return world_;
}

const glm::quat& Transform::WorldRotation(uint64_t& newest) const {
    newest = NewestTurnUp();
    return rotationStamp_ == newest ? worldRotation_ : RebuildWorldRotation(newest);
}

const glm::quat& Transform::RebuildWorldRotation(uint64_t& newest) const {
    const Transform* p = parent();
    const glm::quat* parentRotation = nullptr;
    uint64_t chain = turnStamp_;
    if (p != nullptr) {
        uint64_t up = 0;
        parentRotation = &p->RebuildWorldRotation(up);
        chain = std::max(chain, up);
    }
    newest = chain;
    if (rotationStamp_ == chain) return worldRotation_;
    // Normalizing at each level keeps rounding errors from building up down a deep chain.
    worldRotation_ = parentRotation != nullptr ? glm::normalize(*parentRotation * localRotation_) : localRotation_;
    rotationStamp_ = chain;
    return worldRotation_;
}

glm::mat4 Transform::localToWorld() const {
    uint64_t newest = 0;
    return WorldMatrix(newest);
}

const glm::mat4& Transform::WorldInverse() const {
    uint64_t newest = 0;
    const glm::mat4& world = WorldMatrix(newest);
    if (inverseStamp_ != newest) {
        inverse_ = glm::inverse(world);
        inverseStamp_ = newest;
    }
    return inverse_;
}

glm::mat4 Transform::worldToLocal() const { return WorldInverse(); }

// Only the parent's matrix is needed, so reading the position of a moved object does not rebuild
// its own.
glm::vec3 Transform::position() const {
    Transform* p = parent();
    if (p == nullptr) return localPosition_;
    uint64_t newest = 0;
    return glm::vec3(p->WorldMatrix(newest) * glm::vec4(localPosition_, 1.0f));
}

glm::quat Transform::rotation() const {
    uint64_t newest = 0;
    return WorldRotation(newest);
}

// A plain per-axis product up the chain, uncached; rotations between the levels are not taken into
// account.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* p = parent();
    Write(localPosition_, p ? glm::vec3(p->WorldInverse() * glm::vec4(world, 1.0f)) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    Write(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // glm's normalize is v * (1 / length(v)), and an axis is its own
    // normalized self: the same bits, without the second root.
    const float length = glm::length(dir);
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (length < 1e-6f) return;
    dir = dir * (1.0f / length);
    glm::vec3 up = worldUp;
    const glm::vec3 unitUp = up == glm::vec3(0, 1, 0) ? up : glm::normalize(up);
    // An up vector almost parallel to the direction would make the cross product below vanish, as
    // when looking straight up; +Z stands in for it.
    if (std::fabs(glm::dot(dir, unitUp)) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Our forward is +Z, so build the basis directly rather than through glm's -Z convention.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    // Both inputs are unit length and perpendicular, so this needs no normalizing.
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 basis(right, realUp, dir);
    SetRotation(glm::quat_cast(basis));
}

// Local versions only rise, so under unchanged parents any write in the chain raises the sum.
uint64_t Transform::version() const {
    uint64_t sum = localVersion_;
    for (const GameObject* o = owner_->parent_; o != nullptr; o = o->parent_) sum += o->transform_.localVersion_;
    return sum;
}

}  // namespace rt
