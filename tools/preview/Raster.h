#pragma once
// A small software rasteriser for content previews. It lights surfaces with
// the same formula as the game's mesh shader (directional lights by
// N.L, point lights falling off with 1/d) and maps the result through the
// game's tone curve (1 - e^-x, then gamma 0.4478), so the pictures show the
// colours a player sees. No GPU, no window: it writes images.
#include "Image.h"

#include <glm/glm.hpp>

#include <vector>

namespace preview {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<glm::vec4> texels; // linear 0..1 as stored in the file

    // Bilinear sample with wrapping (the game's sampler repeats).
    glm::vec4 Sample(glm::vec2 uv) const;
};

struct DirectionalLight {
    glm::vec3 direction; // towards the light, normalised
    glm::vec3 colour;
};

struct PointLight {
    glm::vec3 position;
    glm::vec3 colour;
};

struct SpotLight {
    glm::vec3 position;
    glm::vec3 direction; // normalised
    float angleDegrees;
    glm::vec3 colour;
};

// One triangle in world space with per-vertex uv and normal.
struct Triangle {
    glm::vec3 position[3];
    glm::vec3 normal[3];
    glm::vec2 uv[3];
    glm::vec3 colour{1.0f};           // material colour x draw tint
    const Texture* texture = nullptr; // null: white
};

class Raster {
public:
    // A target of width x height output pixels, rendered with `supersample`
    // samples per axis and averaged (after tone mapping, like the game's resolve).
    Raster(int width, int height, int supersample = 2);

    void SetCamera(const glm::mat4& view, const glm::mat4& projection);
    void SetLights(std::vector<DirectionalLight> directional, std::vector<PointLight> points,
                   std::vector<SpotLight> spots = {});
    // Clears to an HDR colour (the game clears to (0.18, 0.545, 0.341)).
    void Clear(glm::vec3 hdr);
    // Draws counter-clockwise triangles, back faces culled, depth tested.
    void Draw(const std::vector<Triangle>& triangles);
    // Tone-mapped, gamma-corrected, downsampled result.
    gen::Image Resolve() const;

private:
    // Rasterises one triangle already clipped to w > 0 (clip-space corners given).
    void DrawClipped(const Triangle& tri, const glm::vec4 (&clip)[3]);

    int m_width;
    int m_height;
    int m_ss;
    int m_w;
    int m_h;
    glm::mat4 m_viewProjection{1.0f};
    std::vector<DirectionalLight> m_directional;
    std::vector<PointLight> m_points;
    std::vector<SpotLight> m_spots;
    std::vector<glm::vec3> m_colour;
    std::vector<float> m_depth;
};

// The game's camera: orbit of `distance` around `focus`, tilted `pitchDegrees`
// from straight above toward -y, +y up the screen, vertical field of view
// `fovDegrees`.
glm::mat4 GameView(glm::vec3 focus, float pitchDegrees, float distance);
glm::mat4 GameProjection(float fovDegrees, int width, int height);

} // namespace preview
