#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace rt {

// A heap for libraries that allocate and free the same shapes of blocks over
// and over (a navigation tile built again every frame, a physics body that
// comes and goes with a pooled bullet). Freed blocks wait in free lists, one
// per power-of-two size class, and are handed out again, so steady use stops
// reaching malloc. Blocks above kLargestClass go to malloc and back to free.
// What the free lists hold is never returned to malloc before the allocator
// goes: it is bounded by the most that was in use at once in each class.
//
// Every block starts after a kAlignment-byte header (its class) in storage
// aligned to kAlignment, so blocks are aligned to kAlignment on every
// platform, whatever malloc's own alignment. One lock: usable from any thread.
class RecyclingAllocator {
  public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kSmallestClass = 16;
    static constexpr std::size_t kLargestClass = std::size_t{1} << 20;

    struct Stats {
        std::uint64_t requests = 0;  // Allocate calls that returned a block
        std::uint64_t fresh = 0;     // of those, the ones that went to malloc
    };

    RecyclingAllocator() = default;
    ~RecyclingAllocator();
    RecyclingAllocator(const RecyclingAllocator&) = delete;
    RecyclingAllocator& operator=(const RecyclingAllocator&) = delete;

    // nullptr when malloc fails. Size 0 gives a block of the smallest class.
    void* Allocate(std::size_t size);
    // p is nullptr or a block of this allocator not freed since.
    void Free(void* p);

    Stats stats() const;

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr int kClassCount = 17;  // 16 B .. 1 MiB
    static constexpr std::uint32_t kLarge = 0xFFFFFFFFu;

    mutable std::mutex mutex_;
    FreeBlock* free_[kClassCount] = {};
    Stats stats_;
};

}  // namespace rt
