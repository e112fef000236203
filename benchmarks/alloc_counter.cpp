#include "alloc_counter.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emmalloc.h>
#include <unistd.h>
#endif

// glibc's own allocator, exported under these names so that a program can
// replace malloc and still reach it (no dlsym, which itself allocates).
// Emscripten's exports the same names for malloc, calloc, realloc and free.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
#if defined(__EMSCRIPTEN__)
static void* __libc_memalign(std::size_t alignment, std::size_t size) {
    return emscripten_builtin_memalign(alignment, size);
}
static void* __libc_valloc(std::size_t size) {
    return emscripten_builtin_memalign(static_cast<std::size_t>(getpagesize()), size);
}
static void* __libc_pvalloc(std::size_t size) {
    const auto page = static_cast<std::size_t>(getpagesize());
    return emscripten_builtin_memalign(page, (size + page - 1) / page * page);
}
#else
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
#endif
}

namespace {

// Constant-initialised, so it is usable by the very first malloc of the
// process (the dynamic loader and libstdc++ allocate before main).
constinit std::atomic<std::uint64_t> g_allocations{0};

void Count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

template <class T>
T* Counted(T* p) {
    if (p != nullptr) Count();
    return p;
}

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The allocation loop the standard prescribes: retry through the new-handler,
// throw std::bad_alloc when there is none. malloc does the counting.
void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (size == 0) size = 1;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, align, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

template <class F>
void* NoThrow(F allocate) noexcept {
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace hm_bench {

std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void ReportAllocationsPerIteration(benchmark::State& state, std::uint64_t before, const char* name) {
    // Read first: inserting into the counter map allocates.
    const double allocations = static_cast<double>(AllocationCount() - before);
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters[name] = benchmark::Counter(allocations / iterations);
}

}  // namespace hm_bench

// The C allocator, replaced for the whole process (every library's malloc
// resolves to these), so Bullet's, Recast's and Detour's allocations and
// those of C code are counted alongside operator new.
extern "C" {

void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }

void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }

// A realloc that returns a block counts, moved or grown in place alike: it
// went to the allocator. realloc(p, 0) frees and is not counted.
void* realloc(void* p, std::size_t size) {
    void* q = __libc_realloc(p, size);
    if (q != nullptr && (p == nullptr || size != 0)) Count();
    return q;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

void free(void* p) { __libc_free(p); }

void* memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    if (!IsPowerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    Count();
    *out = p;
    return 0;
}

void* valloc(std::size_t size) { return Counted(__libc_valloc(size)); }

void* pvalloc(std::size_t size) { return Counted(__libc_pvalloc(size)); }

}  // extern "C"

// Every operator new goes through malloc or posix_memalign above and is
// counted there, once. Memory of both is released with free, so every delete
// form (aligned or not, sized or not) shares one body.

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([&] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([&] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([&] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([&] { return AllocateAligned(size, alignment); });
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
