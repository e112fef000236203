#include "runtime/core/routine_frame_pool.hpp"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HEXMARCH_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HEXMARCH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HEXMARCH_POISON(p, n) ((void)(p), (void)(n))
#define HEXMARCH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rt::detail {

namespace {

constexpr std::size_t kClasses = kRoutineFrameLargest / kRoutineFrameGranule;

std::size_t ClassOf(std::size_t size) { return (size + kRoutineFrameGranule - 1) / kRoutineFrameGranule - 1; }
std::size_t ClassBytes(std::size_t cls) { return (cls + 1) * kRoutineFrameGranule; }

// The free lists are kept apart from the frames, so that a cached frame can
// be poisoned whole under the address sanitizer: a routine resumed after its
// frame was freed is still caught.
struct FrameCache {
    std::array<std::vector<void*>, kClasses> free;

    ~FrameCache() {
        for (std::size_t cls = 0; cls < kClasses; ++cls) {
            for (void* frame : free[cls]) {
                HEXMARCH_UNPOISON(frame, ClassBytes(cls));
                ::operator delete(frame);
            }
        }
    }
};

// A plain pointer, valid until the thread's end: frames freed by destructors
// that run after the cache is gone (other thread-local or static objects)
// then go back to the heap directly.
thread_local FrameCache* t_cache = nullptr;
thread_local bool t_cacheGone = false;

struct CacheOwner {
    ~CacheOwner() {
        delete t_cache;
        t_cache = nullptr;
        t_cacheGone = true;
    }
};

FrameCache* Cache() {
    if (t_cache == nullptr && !t_cacheGone) {
        thread_local CacheOwner owner;
        t_cache = new FrameCache;
        for (auto& list : t_cache->free) list.reserve(kRoutineFramesKeptPerClass);
    }
    return t_cache;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    if (size == 0 || size > kRoutineFrameLargest) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    if (FrameCache* cache = Cache(); cache != nullptr && !cache->free[cls].empty()) {
        void* frame = cache->free[cls].back();
        cache->free[cls].pop_back();
        HEXMARCH_UNPOISON(frame, ClassBytes(cls));
        return frame;
    }
    return ::operator new(ClassBytes(cls));
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    if (frame == nullptr) return;
    if (size == 0 || size > kRoutineFrameLargest) {
        ::operator delete(frame);
        return;
    }
    const std::size_t cls = ClassOf(size);
    FrameCache* cache = t_cache != nullptr ? t_cache : (t_cacheGone ? nullptr : Cache());
    if (cache == nullptr || cache->free[cls].size() >= kRoutineFramesKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    HEXMARCH_POISON(frame, ClassBytes(cls));
    cache->free[cls].push_back(frame);  // within the reserved capacity: no allocation
}

std::size_t CachedRoutineFrames(std::size_t size) {
    if (size == 0 || size > kRoutineFrameLargest || t_cache == nullptr) return 0;
    return t_cache->free[ClassOf(size)].size();
}

}  // namespace rt::detail
