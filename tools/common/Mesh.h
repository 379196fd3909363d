#pragma once
// MeshBuilder: builds flat-shaded low-poly triangle meshes out of simple
// parts (boxes, lathed profiles, extruded outlines, spheres), in glTF axes
// (y up, the model's front faces +z). Every face gets its own vertices and
// normal, which gives the faceted look; texture coordinates come from a
// Paint: a rectangle of the texture (or a single texel for a solid colour).
#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace gen {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// The triangles of one material.
struct MeshPrimitive {
    int material = 0;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// A rectangle of texture space (v = 0 is the image's top row). A zero-size
// rectangle makes every vertex sample one texel: a solid colour.
struct Paint {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    static Paint Solid(glm::vec2 uv) { return {uv, uv}; }
    static Paint Rect(glm::vec2 min, glm::vec2 max) { return {min, max}; }
    glm::vec2 At(float s, float t) const { return {min.x + (max.x - min.x) * s, min.y + (max.y - min.y) * t}; }
};

// One paint per box face, in the order +x, -x, +y, -y, +z, -z.
struct BoxPaint {
    Paint faces[6];
    BoxPaint() = default;
    BoxPaint(Paint all) { for (Paint& p : faces) p = all; }
    BoxPaint& Front(Paint p) { faces[4] = p; return *this; }
    BoxPaint& Back(Paint p) { faces[5] = p; return *this; }
    BoxPaint& Top(Paint p) { faces[2] = p; return *this; }
    BoxPaint& Bottom(Paint p) { faces[3] = p; return *this; }
    BoxPaint& Sides(Paint p) { faces[0] = p; faces[1] = p; return *this; }
};

class MeshBuilder {
public:
    // Material (primitive) that the following parts go into.
    void SetMaterial(int material) { m_material = material; }
    // Local-to-model transform applied to the following parts (mirroring allowed).
    void SetTransform(const glm::mat4& transform) { m_transform = transform; }
    const glm::mat4& Transform() const { return m_transform; }

    // A flat convex polygon, points counter-clockwise seen from the side it faces.
    void AddPolygon(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc);
    // Quad a-b-c-d counter-clockwise seen from the side it faces.
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const Paint& paint);

    // Box centred at `centre` with edge lengths `size`; each face shows its
    // paint upright as seen from outside (top face: the model's back is up).
    void AddBox(glm::vec3 centre, glm::vec3 size, const BoxPaint& paint);

    // Surface of revolution around the y axis: profile points (radius, y)
    // from bottom to top, `sides` segments starting at angle `phase`
    // (radians, from +x toward -z). radiusScale stretches the x and z radii.
    // Ends with a radius above zero are closed with flat caps, unless the
    // profile is a closed loop (counter-clockwise in the radius-y plane).
    void AddLathe(std::span<const glm::vec2> profile, int sides, const Paint& side, const Paint& caps,
                  float phase = 0.0f, glm::vec2 radiusScale = glm::vec2(1.0f));
    // Prism or frustum: a lathe of two profile points.
    void AddFrustum(int sides, float y0, float y1, float r0, float r1, const Paint& side, const Paint& caps,
                    float phase = 0.0f, glm::vec2 radiusScale = glm::vec2(1.0f));

    // Outline in the xy plane (either winding, may be concave), extruded
    // from z0 to z1. The front (+z) and back faces take `face`, the rim `rim`.
    void AddExtrusion(std::span<const glm::vec2> outline, float z0, float z1, const Paint& face, const Paint& rim);

    // Flat-shaded sphere from an icosahedron subdivided `level` times.
    void AddIcosphere(glm::vec3 centre, glm::vec3 radii, int level, const Paint& paint);

    // The primitives built so far, ordered by material; empty ones dropped.
    std::vector<MeshPrimitive> Take();

private:
    MeshPrimitive& Current();

    int m_material = 0;
    glm::mat4 m_transform{1.0f};
    std::vector<MeshPrimitive> m_primitives;
};

// Runs `build` with every part it adds turned/moved by `transform`.
template <typename F>
void With(MeshBuilder& mesh, const glm::mat4& transform, F&& build)
{
    const glm::mat4 saved = mesh.Transform();
    mesh.SetTransform(saved * transform);
    build();
    mesh.SetTransform(saved);
}

// Transform whose local +y axis runs from `a` to `b` (length kept: local
// y in [0, |b - a|] spans the segment); `roll` turns it about that axis.
glm::mat4 Segment(glm::vec3 a, glm::vec3 b, float roll = 0.0f);

// Triangulates a simple polygon (counter-clockwise) by ear clipping; returns
// index triples into `outline`. Throws std::runtime_error when it cannot.
std::vector<int> Triangulate(std::span<const glm::vec2> outline);

} // namespace gen
