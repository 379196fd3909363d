/*
 * Software renderer for the preview pictures. Draw transforms each world triangle by the matrix
 * from SetCamera, clips it at the near plane, fans the result into triangles and rasterises them
 * into supersampled colour and depth buffers, lighting each pixel from the lights given to
 * SetLights. Resolve tone-maps and averages each pixel's samples into a gen::Image. Callers set
 * camera and lights and Clear before drawing; Draw calls add to the buffers until the next Clear.
 * GameView and GameProjection build the matrices the pictures use.
 */
#include "Raster.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace preview {

// Bilinear sampling with wrap-around; a texture with no texels reads as white.
glm::vec4 Texture::Sample(glm::vec2 uv) const
{
    if (width == 0 || height == 0) {
        return glm::vec4(1.0f);
    }
    // Texel centres sit half a texel in, so subtracting 0.5 makes u = (i + 0.5) / width land
    // exactly on texel i.
    const float x = uv.x * static_cast<float>(width) - 0.5f;
    const float y = uv.y * static_cast<float>(height) - 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    auto at = [&](int i, int j) {
        // Wraps negative and past-the-end indices into range, where a plain % would leave −1
        // negative.
        i = ((i % width) + width) % width;
        j = ((j % height) + height) % height;
        return texels[static_cast<size_t>(j) * width + i];
    };
    const int i = static_cast<int>(fx);
    const int j = static_cast<int>(fy);
    // Example: width 4 and u = 0 give x = −0.5, so i = −1 wraps to texel 3 and tx = 0.5, an even
    // blend of the last and first texels across the seam.
    const float tx = x - fx;
    const float ty = y - fy;
    return glm::mix(glm::mix(at(i, j), at(i + 1, j), tx), glm::mix(at(i, j + 1), at(i + 1, j + 1), tx), ty);
}

// Both buffers are supersample times the output size on each axis; depth starts at 1, the far end
// of the 0..1 range GameProjection produces.
Raster::Raster(int width, int height, int supersample)
    : m_width(width), m_height(height), m_ss(supersample), m_w(width * supersample), m_h(height * supersample),
      m_colour(static_cast<size_t>(m_w) * m_h), m_depth(static_cast<size_t>(m_w) * m_h, 1.0f)
{
}

void Raster::SetCamera(const glm::mat4& view, const glm::mat4& projection)
{
    // Kept as one matrix that Draw applies to world positions, so it must be set before drawing.
    m_viewProjection = projection * view;
}

void Raster::SetLights(std::vector<DirectionalLight> directional, std::vector<PointLight> points, std::vector<SpotLight> spots)
{
    m_directional = std::move(directional);
    m_points = std::move(points);
    m_spots = std::move(spots);
}

void Raster::Clear(glm::vec3 hdr)
{
    std::fill(m_colour.begin(), m_colour.end(), hdr);
    // Depth is reset with colour so earlier draws no longer hide new ones.
    std::fill(m_depth.begin(), m_depth.end(), 1.0f);
}

namespace {

// A triangle corner in clip space with what is interpolated across it.
struct ClipVertex {
    glm::vec4 clip;
    glm::vec3 world;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Blends every attribute by the same t, so a new corner's world position, normal and uv match its
// clip position.
ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    return {glm::mix(a.clip, b.clip, t), glm::mix(a.world, b.world, t), glm::mix(a.normal, b.normal, t), glm::mix(a.uv, b.uv, t)};
}

// Clips a polygon against the plane w = near (Sutherland-Hodgman).
std::vector<ClipVertex> ClipNear(const std::vector<ClipVertex>& in)
{
    // Keeping w above 0.05 keeps the divide by w in DrawClipped away from zero and negative
    // values.
    const float near = 0.05f;
    std::vector<ClipVertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % in.size()];
        const bool aIn = a.clip.w > near;
        const bool bIn = b.clip.w > near;
        if (aIn) out.push_back(a);
        // The crossing is where w reaches the threshold: a.w = −1 and b.w = 1 give t = 1.05 / 2 =
        // 0.525. One corner behind turns a triangle into a quad, two behind leave a smaller
        // triangle, all three leave nothing.
        if (aIn != bIn) out.push_back(Lerp(a, b, (near - a.clip.w) / (b.clip.w - a.clip.w)));
    }
    return out;
}

} // namespace

void Raster::Draw(const std::vector<Triangle>& triangles)
{
    for (const Triangle& source : triangles) {
        std::vector<ClipVertex> polygon;
        for (int k = 0; k < 3; ++k) {
            polygon.push_back({m_viewProjection * glm::vec4(source.position[k], 1.0f), source.position[k], source.normal[k], source.uv[k]});
        }
        polygon = ClipNear(polygon);
        // Fans from the first corner: n corners give n − 2 triangles, and an empty polygon gives
        // none.
        for (size_t f = 1; f + 1 < polygon.size(); ++f) {
            const ClipVertex* corner[3] = {&polygon[0], &polygon[f], &polygon[f + 1]};
            // Copying the source keeps its texture and colour; only the corners are replaced.
            Triangle tri = source;
            glm::vec4 clip[3];
            for (int k = 0; k < 3; ++k) {
                clip[k] = corner[k]->clip;
                tri.position[k] = corner[k]->world;
                tri.normal[k] = corner[k]->normal;
                tri.uv[k] = corner[k]->uv;
            }
            DrawClipped(tri, clip);
        }
    }
}

void Raster::DrawClipped(const Triangle& tri, const glm::vec4 (&clip)[3])
{
    glm::vec3 screen[3];
    float invW[3];
    for (int k = 0; k < 3; ++k) {
        invW[k] = 1.0f / clip[k].w;
        const glm::vec3 ndc = glm::vec3(clip[k]) * invW[k];
        // NDC −1..1 maps onto 0..buffer size, with y flipped because rows grow downward; z stays
        // in NDC for the depth test.
        screen[k] = glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(m_w),
                              (0.5f - ndc.y * 0.5f) * static_cast<float>(m_h), ndc.z);
    }
    // Screen y points down, so counter-clockwise triangles have negative area here.
    const float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                       (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
    // Positive area (back faces) and zero area (edge-on or degenerate) are skipped; the zero case
    // also keeps the division by area below defined.
    if (area >= 0.0f) {
        return;
    }
    // The pixel box around the triangle, clamped to the buffer so off-screen parts cost nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
    const int x1 = std::min(m_w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
    const int y1 = std::min(m_h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Coverage is tested at pixel centres.
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float b[3];
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& a = screen[(k + 1) % 3];
                const glm::vec3& c = screen[(k + 2) % 3];
                // Each weight is the signed edge function opposite corner k over the negative
                // area, so all three are non-negative exactly inside the triangle and sum to 1.
                b[k] = ((c.x - a.x) * (p.y - a.y) - (p.x - a.x) * (c.y - a.y)) / area;
            }
            if (b[0] < 0.0f || b[1] < 0.0f || b[2] < 0.0f) {
                continue;
            }
            // NDC depth is linear in screen space, so plain barycentric weights suffice here.
            const float z = b[0] * screen[0].z + b[1] * screen[1].z + b[2] * screen[2].z;
            const size_t index = static_cast<size_t>(y) * m_w + x;
            // Depth in front of the near plane is rejected, and only a strictly smaller depth
            // overwrites, so at equal depth the first triangle drawn stays.
            if (z < 0.0f || z >= m_depth[index]) {
                continue;
            }
            // Perspective-correct weights.
            float w[3];
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                // Dividing by w undoes the perspective so attributes interpolate as they would
                // across the world-space triangle.
                w[k] = b[k] * invW[k];
                sum += w[k];
            }
            glm::vec3 world(0.0f);
            glm::vec3 normal(0.0f);
            glm::vec2 uv(0.0f);
            for (int k = 0; k < 3; ++k) {
                world += tri.position[k] * (w[k] / sum);
                normal += tri.normal[k] * (w[k] / sum);
                uv += tri.uv[k] * (w[k] / sum);
            }
            const glm::vec3 n = glm::normalize(normal);
            // Texture colour times the triangle's colour; untextured triangles use the colour
            // alone.
            const glm::vec3 base = glm::vec3(tri.texture ? tri.texture->Sample(uv) : glm::vec4(1.0f)) * tri.colour;
            glm::vec3 light(0.0f);
            for (const DirectionalLight& d : m_directional) {
                // Direction points toward the light; there is no ambient term, so a pixel no light
                // reaches stays black.
                light += d.colour * std::max(glm::dot(n, d.direction), 0.0f);
            }
            for (const PointLight& pl : m_points) {
                const glm::vec3 l = pl.position - world;
                const float dist = glm::length(l);
                // Falloff is 1 / distance, not squared.
                light += pl.colour / dist * std::max(glm::dot(n, l / dist), 0.0f);
            }
            for (const SpotLight& sl : m_spots) {
                const glm::vec3 toLight = sl.position - world;
                const float dist = glm::length(toLight);
                const glm::vec3 l = toLight / dist;
                const float c = std::cos(glm::radians(sl.angleDegrees));
                // The cone weight runs from 0 at the edge angle to 1 halfway to the axis in
                // cosine, then is smoothstepped: for 45°, c ≈ 0.707 and full strength starts at
                // cosine ≈ 0.854, about 31° off the axis.
                const float t = std::clamp((glm::dot(sl.direction, -l) - c) / ((c + 1.0f) * 0.5f - c), 0.0f, 1.0f);
                light += sl.colour / dist * std::max(glm::dot(n, l), 0.0f) * (t * t * (3.0f - 2.0f * t));
            }
            m_depth[index] = z;
            // Stored colour is unbounded; tone mapping waits for Resolve.
            m_colour[index] = light * base;
        }
    }
}

gen::Image Raster::Resolve() const
{
    gen::Image out(m_width, m_height);
    const float samples = static_cast<float>(m_ss * m_ss);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            glm::vec3 sum(0.0f);
            for (int j = 0; j < m_ss; ++j) {
                for (int i = 0; i < m_ss; ++i) {
                    const glm::vec3 hdr = m_colour[static_cast<size_t>(y * m_ss + j) * m_w + (x * m_ss + i)];
                    // Each sample is tone-mapped by 1 − e^−x before averaging, so one very bright
                    // sample adds at most 1: hdr 1 gives 0.632. Negative values count as 0.
                    sum += glm::vec3(1.0f) - glm::exp(-glm::max(hdr, glm::vec3(0.0f)));
                }
            }
            // The average is raised to a fixed power below 1, which lifts mid-tones before
            // storing.
            const glm::vec3 c = glm::pow(sum / samples, glm::vec3(0.44776186f));
            out.Set(x, y, glm::vec4(c, 1.0f));
        }
    }
    return out;
}

glm::mat4 GameView(glm::vec3 focus, float pitchDegrees, float distance)
{
    const glm::mat4 r = glm::rotate(glm::mat4(1.0f), glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
    // Rotating +z about x by the pitch puts the eye below the focus on y and above it on z: pitch
    // 10 and distance 300 give eye = focus + (0, −52.1, 295.4).
    const glm::vec3 eye = focus + distance * glm::vec3(r * glm::vec4(0, 0, 1, 0));
    return glm::lookAtRH(eye, focus, glm::vec3(0, 1, 0));
}

glm::mat4 GameProjection(float fovDegrees, int width, int height)
{
    // Vertical field of view, right-handed, with depth 0 at distance 0.1 and 1 at 1000, the range
    // DrawClipped's depth test and the cleared depth of 1 assume.
    return glm::perspectiveFovRH_ZO(glm::radians(fovDegrees), static_cast<float>(width), static_cast<float>(height), 0.1f, 1000.0f);
}

} // namespace preview
