#pragma once
// RenderCommandList: the record of everything one frame draws.
//
// Game and engine code append plain-data commands and frame-global lights
// through the front end (Graphics/RenderFrontEnd.h); at the end of the frame
// the backend walks the list once in submission order. Nothing is drawn at
// submit time and nothing is sorted.
//
// Commands lie back to back in a bump-allocated buffer, each starting on a
// 16-byte boundary with an 8-byte RenderCommandHeader whose size byte is the
// distance to the next command. The light records are a GPU format: the
// backend uploads the arrays exactly as they lie here.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace grm {

struct Model;

struct PointLight {
    glm::vec4 positionWS; // w = 1
    glm::vec4 color;      // rgb colour x intensity, w = 1
};
struct DirectionalLight {
    glm::vec4 directionWS; // normalised direction towards the light, w = 0
    glm::vec4 color;       // w = 1
};
struct SpotLight {
    glm::vec4 positionWS;  // w = 1
    glm::vec4 directionWS; // normalised spot axis, w = 0
    glm::vec4 color;       // w = 1
    float angle;           // radians between the axis and the cone's edge
    float padding[3];
};
static_assert(sizeof(PointLight) == 32 && offsetof(PointLight, color) == 16);
static_assert(sizeof(DirectionalLight) == 32 && offsetof(DirectionalLight, color) == 16);
static_assert(sizeof(SpotLight) == 64 && offsetof(SpotLight, color) == 32 && offsetof(SpotLight, angle) == 48);

enum RenderCommandKind : uint8_t {
    RenderCommandKind_None = 0,
    RenderCommandKind_Line = 1,
    RenderCommandKind_Cube = 2,
    RenderCommandKind_Model = 3,
    RenderCommandKind_COUNT = 4,
};

// Render flags carried by every command.
enum RenderFlags : uint32_t {
    RenderFlags_Wireframe = 1u << 0,
    RenderFlags_Unlit = 1u << 1,
};

struct RenderCommandHeader {
    uint8_t kind;        // a RenderCommandKind
    uint8_t size;        // bytes to the next command: a multiple of 16
    uint16_t reserved;   // 0
    uint32_t renderFlags;
};
static_assert(sizeof(RenderCommandHeader) == 8);

struct RenderCommandLine {
    RenderCommandHeader header;
    glm::vec3 color;
    glm::vec3 from;
    glm::vec3 to;
};
struct RenderCommandCube {
    RenderCommandHeader header;
    glm::vec3 color;
    glm::mat4 transform; // object to world
};
struct RenderCommandModel {
    RenderCommandHeader header;
    glm::vec3 color;
    const Model* model; // owned by the resource manager
    glm::mat4 transform;
};

inline constexpr uint32_t MaxPointLights = 128;
inline constexpr uint32_t MaxDirectionalLights = 16;
inline constexpr uint32_t MaxSpotLights = 128;

struct RenderCommandList {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint8_t* base = nullptr;
    uint32_t pointLightCount = 0;
    PointLight pointLights[MaxPointLights];
    uint32_t directionalLightCount = 0;
    DirectionalLight directionalLights[MaxDirectionalLights];
    uint32_t spotLightCount = 0;
    SpotLight spotLights[MaxSpotLights];

    // Takes a caller-provided block, aligned up to 16 inside it; fatal
    // ("size > shiftAmount") when the block is too small to align.
    void Initialize(size_t size, void* memory);
    // Room for a command of `size` bytes (at most 1024, fatal otherwise),
    // rounded up to 16. When the buffer is full the scratch area nullData is
    // returned and allocatedSize is left untouched: the command is lost.
    void* Allocate(uint32_t size, uint32_t* allocatedSize);
    // Forgets the frame's commands and lights (stale light records stay).
    void Reset();
    // Copy a light into the next slot; a full array drops it with the
    // warning "Exceeded maximum point lights!" (directional, spot likewise).
    void AddPointLight(const PointLight& light);
    void AddDirectionalLight(const DirectionalLight& light);
    void AddSpotLight(const SpotLight& light);
    // Debug aid: asserts that every command's kind lies in 1 .. 3.
    void Validate() const;

    // The scratch area that receives commands that do not fit.
    static uint8_t nullData[1024];
};

} // namespace grm
