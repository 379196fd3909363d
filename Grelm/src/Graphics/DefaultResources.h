#pragma once
// The render backend's default resources as plain data: the unit cube every
// cube command and every unresolved mesh handle draws, the magenta and black
// checkerboard that stands in for a missing texture, and the white texel
// sampled by untextured materials.
#include "Graphics/Model.h"

#include <array>
#include <cstdint>

namespace grm {

// Unit cube centred on the origin (coordinates +-0.5): 6 faces of 4 vertices,
// 24 vertices and 36 indices, counter-clockwise seen from outside.
const std::array<Vertex, 24>& CubeMeshVertices();
const std::array<uint16_t, 36>& CubeMeshIndices();

// 4 x 4 BGRA texels, top row first: magenta (255, 0, 255, 255) and opaque
// black alternating, magenta at the top-left.
const std::array<uint8_t, 64>& MissingTexturePixels();
// One BGRA texel (255, 255, 255, 255).
const std::array<uint8_t, 4>& WhiteTexturePixels();

} // namespace grm
