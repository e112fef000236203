/*
 * Serves small requests from per-class free lists and falls back to the C heap when a list is
 * empty or the request is too large. The header written at allocation tells Free which list a
 * block belongs to, and stays intact while the block waits there. The mutex guards the lists and
 * counters, but heap calls run outside it.
 */
#include "runtime/platform/recycling_allocator.hpp"

#include <bit>
#include <cstdlib>
#include <new>

namespace rt {

namespace {

// The header in front of every block; padded to the block alignment so the
// block behind it keeps malloc's alignment.
struct alignas(RecyclingAllocator::kAlignment) Header {
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) == RecyclingAllocator::kAlignment);

Header* HeaderOf(void* p) { return static_cast<Header*>(p) - 1; }

// Aligned explicitly: malloc's own alignment is 8 on some platforms (wasm).
void* AllocateAligned(std::size_t bytes) {
    constexpr std::size_t a = RecyclingAllocator::kAlignment;
    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32.
    return std::aligned_alloc(a, (bytes + a - 1) / a * a);
}

}  // namespace

// Takes no lock, so no other thread may still be using the allocator. Blocks that callers still
// hold are not in the lists and are not released here.
RecyclingAllocator::~RecyclingAllocator() {
    for (FreeBlock*& head : free_) {
        while (head != nullptr) {
            FreeBlock* next = head->next;
            std::free(HeaderOf(head));
            head = next;
        }
    }
}

void* RecyclingAllocator::Allocate(std::size_t size) {
    if (size > kLargestClass) {
        // Leaves room for the header and the rounding up, so neither addition can wrap around to a
        // tiny size.
        if (size > SIZE_MAX - sizeof(Header) - kAlignment) return nullptr;
        void* raw = AllocateAligned(sizeof(Header) + size);
        if (raw == nullptr) return nullptr;
        auto* header = ::new (raw) Header{kLarge};
        std::lock_guard lock(mutex_);
        ++stats_.requests;
        ++stats_.fresh;
        return header + 1;
    }
    // For 100 bytes, classSize is 128 and sizeClass is 7 - 4 = 3; sizes 0 to 16 give class 0.
    const std::size_t classSize = std::bit_ceil(size < kSmallestClass ? kSmallestClass : size);
    const auto sizeClass =
        static_cast<std::uint32_t>(std::countr_zero(classSize) - std::countr_zero(kSmallestClass));
    {
        std::lock_guard lock(mutex_);
        if (FreeBlock* block = free_[sizeClass]) {
            free_[sizeClass] = block->next;
            ++stats_.requests;
            return block;
        }
    }
    void* raw = AllocateAligned(sizeof(Header) + classSize);
    if (raw == nullptr) return nullptr;
    auto* header = ::new (raw) Header{sizeClass};
    std::lock_guard lock(mutex_);
    ++stats_.requests;
    ++stats_.fresh;
    return header + 1;
}

void RecyclingAllocator::Free(void* p) {
    if (p == nullptr) return;
    Header* header = HeaderOf(p);
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    // The link overwrites the start of the caller's bytes, so the contents do not survive Free.
    // Even the smallest class has room for the pointer.
    auto* block = ::new (p) FreeBlock{nullptr};
    std::lock_guard lock(mutex_);
    block->next = free_[header->sizeClass];
    free_[header->sizeClass] = block;
}

RecyclingAllocator::Stats RecyclingAllocator::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

}  // namespace rt
