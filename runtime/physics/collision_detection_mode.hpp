#pragma once
// How a Rigidbody finds what it hits.
//
// Discrete: contacts are found where the body stands at each step, so a small
// fast body can pass through a thin wall.
// Continuous: a dynamic body whose only solid collider is a sphere (a bullet)
// is moved by a sphere sweep along its path each step: it stops at, and
// reports, the first thing in its way, and reports the triggers it passes
// through. Such a body is not pushed by the solver and pushes nothing; it does
// not meet other swept bodies, and it does not rotate. Other shapes fall back
// to Discrete.
#include "runtime/schema/codec.hpp"

namespace rt {

enum class CollisionDetectionMode { Discrete, Continuous };

template <>
struct EnumNames<CollisionDetectionMode> {
    static constexpr const char* const names[] = {"Discrete", "Continuous"};
    static constexpr int count = 2;
};

}  // namespace rt
