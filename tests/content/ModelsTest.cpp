// Every model of the game through the engine's own glTF loader (headless
// backend), measured in world units under the transform the game gives it:
// characters at 16, held weapons and pick-ups at 32, bullets at 16, the
// wall at (0.25 x run width, run height, 16) and the artifact and potion at
// their 16-unit box, after the fixed glTF-to-world axis change.
#include "Core/Log.h"
#include "Graphics/CommandWalk.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/GLTFLoader.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

namespace RenderBackend = grm::RenderBackend;

struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
    bool allTextured = true;
    int primitives = 0;
};

void Measure(const grm::ModelNode& node, const glm::mat4& parent, const glm::mat4& place, Bounds& b)
{
    const glm::mat4 world = parent * node.localTransform;
    if (node.mesh != nullptr) {
        for (uint64_t p = 0; p < node.mesh->primitiveCount; ++p) {
            const grm::ModelPrimitive& prim = node.mesh->primitives[p];
            const RenderBackend::MeshInfo mesh = RenderBackend::InspectMesh(prim.meshHandle);
            for (const grm::Vertex& v : mesh.vertices) {
                const glm::vec3 q = glm::vec3(place * grm::ModelAxisChange() * world * glm::vec4(v.position, 1.0f));
                b.min = glm::min(b.min, q);
                b.max = glm::max(b.max, q);
            }
            b.allTextured = b.allTextured && prim.material.textureHandle != 0;
            ++b.primitives;
        }
    }
    for (uint64_t c = 0; c < node.childCount; ++c) {
        Measure(*node.children[c], world, place, b);
    }
}

struct ModelCase {
    const char* path;      // under resources/
    glm::vec3 scale;       // the game's transform scale
    float halfFootprint;   // the model stays within +-this on x and y (world units)
    float minHeight;       // top of the model, world units
    float maxHeight;
    bool textured;         // every primitive samples a texture of the file
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.path;
}

const ModelCase kModels[] = {
    // Characters stand in a 16 x 16 box, a little taller than wide.
    {"models/DungeonCharacters/character_mage.gltf", glm::vec3(16), 8.0f, 14.0f, 24.0f, true},
    {"models/DungeonCharacters/character_knight.gltf", glm::vec3(16), 8.0f, 14.0f, 24.0f, true},
    {"models/DungeonCharacters/character_barbarian.gltf", glm::vec3(16), 8.0f, 14.0f, 24.0f, true},
    // Held weapons and pick-ups: within a 32-unit square, shorter than two characters.
    {"models/DungeonKit/staff_common.gltf.glb", glm::vec3(32), 16.0f, 12.0f, 30.0f, false},
    {"models/DungeonKit/staff_uncommon.gltf.glb", glm::vec3(32), 16.0f, 12.0f, 30.0f, false},
    {"models/DungeonKit/staff_rare.gltf.glb", glm::vec3(32), 16.0f, 12.0f, 30.0f, false},
    {"models/DungeonKit/spellBook.gltf.glb", glm::vec3(32), 16.0f, 6.0f, 30.0f, false},
    {"models/DungeonKit/arrow.gltf.glb", glm::vec3(32), 16.0f, 1.0f, 30.0f, false},
    {"models/DungeonKit/axeDouble_common.gltf.glb", glm::vec3(32), 16.0f, 6.0f, 30.0f, false},
    // Box-sized: the potion and the artifact fill their 16-unit box.
    {"models/DungeonKit/potionLarge_red.gltf.glb", glm::vec3(16), 8.0f, 10.0f, 16.0f, false},
    {"models/DungeonKit/artifact.gltf.glb", glm::vec3(16), 8.0f, 12.0f, 20.0f, false},
    // Bullets (8 x 8 box) glow from a light 8 units up: the gem stays below it.
    {"models/Weapons/diamond_teamYellow.gltf.glb", glm::vec3(16), 6.0f, 3.0f, 8.0f, false},
    {"models/Weapons/diamond_teamBlue.gltf.glb", glm::vec3(16), 6.0f, 3.0f, 8.0f, false},
    {"models/Weapons/diamond_teamRed.gltf.glb", glm::vec3(16), 6.0f, 3.0f, 8.0f, false},
};

class GameModel : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override { RenderBackend::InitializeHeadless(); }
    void TearDown() override { RenderBackend::Shutdown(); }

    // Loads through the engine's loader (nothing may be logged) and measures
    // the model placed with scale `scale`.
    static Bounds LoadAndMeasure(const std::string& path, glm::vec3 scale)
    {
        test::LogCapture log;
        const grm::ModelBlock model = grm::GLTFLoader::Load("resources/" + path);
        EXPECT_NE(model, nullptr) << path;
        EXPECT_TRUE(log.Messages().empty()) << path << ": " << (log.Messages().empty() ? "" : log.Messages()[0].second);
        Bounds b;
        if (model == nullptr) {
            return b;
        }
        EXPECT_GE(model->rootCount, 1u);
        const glm::mat4 place = glm::scale(glm::mat4(1.0f), scale);
        for (uint64_t r = 0; r < model->rootCount; ++r) {
            Measure(*model->roots[r], glm::mat4(1.0f), place, b);
        }
        return b;
    }
};

TEST_P(GameModel, LoadsAndFitsItsBoxAtTheGamesScale)
{
    const ModelCase& c = GetParam();
    const Bounds b = LoadAndMeasure(c.path, c.scale);
    ASSERT_GT(b.primitives, 0);
    const float tolerance = 0.01f;
    EXPECT_GE(b.min.x, -c.halfFootprint - tolerance);
    EXPECT_LE(b.max.x, c.halfFootprint + tolerance);
    EXPECT_GE(b.min.y, -c.halfFootprint - tolerance);
    EXPECT_LE(b.max.y, c.halfFootprint + tolerance);
    EXPECT_GE(b.min.z, -tolerance) << "the model reaches below the ground";
    EXPECT_GE(b.max.z, c.minHeight);
    EXPECT_LE(b.max.z, c.maxHeight);
    if (c.textured) {
        EXPECT_TRUE(b.allTextured) << "a primitive has no texture";
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, GameModel, ::testing::ValuesIn(kModels), [](const auto& info) {
    std::string name = info.param.path;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.find('.'));
});

TEST_F(GameModel, CharacterTexturesAreTheirOwnImages)
{
    for (const char* path : {"models/DungeonCharacters/character_mage.gltf", "models/DungeonCharacters/character_knight.gltf",
                             "models/DungeonCharacters/character_barbarian.gltf"}) {
        const grm::ModelBlock model = grm::GLTFLoader::Load(std::string("resources/") + path);
        ASSERT_NE(model, nullptr) << path;
        const grm::ModelNode& body = *model->roots[0]->children[0];
        ASSERT_NE(body.mesh, nullptr) << path;
        const RenderBackend::TextureInfo texture = RenderBackend::InspectTexture(body.mesh->primitives[0].material.textureHandle);
        EXPECT_EQ(texture.width, 256) << path;
        EXPECT_EQ(texture.height, 256) << path;
        EXPECT_GT(texture.mipLevels, 1u) << path;
    }
}

TEST_F(GameModel, WallFillsItsCellsForAnyRunLength)
{
    // A run of n cells is n * 16 wide and one 16-unit cell deep; rows above
    // and below join it without gaps, so the block must fill the box exactly.
    for (int cells : {1, 5, 40}) {
        const float width = 16.0f * static_cast<float>(cells);
        const Bounds b = LoadAndMeasure("models/DungeonKit/wall.gltf.glb", {0.25f * width, 16.0f, 16.0f});
        EXPECT_NEAR(b.min.x, -width / 2.0f, 0.01f) << cells;
        EXPECT_NEAR(b.max.x, width / 2.0f, 0.01f) << cells;
        EXPECT_NEAR(b.min.y, -8.0f, 0.01f) << cells;
        EXPECT_NEAR(b.max.y, 8.0f, 0.01f) << cells;
        EXPECT_NEAR(b.min.z, 0.0f, 0.01f) << cells;
        EXPECT_GT(b.max.z, 16.0f) << "walls stand taller than the characters";
        EXPECT_TRUE(b.allTextured);
    }
}

TEST_F(GameModel, CharactersFaceUpTheScreenWhenUnturned)
{
    // An unturned character faces +y (its initial facing); the mage's hat tip
    // bends away from the facing, so from above its top lies behind its centre.
    const grm::ModelBlock model = grm::GLTFLoader::Load("resources/models/DungeonCharacters/character_mage.gltf");
    ASSERT_NE(model, nullptr);
    glm::vec3 top(0.0f, 0.0f, -1e30f);
    const glm::mat4 place = glm::scale(glm::mat4(1.0f), glm::vec3(16.0f));
    std::function<void(const grm::ModelNode&, const glm::mat4&)> walk = [&](const grm::ModelNode& node, const glm::mat4& parent) {
        const glm::mat4 world = parent * node.localTransform;
        if (node.mesh != nullptr) {
            for (uint64_t p = 0; p < node.mesh->primitiveCount; ++p) {
                for (const grm::Vertex& v : RenderBackend::InspectMesh(node.mesh->primitives[p].meshHandle).vertices) {
                    const glm::vec3 q = glm::vec3(place * grm::ModelAxisChange() * world * glm::vec4(v.position, 1.0f));
                    if (q.z > top.z) top = q;
                }
            }
        }
        for (uint64_t c = 0; c < node.childCount; ++c) walk(*node.children[c], world);
    };
    walk(*model->roots[0], glm::mat4(1.0f));
    EXPECT_LT(top.y, -2.0f) << "the hat tip should point away from the facing (-y)";
    EXPECT_NEAR(top.x, 0.0f, 0.5f);
}

} // namespace
