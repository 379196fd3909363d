#pragma once
// GPU-facing data types shared by the render backend, the glTF loader and the
// render command list: the vertex format, resource descriptions, materials and
// the loaded Model tree.
//
// Models stay in glTF axes (y up); the backend converts to engine axes (z up)
// with a fixed matrix when it draws them.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace grm {

// Backend resource handles: slot-map keys (index in the low 16 bits, slot
// generation in the high 16 bits). 0 names the table's default resource.
using TextureHandle = uint32_t;
using MeshHandle = uint32_t;

// Deepest model node hierarchy: the glTF loader refuses deeper files, and the
// draw walk (recursive) cuts deeper trees built by hand.
inline constexpr int MaxModelNodeDepth = 64;

// The only vertex format: 32 bytes, tightly packed.
struct Vertex {
    glm::vec3 position;
    glm::vec2 texcoord;
    glm::vec3 normal;
};
static_assert(sizeof(Vertex) == 32, "Vertex must be 32 bytes");

enum TextureFormat : int32_t { TextureFormat_RGBA8 = 0, TextureFormat_BGRA8 = 1 };
enum TextureFlags : uint32_t { TextureFlags_GenerateMips = 1u };

// Input of CreateTexture: width x height texels of 4 bytes, rows packed.
struct TextureDesc {
    int32_t width = 0;
    int32_t height = 0;
    const void* pixels = nullptr;
    int32_t format = TextureFormat_RGBA8;
    uint32_t flags = 0;
};

// Input of CreateMesh: 16-bit indices into at most 65,536 vertices.
struct MeshDesc {
    uint64_t vertexCount = 0;
    const Vertex* vertices = nullptr;
    uint64_t indexCount = 0;
    const uint16_t* indices = nullptr;
};

// What a draw reads. color multiplies the draw command's tint;
// textureHandle 0 means "no texture" (the white texture is sampled).
struct Material {
    uint32_t unlit = 0;
    glm::vec3 color{0.0f};
    uint64_t textureHandle = 0;
};

struct ModelMesh;

struct ModelPrimitive {
    uint64_t meshHandle = 0;
    Material material;
};

struct ModelMesh {
    char name[64];
    uint64_t primitiveCount = 0;
    ModelPrimitive* primitives = nullptr;
};

struct ModelNode {
    char name[64]; // copied with truncation; not necessarily terminated
    ModelNode* parent = nullptr;
    uint64_t childCount = 0;
    ModelNode** children = nullptr;
    glm::mat4 localTransform{1.0f};
    ModelMesh* mesh = nullptr;
};

// A loaded model: the root nodes of its default scene. The model and
// everything it points to live in one block owned by the resource manager.
struct Model {
    uint64_t rootCount = 0;
    ModelNode** roots = nullptr;
};

} // namespace grm
