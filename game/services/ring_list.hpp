#pragma once
// A list kept in a ring of slots: taking from either end and adding at either
// end cost the same whatever the length, with no allocation while it does not
// grow. A pool of bullets moves its front object to the back at every shot;
// a vector would shift every other object each time, and a std::deque frees
// its front block and allocates a new back one every few shots.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <class T>
class RingList {
  public:
    template <class List, class Value>
    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(List* list, difference_type index) : list_(list), index_(index) {}
        operator Iterator<const RingList, const T>() const { return {list_, index_}; }  // NOLINT

        reference operator*() const { return (*list_)[static_cast<size_t>(index_)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { return ++index_, *this; }
        Iterator& operator--() { return --index_, *this; }
        Iterator operator++(int) { return {list_, index_++}; }
        Iterator operator--(int) { return {list_, index_--}; }
        Iterator& operator+=(difference_type n) { return index_ += n, *this; }
        Iterator& operator-=(difference_type n) { return index_ -= n, *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.index_ - b.index_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

      private:
        List* list_ = nullptr;
        difference_type index_ = 0;
    };
    using iterator = Iterator<RingList, T>;
    using const_iterator = Iterator<const RingList, const T>;

    RingList() = default;
    RingList(std::vector<T> items) : slots_(std::move(items)), count_(slots_.size()) {}  // NOLINT

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T& operator[](size_t i) { return slots_[Slot(i)]; }
    const T& operator[](size_t i) const { return slots_[Slot(i)]; }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count_ - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, static_cast<std::ptrdiff_t>(count_)}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(count_)}; }

    void push_back(T value) {
        if (count_ == slots_.size()) Grow();
        slots_[Slot(count_)] = std::move(value);
        ++count_;
    }
    void push_front(T value) {
        if (count_ == slots_.size()) Grow();
        head_ = (head_ == 0 ? slots_.size() : head_) - 1;
        slots_[head_] = std::move(value);
        ++count_;
    }
    // The slot left behind is emptied, so what it held is let go at once.
    void pop_back() {
        slots_[Slot(count_ - 1)] = T{};
        --count_;
    }
    void pop_front() {
        slots_[head_] = T{};
        if (++head_ == slots_.size()) head_ = 0;
        --count_;
    }

  private:
    // i never reaches the ring's size: one wrap at most, and no division (a
    // pool is read this way at every shot).
    size_t Slot(size_t i) const {
        const size_t at = head_ + i;
        return at < slots_.size() ? at : at - slots_.size();
    }
    void Grow() {
        std::vector<T> grown;
        grown.reserve(slots_.empty() ? 4 : slots_.size() * 2);
        for (size_t i = 0; i < count_; ++i) grown.push_back(std::move((*this)[i]));
        grown.resize(grown.capacity());
        slots_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> slots_;  // all of them in use or empty; `count_` from `head_` on, wrapping
    size_t head_ = 0;
    size_t count_ = 0;
};
