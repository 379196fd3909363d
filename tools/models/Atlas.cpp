/*
 * Paints an atlas texture cell by cell and hands out texture coordinates for its cells, normalized
 * by the texture size.
 */
#include "Atlas.h"

namespace gen {

// Cell size is size / cells, rounded down: 256 and 8 give 32-texel cells. The image starts white.
Atlas::Atlas(int size, int cells) : m_size(size), m_cell(size / cells), m_image(size, size, glm::vec4(1.0f)) {}

void Atlas::Fill(int cx, int cy, const std::function<glm::vec4(float, float)>& shade, int w, int h)
{
    // Samples shade at texel centres across the whole w x h region: with 32-texel cells and w = 2,
    // x = 0 gives u = 0.5 / 64.
    const int pw = m_cell * w;
    const int ph = m_cell * h;
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pw);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(ph);
            m_image.Set(cx * m_cell + x, cy * m_cell + y, shade(u, v));
        }
    }
}

Paint Atlas::Rect(int cx, int cy, int w, int h) const
{
    return Part(cx, cy, {0.0f, 0.0f}, {1.0f, 1.0f}, w, h);
}

Paint Atlas::Part(int cx, int cy, glm::vec2 from, glm::vec2 to, int w, int h) const
{
    // Paints lie 1.5 texels inside the region's edges: in a 256 atlas with 32-texel cells, Rect of
    // cell (1, 0) runs from (33.5, 1.5) to (62.5, 30.5) texels, each divided by 256.
    const float inset = 1.5f;
    const float s = static_cast<float>(m_size);
    const glm::vec2 origin(static_cast<float>(cx * m_cell), static_cast<float>(cy * m_cell));
    const glm::vec2 extent(static_cast<float>(m_cell * w), static_cast<float>(m_cell * h));
    const glm::vec2 lo = origin + glm::vec2(inset) + from * (extent - 2.0f * inset);
    const glm::vec2 hi = origin + glm::vec2(inset) + to * (extent - 2.0f * inset);
    return Paint::Rect(lo / s, hi / s);
}

Paint Atlas::Solid(int cx, int cy) const
{
    const float s = static_cast<float>(m_size);
    // Centre of the single cell: with 32-texel cells, (5, 0) gives texel (176, 16).
    const glm::vec2 centre((static_cast<float>(cx) + 0.5f) * static_cast<float>(m_cell),
                           (static_cast<float>(cy) + 0.5f) * static_cast<float>(m_cell));
    return Paint::Solid(centre / s);
}

} // namespace gen
