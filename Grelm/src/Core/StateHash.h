#pragma once
// StateHash: a 64-bit FNV-1a hash of a run's state, built up field by field.
// Two runs with the same seed, input and dt give the same hash every frame;
// a replay compares it frame by frame. Floats are hashed by their bits, so
// -0 and 0 differ and any drift shows.
#include <glm/glm.hpp>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace grm {

class StateHash {
public:
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= kPrime;
        }
    }
    void Add(std::string_view text) {
        Add(static_cast<uint64_t>(text.size()));
        AddBytes(text.data(), text.size());
    }
    void Add(uint64_t value) { AddBytes(&value, sizeof(value)); }
    void Add(int32_t value) { AddBytes(&value, sizeof(value)); }
    void Add(uint32_t value) { AddBytes(&value, sizeof(value)); }
    void Add(float value) { AddBytes(&value, sizeof(value)); }
    void Add(glm::vec2 value) {
        Add(value.x);
        Add(value.y);
    }

    uint64_t Value() const { return m_value; }

private:
    static constexpr uint64_t kOffset = 14695981039346656037ull;
    static constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t m_value = kOffset;
};

} // namespace grm
