// Every model of the game through the real GL path, one frame each, seen
// from the game's camera angle (pitch 10 degrees, field of view 60) under the
// lit levels' two directional lights above the game's floor colour. Each
// must show up (not culled or lost), lit from above, and without the
// missing-texture checkerboard; the frames are kept as a contact sheet in
// the test output (content_models.png).
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "ResourceManager/GLTFLoader.h"
#include "render/RenderFixture.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace grm;

namespace {

struct Item {
    const char* path;  // under resources/
    glm::vec3 scale;   // the game's transform scale
    float angle;       // turn about z (held weapons at model angle pi/2)
    glm::vec3 tint;    // bullets are tinted (1, 1, 0)
    float framing;     // camera distance, world units
};

const float kHalfPi = 1.5707964f;
const Item kItems[] = {
    {"models/DungeonCharacters/character_mage.gltf", glm::vec3(16), 0.0f, glm::vec3(1), 28.0f},
    {"models/DungeonCharacters/character_knight.gltf", glm::vec3(16), 0.0f, glm::vec3(1), 28.0f},
    {"models/DungeonCharacters/character_barbarian.gltf", glm::vec3(16), 0.0f, glm::vec3(1), 28.0f},
    {"models/DungeonKit/wall.gltf.glb", {12, 16, 16}, 0.0f, glm::vec3(1), 64.0f},
    {"models/DungeonKit/artifact.gltf.glb", glm::vec3(16), 0.0f, glm::vec3(1), 28.0f},
    {"models/DungeonKit/staff_common.gltf.glb", glm::vec3(32), 0.0f, glm::vec3(1), 36.0f},
    {"models/DungeonKit/staff_uncommon.gltf.glb", glm::vec3(32), 0.0f, glm::vec3(1), 36.0f},
    {"models/DungeonKit/staff_rare.gltf.glb", glm::vec3(32), 0.0f, glm::vec3(1), 36.0f},
    {"models/DungeonKit/spellBook.gltf.glb", glm::vec3(32), 0.0f, glm::vec3(1), 28.0f},
    {"models/DungeonKit/axeDouble_common.gltf.glb", glm::vec3(32), kHalfPi, glm::vec3(1), 36.0f},
    {"models/DungeonKit/arrow.gltf.glb", glm::vec3(32), 0.0f, glm::vec3(1), 34.0f},
    {"models/DungeonKit/potionLarge_red.gltf.glb", glm::vec3(16), 0.0f, glm::vec3(1), 26.0f},
    {"models/Weapons/diamond_teamYellow.gltf.glb", glm::vec3(16), 0.5f, {1, 1, 0}, 16.0f},
    {"models/Weapons/diamond_teamBlue.gltf.glb", glm::vec3(16), 0.5f, {1, 1, 0}, 16.0f},
    {"models/Weapons/diamond_teamRed.gltf.glb", glm::vec3(16), 0.5f, {1, 1, 0}, 16.0f},
};

constexpr int kCell = 192;

// The game's camera looking at the origin from `distance`, and its lights and floor.
void GameScene(float distance)
{
    RenderCommandList& list = GetRenderCommandList();
    const glm::mat4 pitch = glm::rotate(glm::mat4(1.0f), glm::radians(10.0f), glm::vec3(1, 0, 0));
    const glm::vec3 eye = distance * glm::vec3(pitch * glm::vec4(0, 0, 1, 0));
    list.view = glm::lookAtRH(eye + glm::vec3(0, 0, 6), glm::vec3(0, 0, 6), glm::vec3(0, 1, 0));
    list.projection = glm::perspectiveFovRH_ZO(glm::radians(60.0f), float(kCell), float(kCell), 0.1f, 1000.0f);
    DrawCube(glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -16.5f}), {2000, 2000, 16}), {0.2f, 0.3f, 0.5f});
    AddDirectionalLight({0.25f, 0.5f, 1.0f}, {1.15f, 0.9f, 0.75f});
    AddDirectionalLight({-0.25f, -0.5f, -1.0f}, {0.05f, 0.07f, 0.153f});
}

TEST(Content, EveryModelShowsLitAndTexturedFromTheGameCamera)
{
    test::RenderFixture fixture(kCell, kCell);
    const int columns = 5;
    const int rows = static_cast<int>((std::size(kItems) + columns - 1) / columns);
    std::vector<uint8_t> sheet(static_cast<size_t>(columns * kCell * rows * kCell * 4), 0);

    int index = 0;
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.path);
        const ModelBlock model = GLTFLoader::Load(std::string("resources/") + item.path);
        ASSERT_NE(model, nullptr);
        // The floor alone, then the model on it.
        const std::vector<uint8_t> empty = fixture.Frame([&] { GameScene(item.framing); }).rgba;
        const glm::mat4 transform = glm::scale(glm::rotate(glm::mat4(1.0f), item.angle, {0, 0, 1}), item.scale);
        const RenderBackend::Image& image = fixture.Frame([&] {
            GameScene(item.framing);
            DrawModel(transform, model.get(), item.tint);
        });

        int covered = 0;
        int magenta = 0;
        int lit = 0;
        for (size_t p = 0; p + 3 < image.rgba.size(); p += 4) {
            const int r = image.rgba[p], g = image.rgba[p + 1], b = image.rgba[p + 2];
            const int change = std::abs(r - empty[p]) + std::abs(g - empty[p + 1]) + std::abs(b - empty[p + 2]);
            if (change > 12) {
                ++covered;
                lit += std::max({r, g, b}) > 100 ? 1 : 0;
            }
            magenta += r > 200 && g < 60 && b > 200 ? 1 : 0;
        }
        EXPECT_GT(covered, kCell * kCell / 50) << "the model hardly shows (culled, lost or off-camera)";
        // Faces turned toward the key light show bright; with normals turned
        // inward only the faint fill light from below would reach them.
        EXPECT_GT(lit, covered / 4) << "the model is drawn dark: faces turned away from the light";
        EXPECT_EQ(magenta, 0) << "the missing-texture checkerboard shows";

        const int x0 = (index % columns) * kCell;
        const int y0 = (index / columns) * kCell;
        for (int y = 0; y < kCell; ++y) {
            std::copy_n(&image.rgba[static_cast<size_t>(y * kCell * 4)], kCell * 4,
                        &sheet[(static_cast<size_t>(y0 + y) * columns * kCell + x0) * 4]);
        }
        ++index;
    }
    stbi_write_png(test::OutputPath("content_models.png").c_str(), columns * kCell, rows * kCell, 4, sheet.data(),
                   columns * kCell * 4);
}

} // namespace
