/*
 * Stages a frame's uniform blocks in a growing CPU vector and copies them into one GL uniform
 * buffer with a single upload per frame.
 */
#include "Graphics/Gfx/UniformRing.h"

#include "Graphics/Gfx/GLCheck.h"

namespace grm::gfx {

UniformRing::UniformRing(uint32_t alignment, const char* name) : m_buffer(MakeBuffer()), m_alignment(alignment) {
    m_staging.resize(64 * 1024);
    glBindBuffer(GL_UNIFORM_BUFFER, m_buffer.Get());
    Label(GL_BUFFER, m_buffer.Get(), name);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    CheckGL(std::string("creating the uniform buffer \"") + name + "\"");
}

uint32_t UniformRing::Allocate(uint32_t size) {
    // Rounds m_used up to the alignment: with an alignment of 256 and 300 bytes used, the next
    // block starts at 512.
    uint32_t offset = (m_used + m_alignment - 1) / m_alignment * m_alignment;
    m_used = offset + size;
    // When it grows, staging at least doubles, or jumps straight to m_used if that is larger.
    // Growing can move the storage, which is why earlier Data pointers go stale.
    if (m_used > m_staging.size()) m_staging.resize(m_staging.size() * 2 > m_used ? m_staging.size() * 2 : m_used);
    return offset;
}

void UniformRing::Upload() {
    if (m_used == 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, m_buffer.Get());
    // The GL buffer grows to the whole staging size, not just m_used, so later frames of similar
    // size fit without growing again.
    if (m_used > m_capacity) {
        m_capacity = m_staging.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
        CheckGL("growing a uniform buffer");
    } else {
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW); // orphan
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0, m_used, m_staging.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

} // namespace grm::gfx
