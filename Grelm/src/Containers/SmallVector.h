#pragma once
// SmallVector<T, N>: a growable array of trivially copyable values that keeps
// up to N of them inside the object and moves to one heap block beyond that.
// Reading a short list then costs no pointer chase (the physics grid's cells).
//
// Capacity never shrinks: clear() and pop_back() keep the storage, so a list
// that is emptied and refilled allocates nothing.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace grm {

template <class T, uint32_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && N > 0, "a small vector of plain values");

public:
    SmallVector() = default;
    SmallVector(const SmallVector& other) { Append(other); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) {
            clear();
            Append(other);
        }
        return *this;
    }
    SmallVector(SmallVector&& other) noexcept { *this = std::move(other); }
    SmallVector& operator=(SmallVector&& other) noexcept {
        if (this == &other) return *this;
        std::copy(other.m_inline, other.m_inline + N, m_inline);
        m_heap = std::move(other.m_heap);
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_size = 0;
        other.m_capacity = N;
        return *this;
    }

    uint32_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_heap ? m_heap.get() : m_inline; }
    const T* data() const { return m_heap ? m_heap.get() : m_inline; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](uint32_t i) { return data()[i]; }
    const T& operator[](uint32_t i) const { return data()[i]; }
    T& back() { return data()[m_size - 1]; }

    void push_back(const T& value) {
        if (m_size == m_capacity) Grow();
        data()[m_size++] = value;
    }
    void pop_back() { --m_size; }
    void clear() { m_size = 0; }

private:
    void Grow() {
        const uint32_t capacity = m_capacity * 2;
        auto heap = std::make_unique<T[]>(capacity);
        std::copy(begin(), end(), heap.get());
        m_heap = std::move(heap);
        m_capacity = capacity;
    }
    void Append(const SmallVector& other) {
        for (const T& value : other) push_back(value);
    }

    T m_inline[N]{};
    std::unique_ptr<T[]> m_heap;
    uint32_t m_size = 0;
    uint32_t m_capacity = N;
};

} // namespace grm
