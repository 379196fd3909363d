/*
 * Implements ResourceTables on two slot tables, one for textures and one for meshes. Store puts an
 * entry into a fresh slot, and Resolve turns a raw 64-bit handle into a slot, falling back to a
 * default key when the handle points at slot 0. SetDefaults should be called after the default
 * entries have been added, because it copies their slots into slot 0.
 */
#include "Graphics/ResourceTables.h"

#include "Core/Log.h"

namespace grm {
namespace {

template <class Table, class Entry>
SlotKey Store(Table& table, std::shared_ptr<const Entry> entry, const char* fullMessage) {
    // A key of 0 from Add means the table has no free slot; the entry is then dropped and 0
    // returned.
    SlotKey key = table.Add();
    if (key == 0) {
        Log(LogError, fullMessage);
        return 0;
    }
    table[SlotKey_Index(key)] = std::move(entry);
    return key;
}

template <class Table>
uint16_t Resolve(const Table& table, uint64_t handle, SlotKey defaultKey) {
    // Handles wider than 32 bits cannot be a SlotKey and go straight to slot 0.
    if (handle > 0xFFFFFFFFu) return 0;
    auto key = static_cast<SlotKey>(handle);
    // An index-0 handle with the generation's top bit clear is taken to mean the default key. With
    // that bit set, it is passed on to the table unchanged.
    if (SlotKey_Index(key) == 0 && (SlotKey_Generation(key) & 0x8000u) == 0) key = defaultKey;
    return table.Resolve(key);
}

} // namespace

TextureHandle ResourceTables::AddTexture(std::shared_ptr<const TextureEntry> entry) {
    return Store(m_textures, std::move(entry), "Texture table is full");
}

MeshHandle ResourceTables::AddMesh(std::shared_ptr<const MeshEntry> entry) {
    return Store(m_meshes, std::move(entry), "Mesh table is full");
}

void ResourceTables::SetDefaults(TextureHandle missingTexture, TextureHandle whiteTexture, MeshHandle cubeMesh) {
    m_missingTexture = missingTexture;
    m_whiteTexture = whiteTexture;
    m_cubeMesh = cubeMesh;
    // This copies the shared_ptr, so slot 0 and the default's own slot share one entry. The white
    // texture is only recorded and is not placed in slot 0.
    m_textures[0] = m_textures[m_textures.Resolve(missingTexture)];
    m_meshes[0] = m_meshes[m_meshes.Resolve(cubeMesh)];
}

uint16_t ResourceTables::ResolveTexture(uint64_t handle) const { return Resolve(m_textures, handle, m_missingTexture); }

uint16_t ResourceTables::ResolveMesh(uint64_t handle) const { return Resolve(m_meshes, handle, m_cubeMesh); }

} // namespace grm
