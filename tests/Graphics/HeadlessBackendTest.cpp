// The headless backend's resource tables: defaults, creation, handle
// resolution and inspection.
#include "Containers/SlotMap.h"
#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "support/AssertCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

using namespace grm;

namespace {

// Fresh tables in each test let the expected slot indices count up from the defaults.
class HeadlessBackend : public ::testing::Test {
protected:
    void SetUp() override { RenderBackend::InitializeHeadless(); }
    void TearDown() override { RenderBackend::Shutdown(); }
};

// Builds byte vectors from int lists so that texels compare as whole vectors; each value is
// narrowed to uint8_t.
std::vector<uint8_t> Rgba(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

TEST_F(HeadlessBackend, DefaultsTakeTheFirstSlotsAndHoldTheirContent) {
    // Slot 0 is never handed out: the texture defaults take slots 1 and 2 and the cube mesh takes
    // slot 1.
    EXPECT_EQ(RenderBackend::MissingTexture(), SlotKey_Make(1, 0));
    EXPECT_EQ(RenderBackend::WhiteTexture(), SlotKey_Make(2, 0));
    EXPECT_EQ(RenderBackend::CubeMesh(), SlotKey_Make(1, 0));

    RenderBackend::TextureInfo missing = RenderBackend::InspectTexture(RenderBackend::MissingTexture());
    ASSERT_EQ(missing.width, 4);
    ASSERT_EQ(missing.height, 4);
    // Three levels for 4x4: 4x4, 2x2 and 1x1.
    EXPECT_EQ(missing.mipLevels, 3u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* t = &missing.texels[(y * 4 + x) * 4];
            // Even x + y is magenta, e.g. (0, 0) and (1, 1); (1, 0) is black.
            bool magenta = (x + y) % 2 == 0; // magenta at the top-left
            EXPECT_EQ(Rgba({t[0], t[1], t[2], t[3]}), magenta ? Rgba({255, 0, 255, 255}) : Rgba({0, 0, 0, 255}))
                << x << "," << y;
        }
    }

    RenderBackend::TextureInfo white = RenderBackend::InspectTexture(RenderBackend::WhiteTexture());
    EXPECT_EQ(white.width, 1);
    EXPECT_EQ(white.mipLevels, 1u);
    EXPECT_EQ(white.texels, Rgba({255, 255, 255, 255}));
}

TEST_F(HeadlessBackend, CubeFacesAreOutwardUnitSquaresWithTheirTextureCoordinates) {
    RenderBackend::MeshInfo cube = RenderBackend::InspectMesh(RenderBackend::CubeMesh());
    // Faces share no vertices, so each face has its own normal and texture coordinates: 6 × 4
    // vertices, 6 × 6 indices.
    ASSERT_EQ(cube.vertices.size(), 24u);
    ASSERT_EQ(cube.indices.size(), 36u);
    const glm::vec3 normals[6] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Face index 2, the one facing -z, mirrors both texture coordinates: u becomes 1 - u and v
    // becomes 1 - v.
    const glm::vec2 bottomUv[4] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            const Vertex& v = cube.vertices[f * 4 + c];
            EXPECT_EQ(v.normal, normals[f]) << "face " << f + 1;
            // A dot of 0.5 with the face normal puts each vertex on a plane half a unit out;
            // together with the check below, every vertex is a corner of the unit cube around the
            // origin.
            EXPECT_FLOAT_EQ(glm::dot(v.position, normals[f]), 0.5f) << "face " << f + 1; // on the face's plane
            EXPECT_EQ(glm::abs(v.position), glm::vec3(0.5f)) << "face " << f + 1;
            EXPECT_EQ(v.texcoord, f == 2 ? bottomUv[c] : uv[c]) << "face " << f + 1 << " corner " << c;
        }
        // Each face's two triangles use its corners 0, 1, 2 and 2, 1, 3, offset by 4 per face.
        const uint16_t expected[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; i += 3) {
            uint16_t a = cube.indices[f * 6 + i], b = cube.indices[f * 6 + i + 1], c = cube.indices[f * 6 + i + 2];
            EXPECT_EQ(a, f * 4 + expected[i]);
            EXPECT_EQ(b, f * 4 + expected[i + 1]);
            EXPECT_EQ(c, f * 4 + expected[i + 2]);
            // Counter-clockwise seen from outside: the winding's normal points outwards.
            glm::vec3 winding = glm::cross(cube.vertices[b].position - cube.vertices[a].position,
                                           cube.vertices[c].position - cube.vertices[a].position);
            EXPECT_GT(glm::dot(winding, normals[f]), 0.0f) << "face " << f + 1;
        }
    }
}

TEST_F(HeadlessBackend, CreatedResourcesKeepTheirDataWithBgraTurnedIntoRgba) {
    // Only the first 8 of the 60 bytes are given and the rest are zero; only those first two
    // texels are compared.
    const uint8_t pixels[5 * 3 * 4] = {10, 20, 30, 40, 50, 60, 70, 80};
    TextureHandle rgba = RenderBackend::CreateTexture({5, 3, pixels, TextureFormat_RGBA8, TextureFlags_GenerateMips});
    TextureHandle bgra = RenderBackend::CreateTexture({5, 3, pixels, TextureFormat_BGRA8, 0});
    // 3 and 4, since the two default textures hold slots 1 and 2.
    EXPECT_EQ(SlotKey_Index(rgba), 3);
    EXPECT_EQ(SlotKey_Index(bgra), 4);

    RenderBackend::TextureInfo a = RenderBackend::InspectTexture(rgba);
    EXPECT_EQ(a.width, 5);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.mipLevels, 3u); // 5x3, 2x1, 1x1
    EXPECT_EQ(std::vector<uint8_t>(a.texels.begin(), a.texels.begin() + 8), Rgba({10, 20, 30, 40, 50, 60, 70, 80}));
    RenderBackend::TextureInfo b = RenderBackend::InspectTexture(bgra);
    // Without TextureFlags_GenerateMips there is only the base level.
    EXPECT_EQ(b.mipLevels, 1u);
    // BGRA input swaps bytes 0 and 2 of each texel: 10, 20, 30, 40 becomes 30, 20, 10, 40.
    EXPECT_EQ(std::vector<uint8_t>(b.texels.begin(), b.texels.begin() + 8), Rgba({30, 20, 10, 40, 70, 60, 50, 80}));

    const Vertex vertices[3] = {{{0, 0, 0}, {0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 1}, {0, 0, 1}}};
    const uint16_t indices[3] = {0, 1, 2};
    MeshHandle mesh = RenderBackend::CreateMesh({3, vertices, 3, indices});
    // Slot 2, since the cube mesh holds slot 1.
    EXPECT_EQ(SlotKey_Index(mesh), 2);
    RenderBackend::MeshInfo info = RenderBackend::InspectMesh(mesh);
    ASSERT_EQ(info.vertices.size(), 3u);
    EXPECT_EQ(info.vertices[1].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(info.indices, std::vector<uint16_t>({0, 1, 2}));
}

TEST_F(HeadlessBackend, HandlesResolveToTheirSlotOrTheDefault) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    TextureHandle texture = RenderBackend::CreateTexture({1, 1, pixel, TextureFormat_RGBA8, 0});
    uint16_t missingSlot = SlotKey_Index(RenderBackend::MissingTexture());
    struct Case {
        const char* name;
        uint64_t handle;
        uint16_t slot;
    };
    // Only a created handle and the null-like handles resolve to a real slot; every other row,
    // including any handle with a bit set above bit 31, resolves to slot 0.
    const Case cases[] = {
        {"created", texture, SlotKey_Index(texture)},
        {"null handle", 0, missingSlot},
        {"index 0, any generation below 0x8000", SlotKey_Make(0, 0x7FFF), missingSlot},
        {"index 0, generation with bit 15", SlotKey_Make(0, 0x8000), 0},
        {"wrong generation", SlotKey_Make(SlotKey_Index(texture), 1), 0},
        {"free slot", SlotKey_Make(100, 0), 0},
        {"index at the slot count", SlotKey_Make(512, 0), 0},
        {"index beyond the table", SlotKey_Make(600, 0), 0},
        {"beyond 32 bits", (uint64_t{1} << 32) | texture, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RenderBackend::ResolveTexture(c.handle), c.slot) << c.name;

    // Slot 0 holds the default, so every unresolved handle still shows it.
    EXPECT_EQ(RenderBackend::InspectTexture(SlotKey_Make(600, 0)).texels,
              RenderBackend::InspectTexture(RenderBackend::MissingTexture()).texels);
    EXPECT_EQ(RenderBackend::InspectTexture(texture).texels, Rgba({1, 2, 3, 4}));

    EXPECT_EQ(RenderBackend::ResolveMesh(0), SlotKey_Index(RenderBackend::CubeMesh()));
    // For meshes the null handle resolves to the cube, while an unknown one gets slot 0, which
    // also holds a cube of 36 indices.
    EXPECT_EQ(RenderBackend::ResolveMesh(SlotKey_Make(3, 0)), 0);
    EXPECT_EQ(RenderBackend::InspectMesh(SlotKey_Make(3, 0)).indices.size(), 36u);
}

TEST_F(HeadlessBackend, FullTablesReturnTheNullHandleAndKeepTheDefaultInSlotZero) {
    test::LogCapture log;
    const uint8_t pixel[4] = {9, 9, 9, 9};
    // 511 usable slots, two taken by the defaults.
    TextureHandle last = 0;
    // 509 = 511 usable slots minus the two default textures; the last one lands at index 511.
    for (int i = 0; i < 509; ++i) last = RenderBackend::CreateTexture({1, 1, pixel, TextureFormat_RGBA8, 0});
    EXPECT_EQ(SlotKey_Index(last), 511);
    EXPECT_EQ(log.Count(LogError, "Texture table is full"), 0);
    EXPECT_EQ(RenderBackend::CreateTexture({1, 1, pixel, TextureFormat_RGBA8, 0}), 0u);
    EXPECT_EQ(log.Count(LogError, "Texture table is full"), 1);
    // Width 4: slot 0 still holds the missing texture after the table has filled.
    EXPECT_EQ(RenderBackend::InspectTexture(SlotKey_Make(600, 0)).width, 4);

    const Vertex vertex{};
    const uint16_t index = 0;
    // 510 = 511 usable slots minus the one cube mesh.
    for (int i = 0; i < 510; ++i) EXPECT_NE(RenderBackend::CreateMesh({1, &vertex, 1, &index}), 0u);
    EXPECT_EQ(RenderBackend::CreateMesh({1, &vertex, 1, &index}), 0u);
    EXPECT_EQ(log.Count(LogError, "Mesh table is full"), 1);
    EXPECT_EQ(RenderBackend::InspectMesh(0).vertices.size(), 24u);
}

TEST_F(HeadlessBackend, UnsafeResourcesAreRefusedWithAnError) {
    test::LogCapture log;
    const Vertex vertices[2] = {};
    const uint16_t indices[3] = {0, 1, 2};
    // Two vertices allow only indices 0 and 1, so index 2 is refused.
    EXPECT_EQ(RenderBackend::CreateMesh({2, vertices, 3, indices}), 0u);
    EXPECT_EQ(log.Count(LogError, "CreateMesh: index 2 is out of range for 2 vertices"), 1);

    const uint8_t pixel[4] = {};
    // A side of 20000 exceeds the largest side of 16384.
    EXPECT_EQ(RenderBackend::CreateTexture({20000, 1, pixel, TextureFormat_RGBA8, 0}), 0u);
    EXPECT_EQ(log.Count(LogError, "CreateTexture: 20000 x 1 texels exceed the largest texture side 16384"), 1);

    // Nothing was stored: the next resources take the next slots.
    EXPECT_EQ(SlotKey_Index(RenderBackend::CreateMesh({2, vertices, 2, indices})), 2);
    EXPECT_EQ(SlotKey_Index(RenderBackend::CreateTexture({1, 1, pixel, TextureFormat_RGBA8, 0})), 3);
}

TEST_F(HeadlessBackend, LoadTextureDecodesImageFilesAndRefusesOthers) {
    const uint8_t texels[8] = {10, 20, 30, 255, 40, 50, 60, 128};
    std::string path = test::OutputPath("load_texture_2x1.png");
    // Writes a 2x1 RGBA image with a row stride of 8 bytes; stbi_write_png returns 0 on failure.
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 1, 4, texels, 8), 0);
    TextureHandle texture = RenderBackend::LoadTexture(path);
    RenderBackend::TextureInfo info = RenderBackend::InspectTexture(texture);
    EXPECT_EQ(info.width, 2);
    // Two levels for 2x1 (2x1 and 1x1), even though no flag was passed here.
    EXPECT_EQ(info.mipLevels, 2u);
    EXPECT_EQ(info.texels, std::vector<uint8_t>(texels, texels + 8));

    test::LogCapture log;
    std::string missing = test::OutputPath("no_such_image.png");
    EXPECT_EQ(RenderBackend::LoadTexture(missing), 0u);
    ASSERT_EQ(log.Messages().size(), 1u);
    // rfind at position 0 tests only the prefix, since the text after it gives the decoder's
    // reason.
    EXPECT_EQ(log.Messages()[0].second.rfind("LoadTexture: cannot load \"" + missing + "\": ", 0), 0u);
}

TEST_F(HeadlessBackend, UnknownTextureFormatIsAProgrammingError) {
    const uint8_t pixel[4] = {};
    // A format value the backend does not handle reaches the default-case assertion.
    EXPECT_EQ(test::FailedAssertion([&] { RenderBackend::CreateTexture({1, 1, pixel, 2, 0}); }),
              "!\"Invalid default case reached!\"");
}

} // namespace
