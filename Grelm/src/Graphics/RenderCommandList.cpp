/*
 * Implements the command list's storage. A caller's block is aligned to 16 bytes, and commands are
 * bump-allocated from it in multiples of 16. Lights go into fixed arrays with their own counts.
 * Reset only rewinds the cursor and the counts, so each frame reuses the same block. Validate
 * walks the commands by the size in each header.
 */
#include "Graphics/RenderCommandList.h"

#include "Core/Assert.h"
#include "Core/Log.h"

namespace grm {

alignas(16) uint8_t RenderCommandList::nullData[1024];

namespace {
// Rounds up to the next multiple of 16: for example 20 becomes 35 & ~15 = 32. A size that is
// already a multiple of 16 stays as it is.
uint32_t RoundUp16(uint32_t size) { return (size + 15u) & ~15u; }
} // namespace

void RenderCommandList::Initialize(size_t size, void* memory) {
    auto address = reinterpret_cast<uintptr_t>(memory);
    // An address ending in 0x8 moves up 8 bytes, so shiftAmount is 8 and the usable capacity is 8
    // bytes less than the block.
    uintptr_t aligned = (address + 15u) & ~static_cast<uintptr_t>(15u);
    size_t shiftAmount = aligned - address;
    GRM_ASSERT(size > shiftAmount, "size > shiftAmount");
    base = reinterpret_cast<uint8_t*>(aligned);
    capacity = static_cast<uint32_t>(size - shiftAmount);
    used = 0;
}

void* RenderCommandList::Allocate(uint32_t size, uint32_t* allocatedSize) {
    GRM_ASSERT(size <= sizeof(nullData), "size <= sizeof(nullData)");
    uint32_t rounded = RoundUp16(size);
    // The remaining room is compared, so used never passes capacity. A command that does not fit
    // is written into nullData, the one static area that every list shares.
    if (capacity - used < rounded) {
        nullData[0] = 0;
        return nullData;
    }
    void* result = base + used;
    used += rounded;
    *allocatedSize = rounded;
    return result;
}

void RenderCommandList::Reset() {
    used = 0;
    pointLightCount = 0;
    directionalLightCount = 0;
    spotLightCount = 0;
}

void RenderCommandList::AddPointLight(const PointLight& light) {
    if (pointLightCount >= MaxPointLights) {
        Log(LogWarning, "Exceeded maximum point lights!");
        return;
    }
    pointLights[pointLightCount++] = light;
}

void RenderCommandList::AddDirectionalLight(const DirectionalLight& light) {
    if (directionalLightCount >= MaxDirectionalLights) {
        Log(LogWarning, "Exceeded maximum directional lights!");
        return;
    }
    directionalLights[directionalLightCount++] = light;
}

void RenderCommandList::AddSpotLight(const SpotLight& light) {
    if (spotLightCount >= MaxSpotLights) {
        Log(LogWarning, "Exceeded maximum spot lights!");
        return;
    }
    spotLights[spotLightCount++] = light;
}

void RenderCommandList::Validate() const {
    uint32_t offset = 0;
    while (offset < used) {
        auto* command = reinterpret_cast<const RenderCommandHeader*>(base + offset);
        GRM_ASSERT(command->kind > RenderCommandKind_None && command->kind < RenderCommandKind_COUNT,
                   "command->kind > RenderCommandKind_None && command->kind < RenderCommandKind_COUNT");
        // Steps by each header's size, so the walk depends on every command having been given its
        // rounded size by Allocate.
        offset += command->size;
    }
}

} // namespace grm
