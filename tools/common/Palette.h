#pragma once
// Colour picking for the game's renderer. The game multiplies albedo by its
// key light and maps the result through 1 - e^-x and a gamma of 0.4478, and
// reads textures as they are (no sRGB decoding). A colour chosen by eye
// would therefore come out pale and grey. InGameAlbedo inverts that chain:
// it returns the albedo that an upward-facing surface needs to appear as the
// given display colour under the lit levels' key light; faces turned away
// from the light come out darker, as shading should.
#include <glm/glm.hpp>

namespace gen {

// Display colour (0..1 per channel) -> albedo (0..1, clamped).
glm::vec3 InGameAlbedo(glm::vec3 display);

// Display colour from 0-255 bytes, as an RGBA albedo with alpha 1.
glm::vec4 Look(int r, int g, int b);

} // namespace gen
