#pragma once
// Per-axis freezes of a Rigidbody, on world axes. A frozen position axis keeps
// its coordinate exactly; a frozen rotation axis gets no spin about it.
namespace rt {

template <class T>
class RecordDeclaration;

struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    bool freezesAllRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }
    bool operator==(const RigidbodyConstraints&) const = default;
    static void DeclareRecord(RecordDeclaration<RigidbodyConstraints>& d);
};

}  // namespace rt
