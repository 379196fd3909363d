#pragma once
// gfx::Mesh: a vertex array with its vertex buffer (32-byte vertices:
// position, texture coordinate, normal at attribute locations 0, 1, 2) and
// its 16-bit index buffer, drawn as a triangle list.
#include "Graphics/Gfx/GLObject.h"
#include "Graphics/Model.h"

#include <cstdint>
#include <vector>

namespace grm::gfx {

class Mesh {
public:
    // Uploads the data (copied before returning). Fatal on GL errors.
    Mesh(const Vertex* vertices, uint64_t vertexCount, const uint16_t* indices, uint32_t indexCount);

    GLuint VertexArray() const { return m_vertexArray.Get(); }
    uint32_t IndexCount() const { return m_indexCount; }

    // The uploaded data, read back from the GPU (tests and tools).
    std::vector<Vertex> ReadVertices() const;
    std::vector<uint16_t> ReadIndices() const;

private:
    GLObject<GLKind::VertexArray> m_vertexArray;
    GLObject<GLKind::Buffer> m_vertices;
    GLObject<GLKind::Buffer> m_indices;
    uint64_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
};

} // namespace grm::gfx
