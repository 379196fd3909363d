#pragma once
// ResourceTables: the render backend's texture and mesh tables, two slot
// tables of 512 slots, and the rules that turn a handle into a table slot.
// Internal to the backend; other code uses RenderBackend.h.
//
// Slot 0 of each table holds the default (missing texture, unit cube), so a
// null, stale or foreign handle always draws something recognisable. The
// defaults also own regular slots (their handles are WhiteTexture(),
// MissingTexture(), CubeMesh()); slot 0 shares the same resource.
#include "Containers/SlotTable.h"
#include "Graphics/Model.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace grm {

namespace gfx {
class Texture;
class Mesh;
} // namespace gfx

// A created texture. Headless: texels hold level 0 as RGBA bytes, top row
// first. GL: gpu holds the texture object and texels stay empty.
struct TextureEntry {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t mipLevels = 1;
    std::vector<uint8_t> texels;
    std::shared_ptr<gfx::Texture> gpu;
};

// A created mesh. Headless: vertices and indices are the uploaded data. GL:
// gpu holds the buffers and only the counts are kept.
struct MeshEntry {
    uint64_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::shared_ptr<gfx::Mesh> gpu;
};

class ResourceTables {
public:
    static constexpr uint32_t SlotCount = 512;

    // Store an entry in a fresh slot and return its handle, or return the
    // null handle (the entry is dropped) when the table is full.
    TextureHandle AddTexture(std::shared_ptr<const TextureEntry> entry);
    MeshHandle AddMesh(std::shared_ptr<const MeshEntry> entry);

    // Records the default handles and puts their entries into slot 0.
    void SetDefaults(TextureHandle missingTexture, TextureHandle whiteTexture, MeshHandle cubeMesh);
    TextureHandle MissingTexture() const { return m_missingTexture; }
    TextureHandle WhiteTexture() const { return m_whiteTexture; }
    MeshHandle CubeMesh() const { return m_cubeMesh; }

    // Slot a handle draws from. A handle with slot index 0 and a generation
    // below 0x8000 stands for the default (missing texture, cube); otherwise
    // a handle is valid when its index is non-zero and below the slot count
    // and its generation matches the slot's; anything else (values beyond
    // 32 bits included) resolves to slot 0.
    uint16_t ResolveTexture(uint64_t handle) const;
    uint16_t ResolveMesh(uint64_t handle) const;

    const TextureEntry& TextureAt(uint16_t slot) const { return *m_textures[slot]; }
    const MeshEntry& MeshAt(uint16_t slot) const { return *m_meshes[slot]; }

private:
    SlotTable<std::shared_ptr<const TextureEntry>> m_textures{SlotCount};
    SlotTable<std::shared_ptr<const MeshEntry>> m_meshes{SlotCount};
    TextureHandle m_missingTexture = 0;
    TextureHandle m_whiteTexture = 0;
    MeshHandle m_cubeMesh = 0;
};

} // namespace grm
