#include "Graphics/Gfx/Mesh.h"

#include "Graphics/Gfx/GLCheck.h"

#include <cstddef>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <webgl/webgl2.h> // glGetBufferSubData, WebGL 2's getBufferSubData
#endif

namespace grm::gfx {
namespace {

// A buffer holding a copy of `size` bytes, made at `target` and left bound
// there (WebGL fixes a buffer's kind at its first binding: index buffers
// are made at GL_ELEMENT_ARRAY_BUFFER while their vertex array is bound).
GLObject<GLKind::Buffer> UploadBuffer(GLenum target, const void* data, size_t size) {
    GLObject<GLKind::Buffer> buffer = MakeBuffer();
    glBindBuffer(target, buffer.Get());
    glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
    return buffer;
}

// The bound vertex array reads the 32-byte vertices of `vertices` at
// attribute locations 0, 1, 2.
void SetVertexAttributes(GLuint vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, texcoord)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
}

// `size` bytes of a buffer: glGetBufferSubData where it exists (desktop GL,
// WebGL 2), else (ES) through a read mapping.
void ReadBuffer(GLuint buffer, size_t size, void* out) {
    if (size == 0) return;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
#if GRM_GL_ES_ONLY
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), out);
#else
    if (UsingES()) {
        const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
        if (mapped) std::memcpy(out, mapped, size);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
    } else {
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), out);
    }
#endif
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
}

} // namespace

Mesh::Mesh(const Vertex* vertices, uint64_t vertexCount, const uint16_t* indices, uint32_t indexCount)
    : m_vertexArray(MakeVertexArray()), m_vertexCount(vertexCount), m_indexCount(indexCount) {
    m_vertices = UploadBuffer(GL_ARRAY_BUFFER, vertices, vertexCount * sizeof(Vertex));
    glBindVertexArray(m_vertexArray.Get());
    m_indices = UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, indexCount * sizeof(uint16_t));
    SetVertexAttributes(m_vertices.Get());
    if (UsingES()) {
        // Each triangle's edges a-b, b-c, c-a as a line list.
        std::vector<uint16_t> edges;
        edges.reserve(indexCount / 3 * 6);
        for (uint32_t i = 0; i + 2 < indexCount; i += 3) {
            const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            edges.insert(edges.end(), {a, b, b, c, c, a});
        }
        m_edgeCount = static_cast<uint32_t>(edges.size());
        m_edgeArray = MakeVertexArray();
        glBindVertexArray(m_edgeArray.Get());
        m_edges = UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, edges.data(), edges.size() * sizeof(uint16_t));
        SetVertexAttributes(m_vertices.Get());
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CheckGL("creating a mesh of " + std::to_string(vertexCount) + " vertices and " + std::to_string(indexCount) +
            " indices");
}

std::vector<Vertex> Mesh::ReadVertices() const {
    std::vector<Vertex> vertices(m_vertexCount);
    ReadBuffer(m_vertices.Get(), vertices.size() * sizeof(Vertex), vertices.data());
    CheckGL("reading vertices back");
    return vertices;
}

std::vector<uint16_t> Mesh::ReadIndices() const {
    std::vector<uint16_t> indices(m_indexCount);
    ReadBuffer(m_indices.Get(), indices.size() * sizeof(uint16_t), indices.data());
    CheckGL("reading indices back");
    return indices;
}

} // namespace grm::gfx
