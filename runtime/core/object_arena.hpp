#pragma once
// Storage for one World's objects and components, which a level builds by the
// thousand and frees all at its end: blocks carved out of large chunks, freed
// ones kept on lists by size.
//
// Blocks are handed out through ArenaAllocator to std::allocate_shared, so a
// control block lives here too, and a weak reference may outlive the World.
// The arena therefore stays until its creator and every block it handed out
// have let go of it. One World is driven by one thread: nothing here locks.
//
// Under AddressSanitizer every block comes from operator new instead, so that
// a use after free is still caught.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace rt {

#if defined(__SANITIZE_ADDRESS__)
#define RT_OBJECT_ARENA_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_OBJECT_ARENA_PASSTHROUGH 1
#endif
#endif

class ObjectArena {
  public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestBlock = 1024;  // larger ones go to operator new
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    struct Releaser {
        void operator()(ObjectArena* arena) const { arena->Release(); }
    };
    using Handle = std::unique_ptr<ObjectArena, Releaser>;
    // The creator's hold on a new arena.
    static Handle Create() { return Handle(new ObjectArena()); }
    void Retain() { ++holders_; }
    void Release() {
        if (--holders_ == 0) delete this;
    }

    void* Allocate(std::size_t bytes) {
#ifndef RT_OBJECT_ARENA_PASSTHROUGH
        if (bytes <= kLargestBlock) {
            const std::size_t cls = ClassOf(bytes);
            if (FreeBlock* block = free_[cls]) {
                free_[cls] = block->next;
                return block;
            }
            const std::size_t size = (cls + 1) * kAlignment;
            if (static_cast<std::size_t>(chunkEnd_ - next_) < size) NewChunk();
            void* p = next_;
            next_ += size;
            return p;
        }
#endif
        // Aligned explicitly: operator new's own alignment is 8 on some platforms (wasm).
        return ::operator new (bytes, std::align_val_t{kAlignment});
    }
    void Deallocate(void* p, std::size_t bytes) {
#ifndef RT_OBJECT_ARENA_PASSTHROUGH
        if (bytes <= kLargestBlock) {
            const std::size_t cls = ClassOf(bytes);
            auto* block = ::new (p) FreeBlock{free_[cls]};
            free_[cls] = block;
            return;
        }
#endif
        static_cast<void>(bytes);
        // unsized: clang leaves sized deallocation off by default
        ::operator delete (p, std::align_val_t{kAlignment});
    }

    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

  private:
    ObjectArena() = default;
    ~ObjectArena() = default;

    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kLargestBlock / kAlignment;
    static std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kAlignment; }

    void NewChunk() {
        // What is left of the old chunk is too small for this block; it stays unused.
        void* raw = ::operator new (sizeof(Chunk), std::align_val_t{kAlignment});
        chunks_.emplace_back(::new (raw) Chunk);  // left uninitialised
        next_ = chunks_.back()->bytes;
        chunkEnd_ = next_ + kChunkBytes;
    }

    struct Chunk {
        alignas(kAlignment) std::byte bytes[kChunkBytes];
    };
    // Chunks are aligned explicitly too: plain new only promises the
    // platform's default alignment, and malloc may give less (8 on wasm).
    struct ChunkDeleter {
        void operator()(Chunk* chunk) const { ::operator delete (chunk, std::align_val_t{kAlignment}); }
    };
    std::size_t holders_ = 1;
    FreeBlock* free_[kClasses] = {};
    std::vector<std::unique_ptr<Chunk, ChunkDeleter>> chunks_;
    std::byte* next_ = nullptr;
    std::byte* chunkEnd_ = nullptr;
};

// For std::allocate_shared: each block it hands out holds the arena.
template <class T>
class ArenaAllocator {
  public:
    using value_type = T;
    static_assert(alignof(T) <= ObjectArena::kAlignment);

    explicit ArenaAllocator(ObjectArena& arena) : arena_(&arena) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.arena_) {}

    T* allocate(std::size_t n) {
        void* p = arena_->Allocate(n * sizeof(T));
        arena_->Retain();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        ObjectArena* arena = arena_;  // this allocator may live inside the block
        arena->Deallocate(p, n * sizeof(T));
        arena->Release();
    }

    template <class U>
    friend bool operator==(const ArenaAllocator& a, const ArenaAllocator<U>& b) {
        return a.arena_ == b.arena_;
    }

  private:
    template <class U>
    friend class ArenaAllocator;
    ObjectArena* arena_;
};

}  // namespace rt
