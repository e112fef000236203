/*
 * Declares the six axis freezes as named fields of a record; all six are bool, so a name paired
 * with the wrong member would still compile and freeze another axis.
 */
#include "runtime/physics/rigidbody_constraints.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

void RigidbodyConstraints::DeclareRecord(RecordDeclaration<RigidbodyConstraints>& d) {
    d.Field("freezePositionX", &RigidbodyConstraints::freezePositionX)
        .Field("freezePositionY", &RigidbodyConstraints::freezePositionY)
        .Field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
        .Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
        .Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
        .Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

}  // namespace rt
