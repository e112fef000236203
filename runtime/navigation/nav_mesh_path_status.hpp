#pragma once

namespace rt {

enum class NavMeshPathStatus {
    Complete,  // reaches the destination
    Partial,   // ends at the reachable point nearest to the destination
    Invalid,   // no surface under the start or near the destination
};

}  // namespace rt
