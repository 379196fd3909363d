// The wall segment. The game stretches it along each run of wall cells:
// model x by a quarter of the run's width, model z (the run's depth on the
// ground) by 16 and model y (height) by 16. So the block is 4 x 1.25 x 1 and
// fills its cell box completely, letting neighbouring rows join without
// seams. The texture varies only across the run (top face: along z; sides:
// with height), never along it, so any stretch looks the same: capstones
// in two rows along the run on top, courses of stone on the sides.
#include "Atlas.h"
#include "Models.h"
#include "Random.h"

#include <cmath>

namespace gen {

GltfDocument BuildWall()
{
    const glm::vec4 stone = Rgb(184, 168, 142);
    const glm::vec4 mortar = Rgb(84, 78, 72);
    Atlas atlas(256, 2);
    // Top: two rows of capstones along the run, bevelled toward their long
    // edges, mortar at the outer edges and between the rows. Grain is noise
    // stretched far along u, so longer runs only make it longer still.
    atlas.Fill(0, 0, [&](float u, float v) {
        const float grain = Fbm(u * 2.0f, v * 24.0f, 91, 3, 2, 24);
        const bool second = v > 0.5f;
        const float w = second ? (v - 0.5f) * 2.0f : v * 2.0f; // across one row, 0..1
        glm::vec4 c = Shade(second ? Shade(stone, 0.94f) : stone, 0.9f + 0.2f * grain);
        if (w < 0.1f) c = Shade(c, 1.12f);        // lit bevel
        else if (w > 0.88f) c = Shade(c, 0.78f);  // shaded bevel
        if (v < 0.04f || v > 0.96f || std::abs(v - 0.5f) < 0.025f) c = mortar;
        return c;
    });
    // Sides: three courses of stone over the height, darker toward the foot.
    atlas.Fill(1, 0, [&](float u, float v) {
        const float grain = Fbm(u * 2.0f, v * 30.0f, 92, 3, 2, 30);
        const float course = std::fmod(v * 3.0f, 1.0f);
        glm::vec4 c = Shade(stone, (0.78f + 0.18f * grain) * (1.0f - 0.25f * v));
        if (course < 0.08f) c = mortar;
        else if (course > 0.9f) c = Shade(c, 0.85f);
        return c;
    });

    const Paint top = atlas.Rect(0, 0);
    const Paint side = atlas.Rect(1, 0);
    GltfDocument doc;
    doc.materials.push_back(GltfMaterial{"wall", glm::vec4(1.0f), 0, 0.0f, 0.95f});
    doc.images.push_back(GltfImage{"wall", atlas.Texture().EncodePng()});
    MeshBuilder mesh;
    mesh.AddBox({0.0f, 0.625f, 0.0f}, {4.0f, 1.25f, 1.0f}, BoxPaint(side).Top(top));
    doc.meshes.push_back(GltfMesh{"wall", mesh.Take()});
    doc.nodes.push_back(GltfNode{"wall", 0, {}, {1, 0, 0, 0}, {1, 1, 1}, {}});
    doc.sceneRoots = {0};
    return doc;
}

} // namespace gen
