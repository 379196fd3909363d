#pragma once
// A square texture divided into a grid of equal cells; each cell is painted
// by a function of its own (u, v) in [0, 1] and handed out as a Paint for
// mesh faces. Paints stay 1.5 texels inside their cell so bilinear
// filtering and the first mip levels do not bleed neighbouring cells in.
#include "Image.h"
#include "Mesh.h"
#include "Palette.h"

#include <functional>

namespace gen {

class Atlas {
public:
    // size x size texels, cells x cells grid.
    Atlas(int size, int cells);

    // Paints cell (cx, cy), spanning w x h cells, texel by texel.
    void Fill(int cx, int cy, const std::function<glm::vec4(float u, float v)>& shade, int w = 1, int h = 1);
    // The whole region as a rectangle paint.
    Paint Rect(int cx, int cy, int w = 1, int h = 1) const;
    // A sub-rectangle of the region, (u0, v0)-(u1, v1) in region units.
    Paint Part(int cx, int cy, glm::vec2 from, glm::vec2 to, int w = 1, int h = 1) const;
    // One texel at the region's centre: a solid colour.
    Paint Solid(int cx, int cy) const;

    const Image& Texture() const { return m_image; }

private:
    int m_size;
    int m_cell;
    Image m_image;
};

// The albedo that shows as this display colour (0-255) in the game.
inline glm::vec4 Rgb(int r, int g, int b) { return Look(r, g, b); }
// Scales the colour's rgb by k (keeps alpha).
inline glm::vec4 Shade(glm::vec4 c, float k) { return glm::vec4(glm::vec3(c) * k, c.a); }
inline glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return glm::mix(a, b, t); }

} // namespace gen
