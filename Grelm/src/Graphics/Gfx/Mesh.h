#pragma once
// gfx::Mesh: a vertex array with its vertex buffer (32-byte vertices:
// position, texture coordinate, normal at attribute locations 0, 1, 2) and
// its 16-bit index buffer, drawn as a triangle list. On ES, which has no
// polygon mode, it also keeps each triangle's three edges as a line list
// over the same vertices, for wireframe draws.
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
    // ES only: the vertex array of the edge lines and their index count (0 elsewhere).
    GLuint EdgeVertexArray() const { return m_edgeArray.Get(); }
    uint32_t EdgeIndexCount() const { return m_edgeCount; }

    // The uploaded data, read back from the GPU (tests and tools).
    std::vector<Vertex> ReadVertices() const;
    std::vector<uint16_t> ReadIndices() const;

private:
    GLObject<GLKind::VertexArray> m_vertexArray;
    GLObject<GLKind::Buffer> m_vertices;
    GLObject<GLKind::Buffer> m_indices;
    uint64_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    GLObject<GLKind::VertexArray> m_edgeArray;
    GLObject<GLKind::Buffer> m_edges;
    uint32_t m_edgeCount = 0;
};

} // namespace grm::gfx
