/*
 * Builds each built-in resource once, on first use, and hands out references to function-local
 * statics. The resources are a unit cube centred on the origin, a 4 x 4 checkerboard for missing
 * textures, and a single white texel. The cube has 24 vertices, four per face, so each face
 * carries its own normal and UVs, plus 36 indices.
 */
#include "Graphics/DefaultResources.h"

namespace grm {
namespace {

struct Face {
    glm::vec3 normal;
    glm::vec3 corners[4]; // in (u, v) order (0, 0), (1, 0), (0, 1), (1, 1)
};

// Half the edge length, so the cube spans -0.5 to 0.5 on each axis.
constexpr float h = 0.5f;
const Face kFaces[6] = {
    {{0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}}},
    {{0, 1, 0}, {{-h, h, h}, {h, h, h}, {-h, h, -h}, {h, h, -h}}},
    {{0, 0, -1}, {{-h, h, -h}, {h, h, -h}, {-h, -h, -h}, {h, -h, -h}}},
    {{0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}}},
    {{1, 0, 0}, {{h, -h, h}, {h, -h, -h}, {h, h, h}, {h, h, -h}}},
    {{-1, 0, 0}, {{-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, {-h, h, h}}},
};
constexpr glm::vec2 kUV[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// The bottom face (the third) carries its texture turned by half a turn.
constexpr glm::vec2 kBottomUV[4] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};

std::array<Vertex, 24> BuildCubeVertices() {
    std::array<Vertex, 24> vertices{};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            // Vertex f * 4 + c is corner c of face f; only face 2 takes the turned UVs.
            vertices[f * 4 + c] = {kFaces[f].corners[c], f == 2 ? kBottomUV[c] : kUV[c], kFaces[f].normal};
        }
    }
    return vertices;
}

std::array<uint16_t, 36> BuildCubeIndices() {
    std::array<uint16_t, 36> indices{};
    // Two triangles per face over its corners in (u, v) order, sharing the 1-2 diagonal; face 1,
    // for example, gets indices 4, 5, 6, 6, 5, 7.
    constexpr uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    for (uint16_t f = 0; f < 6; ++f) {
        for (int i = 0; i < 6; ++i) indices[f * 6 + i] = static_cast<uint16_t>(f * 4 + pattern[i]);
    }
    return indices;
}

std::array<uint8_t, 64> BuildCheckerboard() {
    std::array<uint8_t, 64> pixels{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Texels where x + y is even are magenta and the rest black, so texel (0, 0) is
            // magenta.
            bool magenta = (x + y) % 2 == 0;
            // Four bytes per texel in rows of four texels, so texel (x = 1, y = 2) starts at byte
            // (2 * 4 + 1) * 4 = 36.
            uint8_t* texel = &pixels[(y * 4 + x) * 4];
            texel[0] = magenta ? 255 : 0; // B
            texel[1] = 0;                 // G
            texel[2] = magenta ? 255 : 0; // R
            texel[3] = 255;               // A
        }
    }
    return pixels;
}

} // namespace

const std::array<Vertex, 24>& CubeMeshVertices() {
    static const std::array<Vertex, 24> vertices = BuildCubeVertices();
    return vertices;
}

const std::array<uint16_t, 36>& CubeMeshIndices() {
    static const std::array<uint16_t, 36> indices = BuildCubeIndices();
    return indices;
}

const std::array<uint8_t, 64>& MissingTexturePixels() {
    static const std::array<uint8_t, 64> pixels = BuildCheckerboard();
    return pixels;
}

const std::array<uint8_t, 4>& WhiteTexturePixels() {
    static const std::array<uint8_t, 4> pixels{255, 255, 255, 255};
    return pixels;
}

} // namespace grm
