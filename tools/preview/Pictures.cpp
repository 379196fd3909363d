/*
 * Renders PNG pictures for checking models and levels. Each picture runs the same order: gather
 * world-space triangles (from ModelCache and Place, or from BuildLevel for a level), add a floor,
 * create a Raster, set camera and lights, clear, draw, then resolve and write. Model pictures
 * frame the camera on the triangles' bounding box, measured before the floor is added so the floor
 * does not widen it. ModelSheet and ModelViews paste several rasters side by side into one image.
 */
#include "Pictures.h"

#include "Level.h"
#include "Raster.h"
#include "Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iterator>

namespace preview {

namespace {

constexpr float kPi = 3.14159265358979f;

// One sheet entry: model path, plus the box, turn and scale handed to EntityMatrix as the game
// would, and a colour multiplied into every triangle.
struct SheetItem {
    const char* path;
    glm::vec2 size;   // entity box
    glm::vec3 scale;  // transform scale
    float angle;      // model turn about z
    glm::vec3 tint;
};

} // namespace

void ModelSheet(const std::string& resources, const std::string& outPath)
{
    ModelCache models(resources);
    const glm::vec3 white(1.0f);
    const glm::vec3 bulletTint(1.0f, 1.0f, 0.0f);
    // The axe gets an empty box, like the weapon BuildLevel puts in a hand; the diamonds get a
    // yellow tint and a half-radian turn.
    const SheetItem items[] = {
        {"models/DungeonCharacters/character_mage.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonCharacters/character_knight.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonCharacters/character_barbarian.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonKit/wall.gltf.glb", {48, 16}, {12, 16, 16}, 0.0f, white},
        {"models/DungeonKit/artifact.gltf.glb", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonKit/staff_common.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/staff_uncommon.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/staff_rare.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/spellBook.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/axeDouble_common.gltf.glb", {0, 0}, glm::vec3(32), kPi / 2.0f, white},
        {"models/DungeonKit/arrow.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/potionLarge_red.gltf.glb", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/Weapons/diamond_teamYellow.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
        {"models/Weapons/diamond_teamBlue.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
        {"models/Weapons/diamond_teamRed.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
    };
    const int columns = 5;
    const int cell = 240;
    // Rounds up so a partial last row still gets space: 15 items over 5 columns give 3 rows, a
    // 1200 × 720 sheet.
    const int rows = (static_cast<int>(std::size(items)) + columns - 1) / columns;
    gen::Image sheet(columns * cell, rows * cell);
    int index = 0;
    for (const SheetItem& item : items) {
        std::vector<Triangle> tris;
        // Centring the box on the origin keeps each model near the origin, where the floor below
        // is laid.
        const glm::mat4 entity = EntityMatrix(-item.size * 0.5f, item.size, item.angle, item.scale);
        Place(models.Get(item.path), entity, item.tint, tris);
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        for (const Triangle& t : tris) {
            for (const glm::vec3& p : t.position) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        // Half the bounding-box diagonal, at least 8, sets the camera distance (2.4 radii) so
        // small and large models fill their cells alike.
        const float radius = std::max(glm::length(hi - lo) * 0.5f, 8.0f);
        Floor({0, 0}, 400.0f, tris);
        // Renders 3 × 3 samples per pixel (720 × 720) that Resolve averages down to the 240-pixel
        // cell.
        Raster raster(cell, cell, 3);
        raster.SetCamera(GameView(glm::vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f), 10.0f, radius * 2.4f),
                         GameProjection(60.0f, cell, cell));
        raster.SetLights(GameLights(), {});
        raster.Clear(kClearColour);
        raster.Draw(tris);
        // Cells fill row by row: item 7 goes to column 2, row 1.
        sheet.Paste(raster.Resolve(), (index % columns) * cell, (index / columns) * cell);
        ++index;
    }
    sheet.WritePng(outPath);
}

void LevelOverview(const std::string& resources, const std::string& name, const std::string& outPath)
{
    ModelCache models(resources);
    const LevelData level = ReadLevel(resources, name);
    std::vector<Triangle> tris;
    std::vector<PointLight> lights;
    BuildLevel(models, level, true, tris, lights);
    const float w = static_cast<float>(level.cWid * level.grid);
    const float h = static_cast<float>(level.cHei * level.grid);
    // A floor square centred on the level, as wide as its longer side.
    Floor({w * 0.5f, h * 0.5f}, std::max(w, h), tris);
    const int scale = 1;
    // One pixel per world unit: a level of 40 × 30 cells at grid 16 gives a 640 × 480 image.
    Raster raster(static_cast<int>(w) * scale, static_cast<int>(h) * scale, 2);
    // The camera sits straight above the level centre looking down with +y up, and the
    // orthographic box is exactly the level's size, so nothing is cut off or foreshortened; depth
    // 1 to 1000 from z 500 covers z 499 down to −500.
    raster.SetCamera(glm::lookAtRH(glm::vec3(w * 0.5f, h * 0.5f, 500.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f), glm::vec3(0, 1, 0)),
                     glm::orthoRH_ZO(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, 1.0f, 1000.0f));
    raster.SetLights(GameLights(), {});
    raster.Clear(kClearColour);
    raster.Draw(tris);
    raster.Resolve().WritePng(outPath);
}

void GameViewShot(const std::string& resources, const std::string& name, const std::string& outPath)
{
    ModelCache models(resources);
    const LevelData level = ReadLevel(resources, name);
    std::vector<Triangle> tris;
    std::vector<PointLight> lights;
    BuildLevel(models, level, false, tris, lights);
    glm::vec2 focus(0.0f);
    glm::vec2 player(0.0f);
    // With several Player entities the last one wins; with none, the view stays on the origin.
    for (const LevelData::Entity& e : level.entities) {
        if (e.id == "Player") {
            // The camera aims at the box's lower-left corner while the spot lights use its centre.
            focus = e.position;
            player = e.position + e.size * 0.5f;
        }
    }
    Floor(focus, 2000.0f, tris);
    const int width = 1280;
    const int height = 720;
    Raster raster(width, height, 2);
    raster.SetCamera(GameView(glm::vec3(focus, 0.0f), 10.0f, 300.0f), GameProjection(60.0f, width, height));
    // The dark level has no scene lights: only the player's light from above
    // and its staff's torch (facing up the screen), and the pick-ups' glow.
    if (name == "Level_1") {
        // One spot 50 units above the player aiming straight down and one at ground height 16
        // units up the screen aiming further up, both with 45° cones.
        const std::vector<SpotLight> spots = {{glm::vec3(player, 50.0f), {0, 0, -1}, 45.0f, glm::vec3(10.0f)},
                                              {glm::vec3(player + glm::vec2(0, 16), 0.0f), {0, 1, 0}, 45.0f, glm::vec3(10.0f)}};
        raster.SetLights({}, lights, spots);
    } else {
        // Other levels get the fixed scene lights plus the pick-ups' point lights.
        raster.SetLights(GameLights(), lights);
    }
    raster.Clear(kClearColour);
    raster.Draw(tris);
    raster.Resolve().WritePng(outPath);
}

void ModelViews(const std::string& file, float scale, const std::string& outPath)
{
    const std::unique_ptr<ModelTriangles> model = LoadModel(file);
    std::vector<Triangle> tris;
    // An empty box and zero angle, so the model is only scaled.
    Place(*model, EntityMatrix({0, 0}, {0, 0}, 0.0f, glm::vec3(scale)), glm::vec3(1.0f), tris);
    glm::vec3 lo(1e30f);
    glm::vec3 hi(-1e30f);
    for (const Triangle& t : tris) {
        for (const glm::vec3& p : t.position) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // A radius of at least 1 keeps a tiny or empty model from putting the camera on its own
    // centre.
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 1.0f);
    Floor({0, 0}, radius * 20.0f, tris);
    const int cell = 320;
    gen::Image out(cell * 4, cell);
    // Azimuth from +y (the model's front when unturned), elevation from the ground.
    const float views[4][2] = {{0.0f, 80.0f}, {0.0f, 10.0f}, {90.0f, 10.0f}, {35.0f, 35.0f}};
    for (int i = 0; i < 4; ++i) {
        const float az = glm::radians(views[i][0]);
        const float el = glm::radians(views[i][1]);
        // Unit direction from the centre to the camera: azimuth 0 and elevation 10 give about (0,
        // 0.98, 0.17), in front and a little above.
        const glm::vec3 dir(std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el));
        // The near-overhead view keeps +y up so the model's front is at the top of the image; the
        // other views keep z up.
        const glm::vec3 up = i == 0 ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        Raster raster(cell, cell, 3);
        // The camera sits 2.6 radii out, so the whole model fits inside the 45° view.
        raster.SetCamera(glm::lookAtRH(centre + dir * radius * 2.6f, centre, up), GameProjection(45.0f, cell, cell));
        raster.SetLights(GameLights(), {});
        raster.Clear(kClearColour);
        raster.Draw(tris);
        out.Paste(raster.Resolve(), i * cell, 0);
    }
    out.WritePng(outPath);
}

} // namespace preview
