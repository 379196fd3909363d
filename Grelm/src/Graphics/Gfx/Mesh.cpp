#include "Graphics/Gfx/Mesh.h"

#include "Graphics/Gfx/GLCheck.h"

#include <cstddef>

namespace grm::gfx {

Mesh::Mesh(const Vertex* vertices, uint64_t vertexCount, const uint16_t* indices, uint32_t indexCount)
    : m_vertexArray(MakeVertexArray()), m_vertices(MakeBuffer()), m_indices(MakeBuffer()), m_vertexCount(vertexCount),
      m_indexCount(indexCount) {
    glBindVertexArray(m_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices, GL_STATIC_DRAW);
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, texcoord)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CheckGL("creating a mesh of " + std::to_string(vertexCount) + " vertices and " + std::to_string(indexCount) +
            " indices");
}

std::vector<Vertex> Mesh::ReadVertices() const {
    std::vector<Vertex> vertices(m_vertexCount);
    glBindBuffer(GL_COPY_READ_BUFFER, m_vertices.Get());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    CheckGL("reading vertices back");
    return vertices;
}

std::vector<uint16_t> Mesh::ReadIndices() const {
    std::vector<uint16_t> indices(m_indexCount);
    glBindBuffer(GL_COPY_READ_BUFFER, m_indices.Get());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    CheckGL("reading indices back");
    return indices;
}

} // namespace grm::gfx
