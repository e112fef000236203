#pragma once
// A vector that keeps its first N elements inside itself, so short lists
// handed back by value (a pool's "the objects just spawned") cost no heap
// allocation. Past N it moves to one heap buffer, like std::vector.
//
//   rt::InlineVector<rt::Ref<rt::GameObject>, 4> spawned;
//   spawned.push_back(object.ref());   // inline: no allocation
//
// Iterators and references are invalidated by any growth, and by a move of
// the vector while it is inline.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace rt {

template <class T, std::size_t N>
class InlineVector {
    static_assert(N > 0, "an InlineVector needs room for at least one element");
    // Growth and moves relocate elements; a throwing move would leave them half-moved.
    static_assert(std::is_nothrow_move_constructible_v<T>);

  public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr size_type inline_capacity = N;

    InlineVector() noexcept {}
    InlineVector(std::initializer_list<T> values) {
        reserve(values.size());
        try {
            for (const T& v : values) push_back(v);
        } catch (...) {
            clear();
            FreeHeap();
            throw;
        }
    }
    InlineVector(const InlineVector& other) {
        reserve(other.size_);
        try {
            std::uninitialized_copy(other.begin(), other.end(), data_);
        } catch (...) {
            FreeHeap();  // the destructor does not run for an unfinished constructor
            throw;
        }
        size_ = other.size_;
    }
    InlineVector(InlineVector&& other) noexcept { TakeFrom(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this == &other) return *this;
        clear();
        reserve(other.size_);
        std::uninitialized_copy(other.begin(), other.end(), data_);
        size_ = other.size_;
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this == &other) return *this;
        clear();
        FreeHeap();
        TakeFrom(other);
        return *this;
    }
    ~InlineVector() {
        clear();
        FreeHeap();
    }

    size_type size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_type capacity() const noexcept { return capacity_; }
    // Whether the elements still live inside the vector (no heap buffer).
    bool isInline() const noexcept { return data_ == InlineData(); }

    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }

    T& operator[](size_type i) noexcept { return data_[i]; }
    const T& operator[](size_type i) const noexcept { return data_[i]; }
    T& at(size_type i) { return data_[CheckedIndex(i)]; }
    const T& at(size_type i) const { return data_[CheckedIndex(i)]; }
    T& front() noexcept { return data_[0]; }
    const T& front() const noexcept { return data_[0]; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

    void reserve(size_type wanted) {
        if (wanted > capacity_) Reallocate(wanted);
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) {
            // Built before the move, so an argument that refers into this vector stays valid.
            T made(std::forward<Args>(args)...);
            Reallocate(capacity_ * 2);
            T* slot = std::construct_at(data_ + size_, std::move(made));
            ++size_;
            return *slot;
        }
        T* slot = std::construct_at(data_ + size_, std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }
    void pop_back() noexcept {
        --size_;
        std::destroy_at(data_ + size_);
    }
    // Removes [first, last); the rest keep their order.
    iterator erase(const_iterator first, const_iterator last) {
        T* from = data_ + (first - data_);
        T* to = data_ + (last - data_);
        if (from != to) {
            T* kept = std::move(to, end(), from);
            std::destroy(kept, end());
            size_ -= static_cast<size_type>(to - from);
        }
        return from;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    // Puts `value` before `at`; the rest keep their order.
    iterator insert(const_iterator at, T value) {
        const auto index = static_cast<size_type>(at - data_);
        emplace_back(std::move(value));
        std::rotate(data_ + index, data_ + size_ - 1, data_ + size_);
        return data_ + index;
    }
    // Keeps the capacity, inline or on the heap.
    void clear() noexcept {
        std::destroy(data_, data_ + size_);
        size_ = 0;
    }

  private:
    size_type CheckedIndex(size_type i) const {
        if (i >= size_) throw std::out_of_range("InlineVector index out of range");
        return i;
    }
    T* InlineData() noexcept { return inline_; }
    const T* InlineData() const noexcept { return inline_; }

    void Reallocate(size_type capacity) {
        T* fresh = std::allocator<T>().allocate(capacity);
        std::uninitialized_move(data_, data_ + size_, fresh);
        std::destroy(data_, data_ + size_);
        FreeHeap();
        data_ = fresh;
        capacity_ = capacity;
    }
    void FreeHeap() noexcept {
        if (!isInline()) std::allocator<T>().deallocate(data_, capacity_);
        data_ = InlineData();
        capacity_ = N;
    }
    // Expects this vector empty and inline; leaves `other` empty and inline.
    void TakeFrom(InlineVector& other) noexcept {
        if (other.isInline()) {
            std::uninitialized_move(other.begin(), other.end(), data_);
            size_ = other.size_;
            other.clear();
            return;
        }
        data_ = std::exchange(other.data_, other.InlineData());
        capacity_ = std::exchange(other.capacity_, N);
        size_ = std::exchange(other.size_, 0);
    }

    union {
        T inline_[N];  // constructed element by element, up to size_
    };
    T* data_ = InlineData();
    size_type size_ = 0;
    size_type capacity_ = N;
};

// Like std::erase_if: removes the elements that match, keeping the order of
// the rest, and returns how many went.
template <class T, std::size_t N, class Pred>
std::size_t erase_if(InlineVector<T, N>& v, Pred pred) {
    T* kept = std::remove_if(v.begin(), v.end(), pred);
    const auto removed = static_cast<std::size_t>(v.end() - kept);
    v.erase(kept, v.end());
    return removed;
}

// Like std::erase: removes the elements equal to `value`, keeping the order
// of the rest, and returns how many went.
template <class T, std::size_t N, class U>
std::size_t erase(InlineVector<T, N>& v, const U& value) {
    return erase_if(v, [&value](const T& e) { return e == value; });
}

}  // namespace rt
