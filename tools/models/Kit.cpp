// Held weapons and pick-ups (drawn at scale 32: 1 unit = 32 world units,
// about two character heights), the potion and the artifact (scaled to
// their 16-unit box) and the projectile gems (scale 16).
//
// Held weapons are placed 16 world units in front of their owner and turned
// so that +z points along the aim (model angle 0) or -x does (model angle
// pi/2); their shapes run back toward the owner's hands from there.
#include "Atlas.h"
#include "Models.h"
#include "Random.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Paint kFlat = Paint::Solid({0.5f, 0.5f});

GltfMaterial Colour(const std::string& name, int r, int g, int b, float metallic = 0.0f, float roughness = 0.8f)
{
    return GltfMaterial{name, Look(r, g, b), -1, metallic, roughness};
}

// Tilts local +y by `angle` radians toward the horizontal direction `lean`.
glm::mat4 Lean(glm::vec3 lean, float angle)
{
    return glm::rotate(glm::mat4(1.0f), angle, glm::normalize(glm::cross(glm::vec3(0, 1, 0), lean)));
}

void Rod(MeshBuilder& mesh, glm::vec3 a, glm::vec3 b, float r0, float r1, int sides = 6)
{
    With(mesh, Segment(a, b), [&] { mesh.AddFrustum(sides, 0.0f, glm::distance(a, b), r0, r1, kFlat, kFlat); });
}

// A gem: an eight-sided bipyramid with a flat table, `length` along z.
void Gem(MeshBuilder& mesh, int pavilion, int crown, glm::vec3 centre, float width, float length, float height)
{
    const glm::vec2 low[] = {{0.0f, -height * 0.6f}, {0.5f, 0.0f}};
    const glm::vec2 high[] = {{0.5f, 0.0f}, {0.32f, height * 0.4f}, {0.0f, height * 0.4f}};
    With(mesh, glm::translate(glm::mat4(1.0f), centre), [&] {
        mesh.SetMaterial(pavilion);
        mesh.AddLathe(low, 8, kFlat, kFlat, kPi / 8.0f, {width, length});
        mesh.SetMaterial(crown);
        mesh.AddLathe(high, 8, kFlat, kFlat, kPi / 8.0f, {width, length});
    });
}

// Moves the primitives up or down so their lowest point touches y = 0:
// pick-ups lie on the ground, never in it.
std::vector<MeshPrimitive> OnGround(std::vector<MeshPrimitive> primitives)
{
    float lowest = 1e30f;
    for (const MeshPrimitive& p : primitives) {
        for (const MeshVertex& v : p.vertices) lowest = std::min(lowest, v.position.y);
    }
    for (MeshPrimitive& p : primitives) {
        for (MeshVertex& v : p.vertices) v.position.y -= lowest;
    }
    return primitives;
}

} // namespace

GltfDocument SingleMesh(const std::string& name, std::vector<GltfMaterial> materials, std::vector<MeshPrimitive> primitives)
{
    GltfDocument doc;
    doc.materials = std::move(materials);
    doc.meshes.push_back(GltfMesh{name, std::move(primitives)});
    doc.nodes.push_back(GltfNode{name, 0, {}, {1, 0, 0, 0}, {1, 1, 1}, {}});
    doc.sceneRoots = {0};
    return doc;
}

GltfDocument BuildStaff(int rarity)
{
    // Common: plain wood and a green orb; uncommon: dark wood, silver bands
    // and a blue gem in a crescent; rare: a gold shaft and a violet crystal
    // cluster. The common staff is held both ways (model angle 0 and pi/2),
    // so it leans halfway between +z and -x; the others lean along the axis
    // that points forward for the angle they are held at.
    enum { Shaft, Fitting, Stone, StoneLight };
    std::vector<GltfMaterial> materials;
    glm::vec3 lean;
    float length = 0.0f;
    if (rarity == 0) {
        materials = {Colour("wood", 150, 98, 54), Colour("wood_dark", 104, 66, 36), Colour("orb", 70, 226, 120),
                     Colour("orb_light", 190, 255, 200)};
        lean = glm::vec3(-1.0f, 0.0f, 1.0f);
        length = 0.62f;
    } else if (rarity == 1) {
        materials = {Colour("ebony", 78, 52, 40), Colour("silver", 214, 220, 232, 0.8f, 0.35f),
                     Colour("sapphire", 24, 84, 230), Colour("sapphire_light", 90, 160, 255)};
        lean = glm::vec3(-1.0f, 0.0f, 0.0f);
        length = 0.68f;
    } else {
        materials = {Colour("gold", 240, 184, 48, 0.9f, 0.3f), Colour("gold_dark", 180, 120, 30, 0.9f, 0.35f),
                     Colour("amethyst", 176, 64, 255), Colour("amethyst_light", 236, 180, 255)};
        lean = glm::vec3(0.0f, 0.0f, 1.0f);
        length = 0.72f;
    }

    MeshBuilder mesh;
    With(mesh, Lean(lean, 0.6f), [&] {
        const glm::vec3 top(0.0f, length, 0.0f);
        mesh.SetMaterial(Shaft);
        if (rarity == 2) {
            // A twisted shaft: short prisms turned a little against each other.
            const int pieces = 6;
            for (int i = 0; i < pieces; ++i) {
                const float y0 = length * 0.8f * static_cast<float>(i) / pieces;
                const float y1 = length * 0.8f * static_cast<float>(i + 1) / pieces;
                mesh.AddFrustum(4, y0, y1, 0.04f, 0.036f, kFlat, kFlat, static_cast<float>(i) * 0.4f);
            }
        } else {
            mesh.AddFrustum(6, 0.0f, length * 0.82f, 0.032f, 0.036f, kFlat, kFlat);
        }
        mesh.SetMaterial(Fitting);
        mesh.AddFrustum(6, 0.0f, 0.04f, 0.03f, 0.04f, kFlat, kFlat); // ferrule
        if (rarity == 0) {
            // Two carved prongs cradle the orb.
            for (float side : {-1.0f, 1.0f}) {
                Rod(mesh, {0.0f, length * 0.8f, 0.0f}, {side * 0.07f, length * 0.93f, 0.0f}, 0.03f, 0.024f, 5);
                Rod(mesh, {side * 0.07f, length * 0.93f, 0.0f}, {side * 0.04f, length + 0.04f, 0.0f}, 0.024f, 0.0f, 5);
            }
            mesh.SetMaterial(Stone);
            mesh.AddIcosphere(top + glm::vec3(0.0f, -0.01f, 0.0f), glm::vec3(0.075f), 1, kFlat);
            mesh.SetMaterial(StoneLight);
            mesh.AddIcosphere(top + glm::vec3(0.03f, 0.035f, 0.03f), glm::vec3(0.025f), 0, kFlat);
        } else if (rarity == 1) {
            for (float y : {0.2f, 0.42f}) {
                mesh.AddFrustum(6, length * y, length * y + 0.03f, 0.045f, 0.045f, kFlat, kFlat);
            }
            // Silver crescent around the gem.
            const glm::vec2 ring[] = {{0.06f, -0.01f}, {0.09f, -0.02f}, {0.1f, 0.0f}, {0.07f, 0.01f}, {0.06f, -0.01f}};
            With(mesh, glm::translate(glm::mat4(1.0f), top) * glm::rotate(glm::mat4(1.0f), kPi / 2.0f, glm::vec3(1, 0, 0)),
                 [&] { mesh.AddLathe(ring, 10, kFlat, kFlat); });
            mesh.AddFrustum(6, length * 0.8f, length * 0.9f, 0.045f, 0.06f, kFlat, kFlat);
            Gem(mesh, Stone, StoneLight, top, 0.17f, 0.17f, 0.24f);
        } else {
            mesh.AddFrustum(4, length * 0.78f, length * 0.86f, 0.05f, 0.08f, kFlat, kFlat, kPi / 4.0f);
            // Three crystals fanning out of the gold cup.
            const glm::vec3 base(0.0f, length * 0.86f, 0.0f);
            const glm::vec3 tips[] = {{0.0f, length + 0.12f, 0.0f}, {0.08f, length + 0.02f, 0.03f}, {-0.07f, length + 0.03f, -0.04f}};
            const float widths[] = {0.06f, 0.04f, 0.04f};
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 mid = glm::mix(base, tips[i], 0.35f);
                mesh.SetMaterial(Stone);
                Rod(mesh, base, mid, widths[i] * 0.5f, widths[i], 6);
                mesh.SetMaterial(StoneLight);
                Rod(mesh, mid, tips[i], widths[i], 0.0f, 6);
            }
        }
    });
    const char* names[] = {"staff_common", "staff_uncommon", "staff_rare"};
    return SingleMesh(names[rarity], materials, OnGround(mesh.Take()));
}

GltfDocument BuildAxe()
{
    // Held with model angle pi/2: -x points along the aim. The handle runs
    // from the knight's hands (+x) forward and slightly up; the two blades
    // lie flat, so from above the axe shows as a butterfly of steel.
    enum { Handle, Grip, Steel, Edge };
    std::vector<GltfMaterial> materials = {Colour("handle", 128, 84, 48), Colour("grip", 70, 44, 28),
                                           Colour("steel", 168, 176, 188, 0.85f, 0.4f),
                                           Colour("edge", 232, 238, 246, 0.9f, 0.25f)};
    const glm::vec3 rear(0.3f, 0.17f, 0.0f);
    const glm::vec3 front(-0.24f, 0.3f, 0.0f);
    const glm::vec3 along = glm::normalize(front - rear);
    // Frame: local y along the handle, local x sideways (+z), blades in local xy.
    glm::mat4 frame(1.0f);
    frame[0] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    frame[1] = glm::vec4(along, 0.0f);
    frame[2] = glm::vec4(glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), along), 0.0f);
    frame[3] = glm::vec4(rear, 1.0f);
    const float length = glm::distance(rear, front);

    MeshBuilder mesh;
    With(mesh, frame, [&] {
        mesh.SetMaterial(Handle);
        mesh.AddFrustum(6, 0.1f, length, 0.026f, 0.022f, kFlat, kFlat);
        mesh.SetMaterial(Grip);
        mesh.AddFrustum(6, 0.0f, 0.12f, 0.032f, 0.03f, kFlat, kFlat);
        mesh.SetMaterial(Steel);
        const float head = length - 0.08f;
        mesh.AddFrustum(6, head - 0.06f, head + 0.06f, 0.04f, 0.04f, kFlat, kFlat);
        for (float side : {-1.0f, 1.0f}) {
            // Fan-shaped blade, widening away from the handle.
            std::vector<glm::vec2> blade = {{0.03f, head - 0.05f}, {0.13f, head - 0.12f}, {0.19f, head - 0.14f},
                                            {0.21f, head}, {0.19f, head + 0.14f}, {0.13f, head + 0.12f},
                                            {0.03f, head + 0.05f}};
            if (side < 0.0f) {
                for (glm::vec2& p : blade) p.x = -p.x;
                std::reverse(blade.begin(), blade.end());
            }
            mesh.SetMaterial(Steel);
            mesh.AddExtrusion(blade, -0.012f, 0.012f, kFlat, kFlat);
            // A bright cutting edge along the outer rim.
            const glm::vec2 edge[] = {{side * 0.185f, head - 0.145f}, {side * 0.215f, head}, {side * 0.185f, head + 0.145f},
                                      {side * 0.2f, head}};
            std::vector<glm::vec2> e(std::begin(edge), std::end(edge));
            if (side < 0.0f) std::reverse(e.begin(), e.end());
            mesh.SetMaterial(Edge);
            mesh.AddExtrusion(e, -0.014f, 0.014f, kFlat, kFlat);
        }
        mesh.SetMaterial(Steel);
        mesh.AddFrustum(4, length, length + 0.05f, 0.03f, 0.0f, kFlat, kFlat, kPi / 4.0f); // spike
    });
    return SingleMesh("axeDouble_common", materials, mesh.Take());
}

GltfDocument BuildSpellBook()
{
    // An open tome floating at hand height, spine along +z (the aim), its
    // pages covered in runes around a glowing red sigil: the explosive book.
    Image pages(256, 128, glm::vec4(0.95f, 0.9f, 0.76f, 1.0f));
    Rng rng(77);
    for (int page = 0; page < 2; ++page) {
        const int x0 = page * 128;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const float aged = Fbm(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 24.0f, 78 + page, 3);
                const float edge = std::min({x, 127 - x, y, 127 - y}) < 5 ? 0.82f : 1.0f;
                pages.Set(x0 + x, y, glm::vec4(glm::vec3(0.97f, 0.91f, 0.76f) * (0.9f + 0.12f * aged) * edge, 1.0f));
            }
        }
        // Lines of rune "text".
        for (int line = 0; line < 9; ++line) {
            const int y = 14 + line * 12;
            if (y > 38 && y < 92) continue; // room for the sigil
            int x = x0 + 12;
            while (x < x0 + 114) {
                const int w = 3 + static_cast<int>(rng.Unit() * 8.0f);
                pages.FillRect(x, y, std::min(w, x0 + 116 - x), 3, glm::vec4(0.35f, 0.12f, 0.08f, 1.0f));
                x += w + 2 + static_cast<int>(rng.Unit() * 3.0f);
            }
        }
        // The sigil: a ring with a five-pointed star.
        const float cx = static_cast<float>(x0) + 64.0f;
        const float cy = 64.0f;
        for (int y = 36; y < 94; ++y) {
            for (int x = x0 + 34; x < x0 + 94; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                const float r = std::hypot(dx, dy);
                bool ink = std::abs(r - 25.0f) < 2.2f;
                for (int k = 0; k < 5 && !ink; ++k) {
                    const float a0 = -kPi / 2.0f + 2.0f * kPi * static_cast<float>(k) / 5.0f;
                    const float a1 = a0 + 2.0f * kPi * 2.0f / 5.0f;
                    const glm::vec2 p0(std::cos(a0) * 23.0f, std::sin(a0) * 23.0f);
                    const glm::vec2 p1(std::cos(a1) * 23.0f, std::sin(a1) * 23.0f);
                    const glm::vec2 d = p1 - p0;
                    const float t = std::clamp(glm::dot(glm::vec2(dx, dy) - p0, d) / glm::dot(d, d), 0.0f, 1.0f);
                    ink = glm::distance(glm::vec2(dx, dy), p0 + t * d) < 1.8f;
                }
                if (ink) {
                    pages.Set(x, y, glm::vec4(0.92f, 0.2f, 0.06f, 1.0f));
                }
            }
        }
        pages.FillDisc(cx, cy, 6.0f, glm::vec4(1.0f, 0.55f, 0.1f, 1.0f));
    }

    enum { Cover, Paper, Gold, PageEdge };
    GltfDocument doc;
    doc.materials = {Colour("cover", 150, 28, 36), GltfMaterial{"pages", glm::vec4(1.0f), 0, 0.0f, 0.9f},
                     Colour("gold", 240, 186, 60, 0.9f, 0.3f), Colour("page_edge", 236, 226, 196)};
    doc.images.push_back(GltfImage{"spellBook_pages", pages.EncodePng()});

    MeshBuilder mesh;
    const float height = 0.26f;
    const float halfWidth = 0.17f;
    const float depth = 0.24f;
    const float tilt = 0.2f; // each half rises toward its outer edge
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        const glm::mat4 half = glm::translate(glm::mat4(1.0f), {0.0f, height, 0.0f}) *
                               glm::rotate(glm::mat4(1.0f), s * tilt, glm::vec3(0, 0, 1));
        With(mesh, half, [&] {
            mesh.SetMaterial(Cover);
            mesh.AddBox({s * halfWidth * 0.5f, -0.012f, 0.0f}, {halfWidth + 0.012f, 0.014f, depth + 0.024f}, BoxPaint(kFlat));
            mesh.SetMaterial(PageEdge);
            mesh.AddBox({s * halfWidth * 0.5f, 0.012f, 0.0f}, {halfWidth, 0.034f, depth}, BoxPaint(kFlat));
            // The open page on top, textured; the left page is the image's left half.
            mesh.SetMaterial(Paper);
            const float x0 = 0.0f;
            const float x1 = s * halfWidth;
            const float y = 0.0295f;
            const Paint page = side == 0 ? Paint::Rect({0.0f, 0.0f}, {0.5f, 1.0f}) : Paint::Rect({0.5f, 0.0f}, {1.0f, 1.0f});
            // Read from behind (the holder's side): the image's top is +z and its right is -x.
            const float left = side == 0 ? x1 : x0;
            const float right = side == 0 ? x0 : x1;
            const glm::vec3 a(left, y, -depth * 0.5f);
            const glm::vec3 b(right, y, -depth * 0.5f);
            const glm::vec3 c(right, y, depth * 0.5f);
            const glm::vec3 d(left, y, depth * 0.5f);
            mesh.AddQuad(a, b, c, d, page);
            // Gold corner caps on the cover.
            mesh.SetMaterial(Gold);
            for (float z : {-1.0f, 1.0f}) {
                mesh.AddBox({s * (halfWidth - 0.01f), -0.012f, z * (depth * 0.5f - 0.005f)}, {0.05f, 0.02f, 0.04f}, BoxPaint(kFlat));
            }
        });
    }
    mesh.SetMaterial(Cover);
    mesh.AddFrustum(6, height - 0.03f, height + 0.0f, 0.02f, 0.02f, kFlat, kFlat);
    doc.meshes.push_back(GltfMesh{"spellBook", mesh.Take()});
    doc.nodes.push_back(GltfNode{"spellBook", 0, {}, {1, 0, 0, 0}, {1, 1, 1}, {}});
    doc.sceneRoots = {0};
    return doc;
}

GltfDocument BuildArrows()
{
    // A bundle of three arrows tied with a leather strap, lying on the
    // ground: the ammunition drop.
    enum { Shaft, Head, Feather, Strap };
    std::vector<GltfMaterial> materials = {Colour("shaft", 206, 160, 100), Colour("head", 196, 204, 216, 0.8f, 0.35f),
                                           Colour("fletching", 240, 60, 44), Colour("strap", 96, 58, 32)};
    MeshBuilder mesh;
    const float angles[] = {-0.12f, 0.0f, 0.12f};
    const float heights[] = {0.03f, 0.055f, 0.03f};
    for (int i = 0; i < 3; ++i) {
        const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), angles[i], glm::vec3(0, 1, 0));
        With(mesh, turn, [&] {
            const float y = heights[i];
            const glm::vec3 tail(0.3f, y, 0.0f);
            const glm::vec3 tip(-0.26f, y, 0.0f);
            mesh.SetMaterial(Shaft);
            Rod(mesh, tail, tip, 0.02f, 0.02f, 5);
            mesh.SetMaterial(Head);
            Rod(mesh, tip, tip + glm::vec3(-0.1f, 0.0f, 0.0f), 0.045f, 0.0f, 4);
            mesh.SetMaterial(Feather);
            for (int k = 0; k < 3; ++k) {
                const float roll = 2.0f * kPi * static_cast<float>(k) / 3.0f + kPi / 2.0f;
                const glm::mat4 vane = glm::translate(glm::mat4(1.0f), {0.0f, y, 0.0f}) *
                                       glm::rotate(glm::mat4(1.0f), roll, glm::vec3(1, 0, 0));
                With(mesh, vane, [&] {
                    const glm::vec2 outline[] = {{0.31f, 0.0f}, {0.17f, 0.0f}, {0.21f, 0.06f}, {0.32f, 0.07f}};
                    mesh.AddExtrusion(outline, -0.005f, 0.005f, kFlat, kFlat);
                });
            }
        });
    }
    mesh.SetMaterial(Strap);
    mesh.AddBox({0.02f, 0.045f, 0.0f}, {0.05f, 0.1f, 0.13f}, BoxPaint(kFlat));
    return SingleMesh("arrow", materials, OnGround(mesh.Take()));
}

GltfDocument BuildPotion()
{
    // A round flask of red potion with a cork, filling its 16-unit box.
    enum { Liquid, Shine, Glass, Cork };
    std::vector<GltfMaterial> materials = {Colour("potion", 226, 24, 40), Colour("potion_shine", 255, 140, 150),
                                           Colour("glass", 226, 236, 244, 0.0f, 0.1f), Colour("cork", 170, 118, 70)};
    MeshBuilder mesh;
    mesh.SetMaterial(Liquid);
    const glm::vec2 flask[] = {{0.2f, 0.0f}, {0.33f, 0.08f}, {0.38f, 0.24f}, {0.34f, 0.4f}, {0.22f, 0.52f}, {0.12f, 0.58f}};
    mesh.AddLathe(flask, 10, kFlat, kFlat);
    mesh.SetMaterial(Shine);
    mesh.AddIcosphere({0.16f, 0.36f, 0.2f}, {0.06f, 0.05f, 0.05f}, 0, kFlat);
    mesh.SetMaterial(Glass);
    const glm::vec2 neck[] = {{0.12f, 0.56f}, {0.1f, 0.62f}, {0.1f, 0.72f}, {0.14f, 0.75f}, {0.14f, 0.79f}};
    mesh.AddLathe(neck, 10, kFlat, kFlat);
    mesh.SetMaterial(Cork);
    mesh.AddFrustum(8, 0.79f, 0.9f, 0.1f, 0.12f, kFlat, kFlat);
    return SingleMesh("potionLarge_red", materials, mesh.Take());
}

GltfDocument BuildArtifact()
{
    // The level's goal: a bright crystal hovering in a gold ring above an
    // octagonal stone plinth, with small shards circling it.
    enum { Stone, Gold, Crystal, CrystalLight };
    std::vector<GltfMaterial> materials = {Colour("stone", 112, 108, 124), Colour("gold", 252, 200, 64, 0.9f, 0.3f),
                                           Colour("crystal", 20, 178, 200), Colour("crystal_light", 90, 250, 236)};
    MeshBuilder mesh;
    mesh.SetMaterial(Stone);
    const glm::vec2 plinth[] = {{0.48f, 0.0f}, {0.48f, 0.08f}, {0.4f, 0.14f}, {0.36f, 0.2f}};
    mesh.AddLathe(plinth, 8, kFlat, kFlat, kPi / 8.0f);
    mesh.SetMaterial(Gold);
    mesh.AddFrustum(8, 0.2f, 0.24f, 0.37f, 0.3f, kFlat, kFlat, kPi / 8.0f);
    const glm::vec2 ring[] = {{0.33f, 0.52f}, {0.39f, 0.53f}, {0.39f, 0.56f}, {0.33f, 0.57f}, {0.33f, 0.52f}};
    mesh.AddLathe(ring, 12, kFlat, kFlat);
    // Crystal: long double point, upper half the lighter facet colour.
    const glm::vec2 low[] = {{0.0f, 0.28f}, {0.25f, 0.56f}};
    const glm::vec2 high[] = {{0.25f, 0.56f}, {0.0f, 1.0f}};
    mesh.SetMaterial(Crystal);
    mesh.AddLathe(low, 6, kFlat, kFlat);
    mesh.SetMaterial(CrystalLight);
    mesh.AddLathe(high, 6, kFlat, kFlat);
    mesh.SetMaterial(Crystal);
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(k);
        const glm::vec3 c(std::cos(a) * 0.34f, 0.7f + 0.06f * static_cast<float>(k % 2), -std::sin(a) * 0.34f);
        mesh.AddIcosphere(c, {0.05f, 0.08f, 0.05f}, 0, kFlat);
    }
    return SingleMesh("artifact", materials, mesh.Take());
}

GltfDocument BuildGem(glm::vec3 colour, const std::string& name)
{
    // Bullets turn about the vertical axis as they fly; the gem is longer
    // than wide so the spin shows from above, and sits low so its own
    // light (8 units up) shines on its crown.
    const glm::vec3 light = glm::mix(colour, glm::vec3(1.0f), 0.55f);
    std::vector<GltfMaterial> materials = {
        GltfMaterial{name, glm::vec4(colour, 1.0f), -1, 0.0f, 0.2f},
        GltfMaterial{name + "_crown", glm::vec4(light, 1.0f), -1, 0.0f, 0.2f}};
    MeshBuilder mesh;
    Gem(mesh, 0, 1, {0.0f, 0.24f, 0.0f}, 0.34f, 0.6f, 0.36f);
    return SingleMesh(name, materials, mesh.Take());
}

} // namespace gen
