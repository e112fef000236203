#pragma once
// A fixed ring of commands from one producer thread to one consumer thread.
// Neither side locks or allocates: the producer drops a command when the ring
// is full (a sound the player does not hear is better than a stalled frame).
#include <array>
#include <atomic>
#include <cstddef>

namespace rt {

template <class T, std::size_t Capacity>
class CommandQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity must be a power of two");

  public:
    // Producer side. False when the ring is full and the command was dropped.
    bool Push(const T& command) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
        slots_[head & (Capacity - 1)] = command;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when nothing is waiting.
    bool Pop(T& out) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = slots_[tail & (Capacity - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, Capacity> slots_{};
    // Apart, so the two threads do not share a cache line for their counters.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace rt
