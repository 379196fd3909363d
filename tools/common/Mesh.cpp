/*
 * Builds flat-shaded triangle meshes grouped into one primitive per material. Every shape method
 * ends in AddPolygon, directly or through AddTriangle and AddQuad; it applies the current
 * transform, drops repeated corners, takes one normal per polygon by Newell's method, appends
 * fresh vertices and fan-triangulates into the primitive that Current finds for the current
 * material. The material and transform are builder state that callers set before adding parts, and
 * Take then moves out the non-empty primitives sorted by material. Segment builds frames along a
 * line, and Triangulate clips ears for AddExtrusion.
 */
#include "Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

// w=1 treats p as a point, so the translation column applies.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Newell's method: robust normal of a planar polygon (zero when degenerate).
glm::vec3 PolygonNormal(std::span<const glm::vec3> points)
{
    // Its length is twice the polygon's area and it points by the right-hand rule:
    // (0,0,0),(1,0,0),(0,1,0) gives (0,0,1), length 1 for area 0.5.
    glm::vec3 n(0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Z component of the 2D cross product; positive when b turns counter-clockwise from a.
float Cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

// A linear search by material; the first polygon of a new material appends a primitive, so the
// returned reference is only used before the next call.
MeshPrimitive& MeshBuilder::Current()
{
    for (MeshPrimitive& p : m_primitives) {
        if (p.material == m_material) {
            return p;
        }
    }
    m_primitives.push_back(MeshPrimitive{m_material, {}, {}});
    return m_primitives.back();
}

void MeshBuilder::AddPolygon(std::span<const glm::vec3> localPoints, std::span<const glm::vec2> uvs)
{
    // Transform, drop repeated corners (cone tips), and keep the winding
    // counter-clockwise when the transform mirrors.
    std::vector<glm::vec3> points;
    // uvs is read at the same indices as localPoints, so it needs at least as many entries; a
    // dropped repeat keeps the earlier corner's uv.
    std::vector<glm::vec2> coords;
    for (size_t i = 0; i < localPoints.size(); ++i) {
        const glm::vec3 p = Apply(m_transform, localPoints[i]);
        if (!points.empty() && glm::distance(points.back(), p) < 1e-6f) {
            continue;
        }
        points.push_back(p);
        coords.push_back(uvs[i]);
    }
    // Also removes a last corner that repeats the first, as a closed loop of points would give.
    while (points.size() > 1 && glm::distance(points.front(), points.back()) < 1e-6f) {
        points.pop_back();
        coords.pop_back();
    }
    // Fewer than three distinct corners add nothing.
    if (points.size() < 3) {
        return;
    }
    // A mirroring transform (negative determinant of its linear part) turns the winding clockwise,
    // so reversing both arrays keeps the Newell normal facing outward.
    if (glm::determinant(glm::mat3(m_transform)) < 0.0f) {
        std::reverse(points.begin(), points.end());
        std::reverse(coords.begin(), coords.end());
    }
    const glm::vec3 n = PolygonNormal(points);
    const float length = glm::length(n);
    // Collinear corners give a near-zero normal; such polygons are skipped before any primitive is
    // touched.
    if (length < 1e-9f) {
        return;
    }
    const glm::vec3 normal = n / length;

    MeshPrimitive& prim = Current();
    // The check runs before any vertex is appended, so a throw leaves the primitive unchanged;
    // 65533 existing vertices plus a quad makes 65537 and throws.
    if (prim.vertices.size() + points.size() > 65535) {
        throw std::runtime_error("mesh primitive exceeds 16-bit indices");
    }
    const auto base = static_cast<uint16_t>(prim.vertices.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // All corners share one normal, which gives the faceted look.
        prim.vertices.push_back(MeshVertex{points[i], normal, coords[i]});
    }
    // Fan triangulation; skip slivers so no triangle is degenerate.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        // The cross product's length is twice the triangle's area; near-zero ones are left out,
        // but their vertices stay.
        const glm::vec3 area = glm::cross(points[i] - points[0], points[i + 1] - points[0]);
        if (glm::length(area) < 1e-9f) {
            continue;
        }
        prim.indices.push_back(base);
        prim.indices.push_back(static_cast<uint16_t>(base + i));
        prim.indices.push_back(static_cast<uint16_t>(base + i + 1));
    }
}

void MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc)
{
    const glm::vec3 p[3] = {a, b, c};
    const glm::vec2 t[3] = {ta, tb, tc};
    AddPolygon(p, t);
}

void MeshBuilder::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const Paint& paint)
{
    const glm::vec3 p[4] = {a, b, c, d};
    // Since v = 0 is the top row, t=1 puts a-b on the rectangle's bottom edge, so a quad given
    // from bottom-left counter-clockwise shows its paint upright.
    const glm::vec2 t[4] = {paint.At(0, 1), paint.At(1, 1), paint.At(1, 0), paint.At(0, 0)};
    AddPolygon(p, t);
}

void MeshBuilder::AddBox(glm::vec3 centre, glm::vec3 size, const BoxPaint& paint)
{
    const glm::vec3 h = size * 0.5f;
    // Same face order as BoxPaint::faces.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 n = normals[f];
        // The top face's up is -z (the model's back) and the bottom's is +z; the sides use +y.
        const glm::vec3 up = f == 2 ? glm::vec3(0, 0, -1) : f == 3 ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // For the +z face, cross((0,0,-1), (0,1,0)) = (1,0,0), so the four corners run
        // counter-clockwise seen from outside.
        const glm::vec3 right = glm::cross(-n, up);
        // Multiplying the unit axes by h picks one half-extent: n=(1,0,0) with h=(1,2,3) gives
        // (1,0,0).
        const glm::vec3 c = centre + n * h;
        const glm::vec3 r = right * h;
        const glm::vec3 u = up * h;
        AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, paint.faces[f]);
    }
}

void MeshBuilder::AddLathe(std::span<const glm::vec2> profile, int sides, const Paint& side, const Paint& caps,
                           float phase, glm::vec2 radiusScale)
{
    // i == sides gives the same angle as 0 plus a full turn, which closes the seam.
    auto ring = [&](float r, float y, int i) {
        // Angles run from +x toward -z, which is counter-clockwise seen from above.
        const float a = phase + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        return glm::vec3(std::cos(a) * r * radiusScale.x, y, -std::sin(a) * r * radiusScale.y);
    };
    const auto segments = static_cast<int>(profile.size()) - 1;
    for (int s = 0; s < segments; ++s) {
        const glm::vec2 lo = profile[s];
        const glm::vec2 hi = profile[s + 1];
        // t runs from 1 at the bottom point to 0 at the top, so the image's top row lands at the
        // top; two segments give 1, 0.5, 0.
        const float t0 = 1.0f - static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 1.0f - static_cast<float>(s + 1) / static_cast<float>(segments);
        for (int i = 0; i < sides; ++i) {
            const float u0 = static_cast<float>(i) / static_cast<float>(sides);
            const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
            // Seen from outside, i+1 lies to the right of i.
            const glm::vec3 p[4] = {ring(lo.x, lo.y, i), ring(lo.x, lo.y, i + 1), ring(hi.x, hi.y, i + 1),
                                    ring(hi.x, hi.y, i)};
            const glm::vec2 t[4] = {side.At(u0, t0), side.At(u1, t0), side.At(u1, t1), side.At(u0, t1)};
            // A zero-radius profile point repeats a corner, which AddPolygon drops, so a cone's
            // tip band becomes triangles.
            AddPolygon(p, t);
        }
    }
    auto cap = [&](glm::vec2 end, bool top) {
        // A zero radius is a point, so it gets no cap.
        if (end.x <= 0.0f) {
            return;
        }
        std::vector<glm::vec3> p;
        std::vector<glm::vec2> t;
        for (int k = 0; k < sides; ++k) {
            // The top walks 0..sides-1, counter-clockwise seen from above, so it faces +y; the
            // bottom walks sides down to 1 so it faces -y.
            const int i = top ? k : sides - k;
            const glm::vec3 q = ring(end.x, end.y, i);
            p.push_back(q);
            // q.x/(r*scale.x) and q.z/(r*scale.y) lie in [-1, 1], mapping the disc onto the whole
            // caps rectangle; q.x at its largest gives s = 1.
            t.push_back(caps.At(0.5f + 0.5f * q.x / (end.x * radiusScale.x), 0.5f + 0.5f * q.z / (end.x * radiusScale.y)));
        }
        AddPolygon(p, t);
    };
    // A closed profile (a ring) has no ends to cap.
    if (glm::distance(profile.front(), profile.back()) > 1e-6f) {
        // The first profile point is the bottom end and the last the top.
        cap(profile.front(), false);
        cap(profile.back(), true);
    }
}

void MeshBuilder::AddFrustum(int sides, float y0, float y1, float r0, float r1, const Paint& side, const Paint& caps,
                             float phase, glm::vec2 radiusScale)
{
    // An r1 of 0 makes a cone and equal radii a prism.
    const glm::vec2 profile[2] = {{r0, y0}, {r1, y1}};
    AddLathe(profile, sides, side, caps, phase, radiusScale);
}

void MeshBuilder::AddExtrusion(std::span<const glm::vec2> given, float z0, float z1, const Paint& face,
                               const Paint& rim)
{
    // Accept either winding: make the outline counter-clockwise.
    std::vector<glm::vec2> outline(given.begin(), given.end());
    // Twice the signed area by the shoelace sum: (0,0),(1,0),(1,1),(0,1) gives 2, positive for
    // counter-clockwise.
    float twiceArea = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        twiceArea += Cross2(outline[i], outline[(i + 1) % outline.size()]);
    }
    if (twiceArea < 0.0f) {
        std::reverse(outline.begin(), outline.end());
    }
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (const glm::vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The extent is floored so a zero-width or zero-height outline does not divide by zero.
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
    const std::vector<int> tris = Triangulate(outline);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        for (int side = 0; side < 2; ++side) {
            const float z = side == 0 ? z1 : z0;
            glm::vec3 p[3];
            glm::vec2 t[3];
            for (int k = 0; k < 3; ++k) {
                // The z1 face keeps the counter-clockwise order; the z0 face reads each triangle
                // backwards so it faces -z.
                const int idx = tris[i + (side == 0 ? k : 2 - k)];
                const glm::vec2 q = outline[idx];
                p[k] = glm::vec3(q, z);
                // Front face seen from +z: image right is -x.
                const float s = (q.x - lo.x) / extent.x;
                // On the z1 face s is mirrored, so the outline's largest x takes the rectangle's
                // left edge; the highest y gives t = 0, the top row.
                t[k] = face.At(side == 0 ? 1.0f - s : s, 1.0f - (q.y - lo.y) / extent.y);
            }
            AddPolygon(p, t);
        }
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[(i + 1) % outline.size()];
        // With the outline counter-clockwise these quads face outward, each edge getting the whole
        // rim rectangle.
        AddQuad(glm::vec3(a, z1), glm::vec3(a, z0), glm::vec3(b, z0), glm::vec3(b, z1), rim);
    }
}

void MeshBuilder::AddIcosphere(glm::vec3 centre, glm::vec3 radii, int level, const Paint& paint)
{
    // The golden ratio gives the 12 corners and 20 faces of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<glm::ivec3> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                 {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (glm::vec3& p : v) {
        p = glm::normalize(p);
    }
    for (int l = 0; l < level; ++l) {
        // Midpoints are cached per level, keyed by the sorted pair so edge a-b and b-a share one
        // new vertex.
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) {
                return it->second;
            }
            v.push_back(glm::normalize(v[a] + v[b]));
            const int idx = static_cast<int>(v.size()) - 1;
            mid[key] = idx;
            return idx;
        };
        std::vector<glm::ivec3> next;
        for (const glm::ivec3& tri : f) {
            const int a = middle(tri.x, tri.y);
            const int b = middle(tri.y, tri.z);
            const int c = middle(tri.z, tri.x);
            // Each triangle splits into four, so level 2 gives 20*16 = 320 triangles.
            next.insert(next.end(), {{tri.x, a, c}, {tri.y, b, a}, {tri.z, c, b}, {a, b, c}});
        }
        f = std::move(next);
    }
    for (const glm::ivec3& tri : f) {
        // radii scales per axis, giving an ellipsoid.
        const glm::vec3 a = centre + v[tri.x] * radii;
        const glm::vec3 b = centre + v[tri.y] * radii;
        const glm::vec3 c = centre + v[tri.z] * radii;
        // A straight projection along z from the unit direction; front and back halves sample the
        // same texels, and +y maps to the top row.
        auto uv = [&](glm::vec3 p) { return paint.At(0.5f + 0.5f * p.x, 0.5f - 0.5f * p.y); };
        AddTriangle(a, b, c, uv(v[tri.x]), uv(v[tri.y]), uv(v[tri.z]));
    }
}

// A primitive whose triangles were all slivers has vertices but no indices, and is dropped here.
std::vector<MeshPrimitive> MeshBuilder::Take()
{
    std::vector<MeshPrimitive> out;
    for (MeshPrimitive& p : m_primitives) {
        if (!p.indices.empty()) {
            out.push_back(std::move(p));
        }
    }
    std::sort(out.begin(), out.end(), [](const MeshPrimitive& a, const MeshPrimitive& b) { return a.material < b.material; });
    // The material and transform are kept for later parts.
    m_primitives.clear();
    return out;
}

glm::mat4 Segment(glm::vec3 a, glm::vec3 b, float roll)
{
    const glm::vec3 axis = glm::normalize(b - a);
    // Any vector not parallel to the axis gives the other two directions.
    const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 x = glm::normalize(glm::cross(helper, axis));
    // z = x cross axis makes the frame right-handed, so its determinant is positive and AddPolygon
    // keeps windings as given.
    glm::vec3 z = glm::cross(x, axis);
    if (roll != 0.0f) {
        // Turns x toward z by roll radians about the axis, then rebuilds z from it.
        const glm::vec3 xr = x * std::cos(roll) + z * std::sin(roll);
        z = glm::cross(xr, axis);
        x = xr;
    }
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(axis, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(a, 1.0f);
    return m;
}

std::vector<int> Triangulate(std::span<const glm::vec2> outline)
{
    // Ear clipping; a polygon it cannot finish (self-intersecting) throws.
    std::vector<int> remaining(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        remaining[i] = static_cast<int>(i);
    }
    std::vector<int> out;
    // Strict tests, so a vertex lying on an edge does not block an ear.
    auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return Cross2(b - a, p - a) > 0.0f && Cross2(c - b, p - b) > 0.0f && Cross2(a - c, p - c) > 0.0f;
    };
    size_t guard = 0;
    // Each pass removes at most one ear; a pass that finds none leaves the list unchanged until
    // the n*n guard runs out.
    while (remaining.size() > 3 && guard++ < outline.size() * outline.size()) {
        const size_t n = remaining.size();
        for (size_t i = 0; i < n; ++i) {
            const int ia = remaining[(i + n - 1) % n];
            const int ib = remaining[i];
            const int ic = remaining[(i + 1) % n];
            const glm::vec2 a = outline[ia];
            const glm::vec2 b = outline[ib];
            const glm::vec2 c = outline[ic];
            // For a counter-clockwise outline a convex corner turns left; collinear corners are
            // skipped as well.
            if (Cross2(b - a, c - b) <= 0.0f) {
                continue; // reflex corner
            }
            bool ear = true;
            for (int k : remaining) {
                if (k != ia && k != ib && k != ic && inside(outline[k], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (ear) {
                out.insert(out.end(), {ia, ib, ic});
                // Removes the ear's tip b and restarts the scan with the shorter list.
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // Fewer than three input points also end here, while exactly three skip the loop and become
    // one triangle.
    if (remaining.size() != 3) {
        throw std::runtime_error("outline cannot be triangulated");
    }
    // An n-point outline yields n-2 triangles.
    out.insert(out.end(), {remaining[0], remaining[1], remaining[2]});
    return out;
}

} // namespace gen
