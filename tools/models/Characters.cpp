// The three characters: the player's mage, the knights and the barbarians.
// All three share a chunky body plan (legs, torso, arms, a large head) so
// they read as one cast, and differ where the camera looks: from almost
// straight above the mage is a blue disc of hat brim with a bent tip, the
// knight a steel square with a red crest running along its facing, the
// barbarian a fur ring with two ivory horns sticking out sideways.
//
// Each character is one texture (a 256 x 256 atlas of 32-texel cells) and
// two mesh nodes under a root: the body, and the head placed at the neck.
#include "Atlas.h"
#include "Models.h"
#include "Random.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Lathe phase that centres the first of eight sides on the front (+z).
constexpr float kFrontFace8 = 1.5f * kPi - kPi / 8.0f;

// Cloth: the base colour with soft noise and vertical folds.
glm::vec4 Cloth(glm::vec4 base, float u, float v, uint32_t seed, float folds = 8.0f)
{
    const float n = Fbm(u * 6.0f, v * 6.0f, seed, 3, 6, 6);
    const float fold = 0.5f + 0.5f * std::sin(u * folds * 2.0f * kPi);
    return Shade(base, 0.86f + 0.18f * n + 0.08f * fold);
}

// Brushed metal: fine horizontal streaks and a highlight toward the top.
glm::vec4 Metal(glm::vec4 base, float u, float v, uint32_t seed)
{
    const float streak = Fbm(u * 2.0f, v * 24.0f, seed, 2, 2, 24);
    return Shade(base, 0.88f + 0.16f * streak + 0.1f * (1.0f - v));
}

// Fur: long noisy streaks running downward.
glm::vec4 Fur(glm::vec4 base, float u, float v, uint32_t seed)
{
    const float n = Fbm(u * 16.0f, v * 3.0f, seed, 3, 16, 3);
    return Shade(base, 0.7f + 0.5f * n);
}

glm::vec4 Skin(glm::vec4 base, float u, float v, uint32_t seed)
{
    return Shade(base, 0.95f + 0.08f * Fbm(u * 4.0f, v * 4.0f, seed, 2, 4, 4));
}

// Distance-based soft shape: 1 inside radius r around (cx, cy), fading over `soft`.
float Blob(float u, float v, float cx, float cy, float rx, float ry, float soft = 0.03f)
{
    const float dx = (u - cx) / rx;
    const float dy = (v - cy) / ry;
    const float d = std::sqrt(dx * dx + dy * dy);
    return std::clamp((1.0f - d) / (soft / std::min(rx, ry)), 0.0f, 1.0f);
}

// A face seen from the front: eyes, brows, nose and mouth on skin.
glm::vec4 Face(glm::vec4 skin, glm::vec4 iris, glm::vec4 brow, float u, float v, float browTilt)
{
    glm::vec4 c = Skin(skin, u, v, 7);
    // Cheeks and nose.
    c = Mix(c, Shade(skin, 1.08f) + glm::vec4(0.06f, 0.0f, 0.0f, 0.0f), 0.5f * Blob(u, v, 0.25f, 0.62f, 0.12f, 0.08f));
    c = Mix(c, Shade(skin, 1.08f) + glm::vec4(0.06f, 0.0f, 0.0f, 0.0f), 0.5f * Blob(u, v, 0.75f, 0.62f, 0.12f, 0.08f));
    c = Mix(c, Shade(skin, 0.78f), Blob(u, v, 0.5f, 0.6f, 0.06f, 0.1f));
    for (float side : {-1.0f, 1.0f}) {
        const float ex = 0.5f + side * 0.2f;
        c = Mix(c, Rgb(245, 245, 240), Blob(u, v, ex, 0.45f, 0.1f, 0.08f));
        c = Mix(c, iris, Blob(u, v, ex, 0.46f, 0.055f, 0.07f));
        c = Mix(c, Rgb(15, 15, 20), Blob(u, v, ex, 0.47f, 0.025f, 0.035f));
        // Brow: a short slanted bar above the eye.
        const float bx = (u - ex) / 0.13f;
        const float by = v - (0.31f + browTilt * side * (u - ex));
        if (std::abs(bx) < 1.0f && std::abs(by) < 0.035f) {
            c = brow;
        }
    }
    // Mouth.
    if (std::abs(u - 0.5f) < 0.12f && std::abs(v - 0.8f) < 0.02f) {
        c = Shade(skin, 0.5f);
    }
    return c;
}

glm::mat4 MirrorX() { return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)); }

// A limb from a to b as a tapered prism with the given radii.
void Limb(MeshBuilder& mesh, glm::vec3 a, glm::vec3 b, float r0, float r1, const Paint& side, const Paint& cap, int sides = 6)
{
    With(mesh, Segment(a, b), [&] {
        mesh.AddFrustum(sides, 0.0f, glm::distance(a, b), r0, r1, side, cap, kPi / static_cast<float>(sides));
    });
}

// The character document: root node, body node, head node at the neck.
GltfDocument Character(const std::string& name, const Atlas& atlas, MeshBuilder& body, MeshBuilder& head, float neck)
{
    GltfDocument doc;
    doc.materials.push_back(GltfMaterial{name, glm::vec4(1.0f), 0, 0.0f, 0.85f});
    doc.images.push_back(GltfImage{name, atlas.Texture().EncodePng()});
    doc.meshes.push_back(GltfMesh{name + "_body", body.Take()});
    doc.meshes.push_back(GltfMesh{name + "_head", head.Take()});
    GltfNode root{name, -1, {}, {1, 0, 0, 0}, {1, 1, 1}, {1, 2}};
    GltfNode bodyNode{"Body", 0, {}, {1, 0, 0, 0}, {1, 1, 1}, {}};
    GltfNode headNode{"Head", 1, {0.0f, neck, 0.0f}, {1, 0, 0, 0}, {1, 1, 1}, {}};
    doc.nodes = {root, bodyNode, headNode};
    doc.sceneRoots = {0};
    return doc;
}

} // namespace

GltfDocument BuildMage()
{
    const glm::vec4 robe = Rgb(52, 92, 214);
    const glm::vec4 robeDark = Rgb(34, 58, 150);
    const glm::vec4 hatBlue = Rgb(70, 118, 236);
    const glm::vec4 gold = Rgb(246, 196, 58);
    const glm::vec4 skin = Rgb(236, 184, 150);
    const glm::vec4 beard = Rgb(236, 236, 244);
    const glm::vec4 leather = Rgb(120, 76, 44);

    Atlas atlas(256, 8);
    atlas.Fill(0, 0, [&](float u, float v) {
        glm::vec4 c = Cloth(robe, u, v, 11);
        if (v > 0.84f) c = Metal(gold, u, v, 12);
        else if (v > 0.78f) c = robeDark;
        // A gold seam down the front (the first side faces +z).
        if (std::abs(u - 0.0625f) < 0.014f && v < 0.84f) c = gold;
        return c;
    }, 2, 1);
    atlas.Fill(2, 0, [&](float u, float v) {
        glm::vec4 c = Cloth(hatBlue, u, v, 13, 4.0f);
        c = Shade(c, 0.9f + 0.15f * v);
        // Little gold stars scattered over the cone.
        const float stars[][2] = {{0.12f, 0.7f}, {0.37f, 0.45f}, {0.62f, 0.75f}, {0.86f, 0.5f}, {0.5f, 0.2f}};
        for (const auto& s : stars) {
            c = Mix(c, gold, Blob(u, v, s[0], s[1], 0.035f, 0.06f, 0.01f));
        }
        return c;
    });
    atlas.Fill(3, 0, [&](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        glm::vec4 c = Cloth(robe, u, v, 14, 0.0f);
        if (r > 0.9f) c = robeDark;
        return c;
    });
    atlas.Fill(4, 0, [&](float u, float v) { return Metal(gold, u, v, 15); });
    atlas.Fill(5, 0, [&](float u, float v) { return Cloth(robeDark, u, v, 16); });
    atlas.Fill(0, 1, [&](float u, float v) { return Face(skin, Rgb(40, 90, 200), beard, u, v, -0.5f); });
    atlas.Fill(1, 1, [&](float u, float v) { return Skin(skin, u, v, 17); });
    atlas.Fill(2, 1, [&](float u, float v) {
        const float strand = Fbm(u * 12.0f, v * 2.0f, 18, 2, 12, 2);
        return Shade(beard, 0.82f + 0.2f * strand);
    });
    atlas.Fill(3, 1, [&](float u, float v) {
        glm::vec4 c = Cloth(robeDark, u, v, 19, 4.0f);
        if (v > 0.8f) c = Metal(gold, u, v, 20);
        return c;
    });
    atlas.Fill(4, 1, [&](float u, float v) { return Shade(leather, 0.9f + 0.15f * Fbm(u * 5, v * 5, 21, 2)); });
    atlas.Fill(5, 1, [&](float u, float v) {
        glm::vec4 c = Shade(leather, 0.95f + 0.1f * Fbm(u * 8, v * 2, 22, 2));
        if (std::abs(u - 0.5f) < 0.1f && v > 0.15f && v < 0.85f) c = gold;
        return c;
    });

    const Paint robeSide = atlas.Rect(0, 0, 2, 1);
    const Paint hatSide = atlas.Rect(2, 0);
    const Paint brim = atlas.Rect(3, 0);
    const Paint goldP = atlas.Rect(4, 0);
    const Paint robeDarkP = atlas.Solid(5, 0);
    const Paint face = atlas.Rect(0, 1);
    const Paint skinP = atlas.Solid(1, 1);
    const Paint beardP = atlas.Rect(2, 1);
    const Paint sleeve = atlas.Rect(3, 1);
    const Paint boot = atlas.Solid(4, 1);
    const Paint belt = atlas.Rect(5, 1);

    MeshBuilder body;
    // Robe: eight sides with one flat face to the front, a little deeper at the hem.
    const glm::vec2 robeProfile[] = {{0.36f, 0.0f}, {0.32f, 0.12f}, {0.25f, 0.42f}, {0.2f, 0.64f}};
    body.AddLathe(robeProfile, 8, robeSide, robeDarkP, kFrontFace8, {1.0f, 0.86f});
    body.AddFrustum(8, 0.38f, 0.44f, 0.268f, 0.258f, belt, belt, kFrontFace8, {1.0f, 0.86f});
    // Boots peeking out at the front.
    for (float side : {-1.0f, 1.0f}) {
        body.AddBox({side * 0.1f, 0.035f, 0.25f}, {0.12f, 0.07f, 0.14f}, BoxPaint(boot));
    }
    // Wide sleeves reaching forward, hands in front of the body.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 shoulder(side * 0.22f, 0.6f, 0.0f);
        const glm::vec3 wrist(side * 0.27f, 0.36f, 0.17f);
        Limb(body, shoulder, wrist, 0.07f, 0.1f, sleeve, robeDarkP);
        body.AddBox(wrist + glm::vec3(0.0f, -0.05f, 0.03f), {0.08f, 0.09f, 0.08f}, BoxPaint(skinP));
    }

    MeshBuilder head;
    // Head with the face to the front, white hair elsewhere, and a long beard.
    head.AddBox({0.0f, 0.14f, 0.0f}, {0.3f, 0.28f, 0.28f}, BoxPaint(beardP).Front(face).Bottom(skinP));
    const glm::vec2 beardOutline[] = {{-0.13f, 0.1f}, {0.13f, 0.1f}, {0.1f, -0.06f}, {0.0f, -0.2f}, {-0.1f, -0.06f}};
    head.AddExtrusion(beardOutline, 0.1f, 0.19f, beardP, beardP);
    // Hat: a flat brim, a gold band and a cone whose tip bends backward, so
    // the facing shows from above.
    const glm::vec2 brimProfile[] = {{0.44f, 0.23f}, {0.45f, 0.25f}, {0.27f, 0.28f}};
    head.AddLathe(brimProfile, 10, hatSide, brim);
    head.AddFrustum(8, 0.25f, 0.32f, 0.25f, 0.235f, goldP, goldP);
    head.AddFrustum(8, 0.32f, 0.46f, 0.235f, 0.17f, hatSide, hatSide);
    Limb(head, {0.0f, 0.46f, 0.0f}, {0.0f, 0.6f, -0.07f}, 0.17f, 0.1f, hatSide, hatSide, 8);
    Limb(head, {0.0f, 0.59f, -0.065f}, {0.0f, 0.73f, -0.21f}, 0.1f, 0.0f, hatSide, hatSide, 8);

    return Character("character_mage", atlas, body, head, 0.62f);
}

GltfDocument BuildKnight()
{
    const glm::vec4 steel = Rgb(176, 184, 198);
    const glm::vec4 steelDark = Rgb(104, 112, 130);
    const glm::vec4 red = Rgb(196, 32, 36);
    const glm::vec4 yellow = Rgb(250, 206, 64);
    const glm::vec4 leather = Rgb(96, 62, 38);

    Atlas atlas(256, 8);
    // Tabard front and back: red with a yellow cross and a steel-trimmed hem.
    atlas.Fill(0, 0, [&](float u, float v) {
        glm::vec4 c = Cloth(red, u, v, 31, 3.0f);
        if ((std::abs(u - 0.5f) < 0.08f && v > 0.12f && v < 0.88f) || (std::abs(v - 0.38f) < 0.07f && u > 0.22f && u < 0.78f)) {
            c = yellow;
        }
        if (u < 0.1f || u > 0.9f) c = Metal(steel, u, v, 32);
        return c;
    });
    // Chainmail: rows of small rings.
    atlas.Fill(1, 0, [&](float u, float v) {
        const float ru = std::fmod(u * 10.0f + (static_cast<int>(v * 12.0f) % 2) * 0.5f, 1.0f);
        const float rv = std::fmod(v * 12.0f, 1.0f);
        const float ring = std::abs(std::hypot(ru - 0.5f, rv - 0.5f) - 0.3f) < 0.12f ? 1.0f : 0.0f;
        return Mix(steelDark, steel, 0.35f + 0.65f * ring);
    });
    atlas.Fill(2, 0, [&](float u, float v) { return Metal(steel, u, v, 33); });
    atlas.Fill(3, 0, [&](float u, float v) { return Metal(steelDark, u, v, 34); });
    atlas.Fill(4, 0, [&](float u, float v) { return Cloth(red, u, v, 35, 2.0f); });
    // Helmet front: a dark visor slit and breathing holes.
    atlas.Fill(5, 0, [&](float u, float v) {
        glm::vec4 c = Metal(steel, u, v, 36);
        if (std::abs(v - 0.42f) < 0.06f && u > 0.12f && u < 0.88f) c = Rgb(20, 20, 26);
        if (std::abs(u - 0.5f) < 0.04f && v > 0.48f && v < 0.95f) c = Shade(steel, 1.15f);
        for (float hx : {0.3f, 0.38f, 0.62f, 0.7f}) {
            for (float hy : {0.66f, 0.76f}) c = Mix(c, Rgb(25, 25, 30), Blob(u, v, hx, hy, 0.025f, 0.025f, 0.01f));
        }
        return c;
    });
    atlas.Fill(6, 0, [&](float u, float v) { return Shade(leather, 0.9f + 0.15f * Fbm(u * 6, v * 6, 37, 2)); });
    // Crest: red plume with darker feather strokes.
    atlas.Fill(7, 0, [&](float u, float v) {
        const float stroke = 0.5f + 0.5f * std::sin((u * 14.0f + v * 4.0f) * kPi);
        return Shade(red, 0.8f + 0.3f * stroke);
    });

    const Paint tabard = atlas.Rect(0, 0);
    const Paint mail = atlas.Rect(1, 0);
    const Paint plate = atlas.Rect(2, 0);
    const Paint plateDark = atlas.Rect(3, 0);
    const Paint cloth = atlas.Rect(4, 0);
    const Paint visor = atlas.Rect(5, 0);
    const Paint leatherP = atlas.Solid(6, 0);
    const Paint crest = atlas.Rect(7, 0);

    MeshBuilder body;
    for (float side : {-1.0f, 1.0f}) {
        body.AddBox({side * 0.1f, 0.15f, 0.0f}, {0.14f, 0.3f, 0.17f}, BoxPaint(plate));
        body.AddBox({side * 0.1f, 0.04f, 0.03f}, {0.16f, 0.08f, 0.22f}, BoxPaint(plateDark));
    }
    // Tabard skirt, torso in mail with the tabard over front and back, belt.
    body.AddFrustum(8, 0.2f, 0.34f, 0.27f, 0.24f, cloth, cloth, kPi / 8.0f, {1.0f, 0.75f});
    body.AddBox({0.0f, 0.47f, 0.0f}, {0.46f, 0.32f, 0.3f}, BoxPaint(mail).Front(tabard).Back(tabard).Top(plate));
    body.AddBox({0.0f, 0.33f, 0.0f}, {0.48f, 0.05f, 0.32f}, BoxPaint(leatherP));
    // Broad pauldrons: the square shoulders read from above.
    for (float side : {-1.0f, 1.0f}) {
        body.AddFrustum(4, 0.53f, 0.65f, 0.17f, 0.11f, plateDark, plate, kPi / 4.0f, {0.85f, 1.05f});
        const glm::vec3 shoulder(side * 0.3f, 0.56f, 0.0f);
        const glm::vec3 hand(side * 0.3f, 0.34f, 0.1f);
        Limb(body, shoulder, hand, 0.07f, 0.065f, mail, plate);
        body.AddBox(hand + glm::vec3(0.0f, -0.02f, 0.02f), {0.1f, 0.1f, 0.1f}, BoxPaint(plateDark));
    }

    MeshBuilder head;
    head.AddBox({0.0f, 0.15f, 0.0f}, {0.32f, 0.3f, 0.32f}, BoxPaint(plate).Front(visor));
    head.AddFrustum(4, 0.3f, 0.36f, 0.226f, 0.13f, plate, plate, kPi / 4.0f);
    // The crest runs from the brow to the back of the helmet.
    const glm::vec2 crestOutline[] = {{0.19f, 0.3f}, {0.14f, 0.42f}, {0.0f, 0.47f}, {-0.16f, 0.44f}, {-0.22f, 0.32f}, {-0.17f, 0.28f}};
    With(head, glm::rotate(glm::mat4(1.0f), -kPi / 2.0f, glm::vec3(0, 1, 0)), [&] {
        head.AddExtrusion(crestOutline, -0.035f, 0.035f, crest, crest);
    });

    return Character("character_knight", atlas, body, head, 0.62f);
}

GltfDocument BuildBarbarian()
{
    const glm::vec4 skin = Rgb(214, 150, 108);
    const glm::vec4 fur = Rgb(132, 96, 62);
    const glm::vec4 leather = Rgb(104, 64, 36);
    const glm::vec4 ginger = Rgb(226, 104, 28);
    const glm::vec4 iron = Rgb(86, 86, 96);
    const glm::vec4 horn = Rgb(238, 226, 196);

    Atlas atlas(256, 8);
    // Bare chest with a few muscle lines.
    atlas.Fill(0, 0, [&](float u, float v) {
        glm::vec4 c = Skin(skin, u, v, 41);
        const float pec = std::abs(v - (0.42f + 0.25f * std::abs(u - 0.5f)));
        if (pec < 0.025f && std::abs(u - 0.5f) > 0.04f && std::abs(u - 0.5f) < 0.36f) c = Shade(skin, 0.78f);
        if (std::abs(u - 0.5f) < 0.015f && v > 0.45f) c = Shade(skin, 0.8f);
        if (std::abs(v - 0.7f) < 0.015f && std::abs(u - 0.5f) < 0.18f) c = Shade(skin, 0.84f);
        return c;
    });
    atlas.Fill(1, 0, [&](float u, float v) { return Skin(skin, u, v, 42); });
    atlas.Fill(2, 0, [&](float u, float v) { return Fur(fur, u, v, 43); }, 2, 1);
    atlas.Fill(4, 0, [&](float u, float v) {
        glm::vec4 c = Shade(leather, 0.9f + 0.15f * Fbm(u * 6, v * 6, 44, 2));
        if (std::abs(v - 0.5f) < 0.08f) c = Shade(leather, 0.7f);
        return c;
    });
    atlas.Fill(5, 0, [&](float u, float v) { return Metal(iron, u, v, 45); });
    // Horn: ivory fading darker toward the tip (top of the cell).
    atlas.Fill(6, 0, [&](float u, float v) {
        const float ring = 0.5f + 0.5f * std::sin(v * 18.0f);
        return Shade(Mix(Rgb(120, 104, 84), horn, std::clamp(v * 1.4f, 0.0f, 1.0f)), 0.92f + 0.08f * ring + 0.0f * u);
    });
    atlas.Fill(0, 1, [&](float u, float v) {
        glm::vec4 c = Face(skin, Rgb(60, 110, 40), ginger, u, v, 0.9f);
        return c;
    });
    atlas.Fill(1, 1, [&](float u, float v) {
        const float strand = Fbm(u * 10.0f, v * 2.0f, 46, 2, 10, 2);
        return Shade(ginger, 0.8f + 0.3f * strand);
    });
    atlas.Fill(2, 1, [&](float u, float v) {
        glm::vec4 c = Shade(leather, 0.9f + 0.1f * Fbm(u * 8, v * 2, 47, 2));
        if (std::abs(u - 0.5f) < 0.14f && std::abs(v - 0.5f) < 0.3f) c = Metal(Rgb(200, 200, 190), u, v, 48);
        return c;
    });
    atlas.Fill(3, 1, [&](float u, float v) { return Shade(Rgb(58, 40, 28), 0.9f + 0.15f * Fbm(u * 5, v * 5, 49, 2)); });

    const Paint chest = atlas.Rect(0, 0);
    const Paint skinP = atlas.Rect(1, 0);
    const Paint furP = atlas.Rect(2, 0, 2, 1);
    const Paint trousers = atlas.Rect(4, 0);
    const Paint ironP = atlas.Rect(5, 0);
    const Paint hornP = atlas.Rect(6, 0);
    const Paint face = atlas.Rect(0, 1);
    const Paint hair = atlas.Rect(1, 1);
    const Paint belt = atlas.Rect(2, 1);
    const Paint boot = atlas.Solid(3, 1);

    MeshBuilder body;
    for (float side : {-1.0f, 1.0f}) {
        body.AddBox({side * 0.11f, 0.16f, 0.0f}, {0.16f, 0.28f, 0.18f}, BoxPaint(trousers));
        body.AddBox({side * 0.11f, 0.045f, 0.03f}, {0.18f, 0.09f, 0.23f}, BoxPaint(boot));
    }
    // Fur kilt, bare torso, belt with a bone buckle.
    body.AddFrustum(8, 0.18f, 0.32f, 0.27f, 0.25f, furP, furP, kPi / 8.0f, {1.0f, 0.8f});
    body.AddBox({0.0f, 0.47f, 0.0f}, {0.5f, 0.32f, 0.3f}, BoxPaint(skinP).Front(chest));
    body.AddBox({0.0f, 0.33f, 0.0f}, {0.52f, 0.06f, 0.32f}, BoxPaint(trousers).Front(belt));
    // Fur mantle around the shoulders: a wide ring that dominates from above.
    const glm::vec2 mantle[] = {{0.34f, 0.48f}, {0.41f, 0.55f}, {0.36f, 0.62f}, {0.16f, 0.64f}};
    With(body, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -0.05f}), [&] {
        body.AddLathe(mantle, 9, furP, furP, kPi / 2.0f, {1.0f, 0.6f});
    });
    // Thick bare arms with leather bracers.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 shoulder(side * 0.33f, 0.58f, 0.0f);
        const glm::vec3 elbow(side * 0.36f, 0.44f, 0.04f);
        const glm::vec3 hand(side * 0.34f, 0.32f, 0.12f);
        Limb(body, shoulder, elbow, 0.09f, 0.08f, skinP, skinP);
        Limb(body, elbow, hand, 0.08f, 0.075f, trousers, skinP);
        body.AddBox(hand + glm::vec3(0.0f, -0.03f, 0.02f), {0.1f, 0.1f, 0.1f}, BoxPaint(skinP));
    }

    MeshBuilder head;
    head.AddBox({0.0f, 0.14f, 0.0f}, {0.28f, 0.28f, 0.28f}, BoxPaint(hair).Front(face).Bottom(skinP));
    // A big braided ginger beard.
    const glm::vec2 beardOutline[] = {{-0.14f, 0.07f}, {0.14f, 0.07f}, {0.13f, -0.05f}, {0.05f, -0.24f}, {-0.05f, -0.24f}, {-0.13f, -0.05f}};
    head.AddExtrusion(beardOutline, 0.1f, 0.23f, hair, hair);
    // Iron cap and two horns curving out and up.
    const glm::vec2 cap[] = {{0.175f, 0.22f}, {0.18f, 0.3f}, {0.12f, 0.37f}, {0.0f, 0.39f}};
    head.AddLathe(cap, 8, ironP, ironP, kPi / 8.0f);
    for (float side : {-1.0f, 1.0f}) {
        With(head, side < 0.0f ? MirrorX() : glm::mat4(1.0f), [&] {
            const glm::vec3 a(0.14f, 0.29f, 0.0f);
            const glm::vec3 b(0.3f, 0.33f, 0.02f);
            const glm::vec3 c(0.41f, 0.42f, 0.03f);
            const glm::vec3 d(0.44f, 0.57f, 0.0f);
            Limb(head, a, b, 0.06f, 0.05f, hornP, hornP);
            Limb(head, b, c, 0.05f, 0.035f, hornP, hornP);
            Limb(head, c, d, 0.035f, 0.0f, hornP, hornP);
        });
    }

    return Character("character_barbarian", atlas, body, head, 0.62f);
}

} // namespace gen
