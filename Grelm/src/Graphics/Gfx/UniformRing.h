#pragma once
// gfx::UniformRing: per-frame uniform data in one GL buffer.
//
// During a frame the renderer writes each draw's blocks into CPU staging
// (Allocate returns aligned offsets), calls Upload once, and then binds each
// block by range (glBindBufferRange) as it draws. The buffer is orphaned and
// refilled every frame, so no draw waits for the GPU and no per-draw GL
// allocation happens.
#include "Graphics/Gfx/GLObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace grm::gfx {

class UniformRing {
public:
    // `alignment`: the device's uniform-buffer offset alignment in bytes.
    UniformRing(uint32_t alignment, const char* name);

    // Starts a frame: forgets the previous frame's data.
    void Reset() { m_used = 0; }
    // Room for `size` bytes at an aligned offset; returns that offset.
    uint32_t Allocate(uint32_t size);
    // Where the bytes at `offset` are staged (valid until the next Allocate).
    uint8_t* Data(uint32_t offset) { return m_staging.data() + offset; }
    // Copies everything allocated since Reset into the GL buffer.
    void Upload();
    // Binds `size` bytes at `offset` to a uniform-buffer binding point.
    void Bind(GLuint binding, uint32_t offset, uint32_t size) const {
        glBindBufferRange(GL_UNIFORM_BUFFER, binding, m_buffer.Get(), offset, size);
    }

private:
    GLObject<GLKind::Buffer> m_buffer;
    std::vector<uint8_t> m_staging;
    uint32_t m_alignment = 256;
    uint32_t m_used = 0;
    size_t m_capacity = 0;
};

} // namespace grm::gfx
