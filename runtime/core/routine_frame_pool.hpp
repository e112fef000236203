#pragma once
// Recycled memory for routine (coroutine) frames.
//
// A routine's frame is allocated by the call that makes it, before it is
// handed to any scheduler, so the cache cannot belong to a scheduler: it is
// one per thread. That needs no lock, and a frame freed on another thread than
// the one that made it simply joins that thread's cache. Frames are grouped in
// size classes of kRoutineFrameGranule bytes up to kRoutineFrameLargest; larger
// ones go straight to the global operator new. A thread's cache is given back
// when the thread ends.
#include <cstddef>

namespace rt::detail {

inline constexpr std::size_t kRoutineFrameGranule = 64;
inline constexpr std::size_t kRoutineFrameLargest = 2048;
inline constexpr std::size_t kRoutineFramesKeptPerClass = 64;

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

// Frames of this size class waiting in the calling thread's cache (for tests).
std::size_t CachedRoutineFrames(std::size_t size);

}  // namespace rt::detail
