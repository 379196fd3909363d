// The glTF loader on the fixture models of tests/fixtures/gltf (written by
// make_fixtures.py, valid for the Khronos validator) and on small documents
// built here, each broken in one place.
#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/GLTFLoader.h"
#include "ResourceManager/GltfTextures.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using grm::Model;
using grm::ModelNode;
using grm::ModelPrimitive;
using nlohmann::json;
namespace RenderBackend = grm::RenderBackend;

class GLTFLoader : public ::testing::Test {
protected:
    // Each test starts a headless backend, so the loader can create meshes and textures and the
    // tests can read them back with Inspect*.
    void SetUp() override { RenderBackend::InitializeHeadless(); }

    // Fixture names are relative to tests/fixtures/gltf; the loader's reason string is not
    // collected here.
    static grm::ModelBlock LoadFixture(const std::string& name) {
        return grm::GLTFLoader::Load(test::FixturePath("gltf/" + name));
    }
};

// Names live in fixed 64-byte arrays that need not end in a null, so strnlen caps the read at 64.
std::string NameOf(const char (&name)[64]) { return std::string(name, strnlen(name, 64)); }

// Expects exactly one root with a mesh of one primitive. EXPECT is used rather than ASSERT so the
// helper can return a reference.
const ModelPrimitive& OnlyPrimitive(const Model& model) {
    EXPECT_EQ(model.rootCount, 1u);
    EXPECT_NE(model.roots[0]->mesh, nullptr);
    EXPECT_EQ(model.roots[0]->mesh->primitiveCount, 1u);
    return model.roots[0]->mesh->primitives[0];
}

// The unit quad every fixture holds: vertices in glTF order, indices 0 1 2 2 1 3.
void ExpectQuad(uint64_t meshHandle) {
    RenderBackend::MeshInfo mesh = RenderBackend::InspectMesh(meshHandle);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    const glm::vec3 positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Texcoords are compared with a tolerance because some fixtures store them as normalised
    // integers, which convert to floats with rounding.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].position, positions[i]) << "vertex " << i;
        EXPECT_EQ(mesh.vertices[i].normal, glm::vec3(0, 0, 1)) << "vertex " << i;
        EXPECT_NEAR(mesh.vertices[i].texcoord.x, uvs[i].x, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(mesh.vertices[i].texcoord.y, uvs[i].y, 1e-6f) << "vertex " << i;
    }
}

// Expected RGBA bytes of the 2x2 image that several fixtures embed, row by row.
const std::vector<uint8_t> CheckerTexels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

TEST_F(GLTFLoader, BinaryFileWithAnEmbeddedImage) {
    grm::ModelBlock model = LoadFixture("textured_quad.glb");
    ASSERT_TRUE(model);
    EXPECT_EQ(NameOf(model->roots[0]->name), "Quad");
    EXPECT_EQ(NameOf(model->roots[0]->mesh->name), "QuadMesh");
    EXPECT_EQ(model->roots[0]->parent, nullptr);
    EXPECT_EQ(model->roots[0]->childCount, 0u);
    const ModelPrimitive& primitive = OnlyPrimitive(*model);
    ExpectQuad(primitive.meshHandle);
    EXPECT_EQ(primitive.material.color, glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(primitive.material.unlit, 0u);
    RenderBackend::TextureInfo texture = RenderBackend::InspectTexture(primitive.material.textureHandle);
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    // A 2x2 image gets two mip levels: 2x2 and 1x1.
    EXPECT_EQ(texture.mipLevels, 2u);
    EXPECT_EQ(texture.texels, CheckerTexels);
}

// Nodes without a mesh anywhere below them are dropped. Root survives only because Wall is under
// it, while Camera and the Empty/Light branch disappear.
TEST_F(GLTFLoader, JsonFileWithSideFilesKeepsOnlyNodesWithMeshesBelow) {
    // Root (no mesh) -> Wall (mesh), Camera (no mesh); Empty (no mesh) -> Light (no mesh).
    grm::ModelBlock model = LoadFixture("wall.gltf");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rootCount, 1u);
    const ModelNode& root = *model->roots[0];
    EXPECT_EQ(NameOf(root.name), "Root");
    EXPECT_EQ(root.mesh, nullptr);
    ASSERT_EQ(root.childCount, 1u);
    const ModelNode& wall = *root.children[0];
    EXPECT_EQ(NameOf(wall.name), "Wall");
    EXPECT_EQ(wall.parent, &root);
    EXPECT_EQ(wall.childCount, 0u);
    ASSERT_NE(wall.mesh, nullptr);
    ExpectQuad(wall.mesh->primitives[0].meshHandle);

    // Root: translation (1, 2, 3) x quarter turn about y x scale 2; Wall: a matrix moving by (0, 0, 5).
    glm::vec4 p = root.localTransform * glm::vec4(1, 0, 0, 1);
    // Worked: (1,0,0) scaled by 2 gives (2,0,0). The quarter turn about y sends it to (0,0,-2),
    // and the translation gives (1,2,1).
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    EXPECT_EQ(wall.localTransform, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5)));

    // The image "wall%20tile.png" is read from "wall tile.png" next to the model.
    const grm::Material& material = wall.mesh->primitives[0].material;
    EXPECT_EQ(material.color, glm::vec3(1.0f)); // the block's default factor
    RenderBackend::TextureInfo texture = RenderBackend::InspectTexture(material.textureHandle);
    EXPECT_EQ(texture.width, 4);
    EXPECT_EQ(texture.height, 1);
    // Expected RGBA bytes of the 4x1 image, left to right.
    EXPECT_EQ(texture.texels, (std::vector<uint8_t>{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));
}

// Both the buffer and the image come from base64 data URIs. The colour comes from the
// specular-glossiness material's diffuse factor.
TEST_F(GLTFLoader, Base64BufferAndImageWithASpecularGlossinessMaterial) {
    grm::ModelBlock model = LoadFixture("base64.gltf");
    ASSERT_TRUE(model);
    const ModelPrimitive& primitive = OnlyPrimitive(*model);
    ExpectQuad(primitive.meshHandle);
    EXPECT_NEAR(primitive.material.color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(primitive.material.color.g, 0.4f, 1e-6f);
    EXPECT_NEAR(primitive.material.color.b, 0.6f, 1e-6f);
    EXPECT_EQ(RenderBackend::InspectTexture(primitive.material.textureHandle).texels, CheckerTexels);
}

TEST_F(GLTFLoader, SharedTexturesAndMaterialsWithoutPbrBlock) {
    grm::ModelBlock model = LoadFixture("shared_texture.gltf");
    ASSERT_TRUE(model);
    const grm::ModelMesh& mesh = *model->roots[0]->mesh;
    ASSERT_EQ(mesh.primitiveCount, 3u);
    const grm::Material& red = mesh.primitives[0].material;
    const grm::Material& green = mesh.primitives[1].material;
    const grm::Material& plain = mesh.primitives[2].material;
    EXPECT_NE(red.textureHandle, 0u);
    // Two materials that name the same glTF texture share one backend handle, so each texture is
    // created once, not once per material.
    EXPECT_EQ(red.textureHandle, green.textureHandle);
    EXPECT_EQ(red.color, glm::vec3(1, 0, 0));
    EXPECT_EQ(green.color, glm::vec3(0, 1, 0));
    // No PBR block: black and untextured.
    EXPECT_EQ(plain.color, glm::vec3(0.0f));
    EXPECT_EQ(plain.textureHandle, 0u);
    // The unused second texture was created too: the next texture lands two slots on.
    uint8_t texel[4] = {1, 2, 3, 4};
    grm::TextureHandle next = RenderBackend::CreateTexture({1, 1, texel, grm::TextureFormat_RGBA8, 0});
    // Treats the low 16 bits of a handle as its slot. If the shared texture sits in slot s, the
    // unused texture took s+1, so a texture made now lands in s+2.
    EXPECT_EQ(next & 0xFFFF, (red.textureHandle & 0xFFFF) + 2);
    // Each primitive has its own mesh.
    EXPECT_NE(mesh.primitives[0].meshHandle, mesh.primitives[1].meshHandle);
}

TEST_F(GLTFLoader, AnEmptyMetallicRoughnessBlockTakesGltfsWhiteDefault) {
    grm::ModelBlock model = LoadFixture("empty_pbr.gltf");
    ASSERT_TRUE(model);
    // An empty metallic-roughness block gives glTF's white base colour, unlike a material with no
    // block at all, which stays black.
    EXPECT_EQ(OnlyPrimitive(*model).material.color, glm::vec3(1.0f));
    EXPECT_EQ(OnlyPrimitive(*model).material.textureHandle, 0u);
}

// For the first layout, 12 bytes of position, 4 of ushort uv and 12 of normal make the 28-byte
// stride. For the second, 12+12+2 leaves two bytes of padding per vertex.
TEST_F(GLTFLoader, InterleavedVerticesAndNormalisedTexcoords) {
    // Stride 28: position, uv as unsigned shorts, normal; and position, normal, uv as unsigned bytes.
    grm::ModelBlock model = LoadFixture("interleaved.glb");
    ASSERT_TRUE(model);
    const grm::ModelMesh& mesh = *model->roots[0]->mesh;
    ASSERT_EQ(mesh.primitiveCount, 2u);
    ExpectQuad(mesh.primitives[0].meshHandle);
    ExpectQuad(mesh.primitives[1].meshHandle);
}

TEST_F(GLTFLoader, RejectedFixturesLogTheirReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"index32.gltf", "[GLTF PARSER]: unsupported index type"},
        {"no_texcoords.gltf", "[GLTF PARSER]: missing vertex texcoords"},
    };
    for (const auto& [file, message] : cases) {
        test::LogCapture log;
        // The failed load returns an empty ModelBlock, and the capture must hold the reason
        // exactly once at error level.
        EXPECT_FALSE(LoadFixture(file)) << file;
        EXPECT_EQ(log.Count(grm::LogError, message), 1) << file;
    }
}

// Files that cannot be read or are not glTF are reported through the reason string, not the log.
TEST_F(GLTFLoader, FilesThatDoNotParseGiveNoModelAndNoMessage) {
    test::LogCapture log;
    std::string reason;
    EXPECT_FALSE(grm::GLTFLoader::Load(test::FixturePath("gltf/missing.glb"), &reason));
    EXPECT_EQ(reason, test::FixturePath("gltf/missing.glb") + ": cannot open the file");
    // The same reason string is reused, so this check sees only the second failure's text.
    EXPECT_FALSE(grm::GLTFLoader::Load(test::FixturePath("ldtk/placement.ldtk"), &reason)); // JSON, not glTF
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(log.Messages().empty());
}

// ---- Small documents built here ----------------------------------------

std::string Base64(const std::vector<uint8_t>& bytes) {
    // Standard base64 with '=' padding, used to build data URIs for the in-memory documents.
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three input bytes fill 24 bits of n and become four 6-bit digits. Missing trailing bytes
        // stay zero, and their digits become '='. For example, 4 bytes give "xxxx" plus "xx==", 8
        // characters in all.
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        text += digits[(n >> 18) & 63];
        text += digits[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return text;
}

// One buffer of regions, each with its own buffer view and accessor.
struct DocumentBuilder {
    // Holds the raw bytes of buffer 0, which are appended region by region.
    std::vector<uint8_t> data;
    // Holds one view per Add, in call order, so view i and accessor i always match.
    json views = json::array();
    json accessors = json::array();

    // Appends one region and returns its accessor index. The accessor has no byteOffset, so it
    // starts at its view.
    template <class T>
    int Add(const std::vector<T>& values, int componentType, const char* type, size_t count) {
        while (data.size() % 4) data.push_back(0);
        views.push_back({{"buffer", 0}, {"byteOffset", data.size()}, {"byteLength", values.size() * sizeof(T)}});
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        data.insert(data.end(), bytes, bytes + values.size() * sizeof(T));
        // count is the number of elements, not components, and is passed separately so callers can
        // state it.
        accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", componentType}, {"type", type}, {"count", count}});
        return static_cast<int>(accessors.size()) - 1;
    }
};

// glTF componentType codes for float, unsigned byte and unsigned short.
constexpr int Float = 5126, UByte = 5121, UShort = 5123;

// A valid quad. Accessors: 0 POSITION, 1 NORMAL, 2 TEXCOORD_0, 3 indices,
// 4 indices as unsigned bytes, 5 indices with a 9 in them, 6 a second uv set
// (all 0.25, 0.75), 7 positions as unsigned shorts.
json QuadDocument() {
    // Only accessors 0 to 3 are wired into the primitive. The rest are spare regions that the
    // broken cases point at. The buffer ends at byte 216.
    DocumentBuilder b;
    b.Add<float>({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0}, Float, "VEC3", 4);
    b.Add<float>({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, Float, "VEC3", 4);
    b.Add<float>({0, 0, 1, 0, 0, 1, 1, 1}, Float, "VEC2", 4);
    b.Add<uint16_t>({0, 1, 2, 2, 1, 3}, UShort, "SCALAR", 6);
    b.Add<uint8_t>({0, 1, 2, 2, 1, 3}, UByte, "SCALAR", 6);
    b.Add<uint16_t>({0, 1, 9, 2, 1, 3}, UShort, "SCALAR", 6);
    b.Add<float>({0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}, Float, "VEC2", 4);
    b.Add<uint16_t>({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, UShort, "VEC3", 4);
    while (b.data.size() % 4) b.data.push_back(0);
    // The buffer is an inline data URI, so the document needs no side files. Scene 0 holds node 0,
    // which carries mesh 0.
    return {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", b.data.size()}, {"uri", "data:application/octet-stream;base64," + Base64(b.data)}}}},
        {"bufferViews", b.views},
        {"accessors", b.accessors},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}, {"indices", 3}}}}}}},
        {"nodes", {{{"name", "Quad"}, {"mesh", 0}}}},
        {"scenes", {{{"nodes", {0}}}}},
        {"scene", 0},
    };
}

// Loads the dumped JSON from memory under the name "models/doc.gltf", so relative image URIs
// resolve under "models/", as the warnings below show.
grm::ModelBlock LoadDocument(const json& document, std::string* parseError = nullptr) {
    std::string text = document.dump();
    return grm::GLTFLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "models/doc.gltf",
                                           false, parseError);
}

// Returns a reference to the first primitive so cases can edit it in place.
json& Primitive(json& document) { return document["meshes"][0]["primitives"][0]; }

struct BrokenCase {
    const char* name;
    // Edits a fresh copy of QuadDocument so that it breaks in exactly one place.
    std::function<void(json&)> breakIt;
    const char* message; // logged at level 2
};

TEST_F(GLTFLoader, BrokenDocumentsFailWithAMessage) {
    const BrokenCase cases[] = {
        {"lines", [](json& d) { Primitive(d)["mode"] = 1; }, "[GLTF PARSER]: unsupported primitive type"},
        {"8-bit indices", [](json& d) { Primitive(d)["indices"] = 4; }, "[GLTF PARSER]: unsupported index type"},
        {"attribute counts differ", [](json& d) { d["accessors"][1]["count"] = 3; }, "[GLTF PARSER]: mismatched attribute counts"},
        {"positions missing before texcoords",
         [](json& d) { Primitive(d)["attributes"] = {{"NORMAL", 1}}; }, "[GLTF PARSER]: missing vertex positions"},
        {"normals missing", [](json& d) { Primitive(d)["attributes"].erase("NORMAL"); }, "[GLTF PARSER]: missing vertex normals"},
        {"index beyond the vertices", [](json& d) { Primitive(d)["indices"] = 5; }, "[GLTF PARSER]: index out of range"},
        {"accessor past its view", [](json& d) { d["accessors"][0]["byteOffset"] = 4; }, "[GLTF PARSER]: accessor 0 lies outside its buffer"},
        {"count past its view", [](json& d) { for (int i : {0, 1, 2}) d["accessors"][i]["count"] = 5; },
         "[GLTF PARSER]: accessor 0 lies outside its buffer"},
        {"view past its buffer", [](json& d) { d["bufferViews"][2]["byteOffset"] = 1000; }, "[GLTF PARSER]: accessor 2 lies outside its buffer"},
        {"stride smaller than an element", [](json& d) { d["bufferViews"][0]["byteStride"] = 8; },
         "[GLTF PARSER]: byte stride of accessor 0 is too small"},
        {"stride carries elements past the view", [](json& d) { d["bufferViews"][1]["byteStride"] = 252; },
         "[GLTF PARSER]: accessor 1 lies outside its buffer"},
        {"integer positions", [](json& d) { Primitive(d)["attributes"]["POSITION"] = 7; }, "[GLTF PARSER]: unsupported format of accessor 7"},
        {"texcoords as plain bytes", [](json& d) { d["accessors"][2]["componentType"] = UByte; },
         "[GLTF PARSER]: unsupported format of accessor 2"},
        {"sparse accessor",
         [](json& d) {
             // Any sparse block is refused outright, whatever its contents.
             d["accessors"][0]["sparse"] = {{"count", 1},
                                            {"indices", {{"bufferView", 3}, {"componentType", UShort}}},
                                            {"values", {{"bufferView", 0}}}};
         },
         "[GLTF PARSER]: sparse accessor 0 is not supported"},
        {"missing accessor", [](json& d) { Primitive(d)["attributes"]["NORMAL"] = 42; }, "[GLTF PARSER]: invalid accessor index 42"},
        {"missing material", [](json& d) { Primitive(d)["material"] = 3; }, "[GLTF PARSER]: primitive refers to a missing material"},
        {"missing texture",
         [](json& d) {
             // Base colour names texture 2, but the document has no textures.
             d["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 2}}}}}}};
             Primitive(d)["material"] = 0;
         },
         "[GLTF PARSER]: material refers to a missing texture"},
        {"node cycle", [](json& d) { d["nodes"] = {{{"mesh", 0}, {"children", {1}}}, {{"children", {0}}}}; },
         "[GLTF PARSER]: node hierarchy has a cycle"},
        {"node is its own child", [](json& d) { d["nodes"][0]["children"] = {0}; }, "[GLTF PARSER]: node hierarchy has a cycle"},
        {"node with two parents",
         [](json& d) { d["nodes"] = {{{"children", {2}}}, {{"children", {2}}}, {{"mesh", 0}}}; },
         "[GLTF PARSER]: node 2 has more than one parent"},
        {"missing child", [](json& d) { d["nodes"][0]["children"] = {5}; }, "[GLTF PARSER]: node 0 refers to a missing child"},
        {"missing mesh", [](json& d) { d["nodes"][0]["mesh"] = 2; }, "[GLTF PARSER]: node 0 refers to a missing mesh"},
        {"scene names a missing node", [](json& d) { d["scenes"][0]["nodes"] = {0, 4}; },
         "[GLTF PARSER]: the default scene refers to a missing node"},
        {"too deep",
         [](json& d) {
             // A chain of 300 parents ends in one mesh node, so the mesh sits 301 levels deep,
             // past the loader's depth limit. No node is shared or cyclic.
             json nodes = json::array();
             for (int i = 0; i < 300; ++i) nodes.push_back({{"children", {i + 1}}});
             nodes.push_back({{"mesh", 0}});
             d["nodes"] = nodes;
         },
         "[GLTF PARSER]: node hierarchy is too deep"},
        {"image path too long",
         [](json& d) {
             // A 5004-character image URI; texture 0 uses it, but no material does.
             d["images"] = {{{"uri", std::string(5000, 'a') + ".png"}}};
             d["textures"] = {{{"source", 0}}};
         },
         "[GLTF PARSER]: image path too long"},
        {"texture without its image", [](json& d) { d["textures"] = {{{"source", 1}}}; },
         "[GLTF PARSER]: texture refers to a missing image"},
    };
    for (const BrokenCase& c : cases) {
        // A fresh document per case keeps each break separate. For example, "count past its view"
        // sets counts to 5: 5 x 12 = 60 bytes is more than the 48-byte view. It changes all three
        // attributes, so the counts still match and accessor 0 fails first.
        json document = QuadDocument();
        c.breakIt(document);
        test::LogCapture log;
        std::string parseError;
        EXPECT_FALSE(LoadDocument(document, &parseError)) << c.name;
        // An empty parseError shows that the JSON parsed and that the refusal came from the
        // loader's checks.
        EXPECT_EQ(parseError, "") << c.name; // it parsed; the loader refused it
        // On failure, the first captured message is printed to show what the loader said instead.
        EXPECT_EQ(log.Count(grm::LogError, c.message), 1) << c.name << ": " << (log.Messages().empty() ? "" : log.Messages()[0].second);
    }
    // The unbroken document loads.
    EXPECT_TRUE(LoadDocument(QuadDocument()));
}

TEST_F(GLTFLoader, HolesAreFilledSafely) {
    {   // No indices: the vertices in order.
        json d = QuadDocument();
        Primitive(d).erase("indices");
        grm::ModelBlock model = LoadDocument(d);
        ASSERT_TRUE(model);
        // Without indices, the primitive gets 0, 1, 2, 3, one index per vertex in order.
        EXPECT_EQ(RenderBackend::InspectMesh(OnlyPrimitive(*model).meshHandle).indices, (std::vector<uint16_t>{0, 1, 2, 3}));
        // No material: the zero material.
        EXPECT_EQ(OnlyPrimitive(*model).material.color, glm::vec3(0.0f));
        EXPECT_EQ(OnlyPrimitive(*model).material.textureHandle, 0u);
    }
    {   // No default scene: no roots.
        json d = QuadDocument();
        // Without "scene", the model loads with zero roots rather than failing.
        d.erase("scene");
        grm::ModelBlock model = LoadDocument(d);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->rootCount, 0u);
    }
    {   // Images that cannot be read draw white; the model still loads.
        json d = QuadDocument();
        // Image 0 is a data URI that does not decode to an image, and image 1 is a file that does
        // not exist. The warning for image 1 shows its path percent-decoded and joined to the
        // model's directory.
        d["images"] = {{{"uri", "data:image/png;base64,AAAA"}}, {{"uri", "missing%20file.png"}}};
        d["textures"] = {{{"source", 0}}, {{"source", 1}}};
        d["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
                          {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}}};
        Primitive(d)["material"] = 0;
        // Copies the first primitive so that both primitives share one mesh layout and differ only
        // in material.
        d["meshes"][0]["primitives"].push_back(Primitive(d));
        d["meshes"][0]["primitives"][1]["material"] = 1;
        test::LogCapture log;
        grm::ModelBlock model = LoadDocument(d);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->roots[0]->mesh->primitives[0].material.textureHandle, 0u);
        EXPECT_EQ(model->roots[0]->mesh->primitives[1].material.textureHandle, 0u);
        EXPECT_EQ(log.Count(grm::LogWarning, "[GLTF PARSER]: cannot load image 0 (data URI); the texture draws white"), 1);
        EXPECT_EQ(log.Count(grm::LogWarning,
                            "[GLTF PARSER]: cannot load image 1 (models/missing file.png); the texture draws white"),
                  1);
    }
    {   // A buffer that cannot be read fails the parse.
        json d = QuadDocument();
        // The buffer now names a side file that cannot be read. This fails the parse, sets
        // parseError and logs nothing.
        d["buffers"][0]["uri"] = "quad.bin";
        std::string parseError;
        test::LogCapture log;
        EXPECT_FALSE(LoadDocument(d, &parseError));
        EXPECT_NE(parseError, "");
        EXPECT_TRUE(log.Messages().empty());
    }
    {   // A buffer that is a directory is named as one, not as a missing file.
        const std::filesystem::path root = test::OutputPath("gltf-buffer-folder");
        // A directory named quad.bin next to doc.gltf makes the buffer path resolve to a folder.
        std::filesystem::create_directories(root / "quad.bin");
        json d = QuadDocument();
        d["buffers"][0]["uri"] = "quad.bin";
        // The document is written to disk and loaded with Load, so the buffer URI resolves against
        // the file's own folder.
        std::ofstream(root / "doc.gltf") << d.dump();
        std::string reason;
        EXPECT_FALSE(grm::GLTFLoader::Load((root / "doc.gltf").string(), &reason));
        EXPECT_NE(reason.find("quad.bin: cannot open the file: it is a directory"), std::string::npos) << reason;
    }
    {   // Deeply nested JSON is refused before the parser recurses into it.
        json d = QuadDocument();
        std::string text = d.dump();
        // Inserts an "extras" member just before the closing brace. It holds 100000 nested arrays,
        // far past the 128-level limit.
        text.insert(text.size() - 1, ",\"extras\":" + std::string(100000, '[') + std::string(100000, ']'));
        std::string parseError;
        grm::ModelBlock model = grm::GLTFLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()),
                                                                text.size(), "doc.gltf", false, &parseError);
        EXPECT_FALSE(model);
        EXPECT_EQ(parseError, "JSON nested deeper than 128 levels");
        // Brackets inside strings do not count.
        d["extras"] = {{"note", std::string(1000, '[')}};
        EXPECT_TRUE(LoadDocument(d));
    }
    {   // Too many vertices for 16-bit indices, and no indices.
        json d = QuadDocument();
        Primitive(d).erase("indices");
        DocumentBuilder big;
        // 65537 vertices is one more than 16-bit indices can address, so without indices the
        // loader refuses the primitive instead of wrapping. NORMAL reuses the position accessor so
        // all counts agree.
        big.Add(std::vector<float>(65537 * 3, 0.0f), Float, "VEC3", 65537);
        big.Add(std::vector<float>(65537 * 2, 0.0f), Float, "VEC2", 65537);
        d["buffers"] = {{{"byteLength", big.data.size()}, {"uri", "data:application/octet-stream;base64," + Base64(big.data)}}};
        d["bufferViews"] = big.views;
        d["accessors"] = big.accessors;
        Primitive(d)["attributes"] = {{"POSITION", 0}, {"NORMAL", 0}, {"TEXCOORD_0", 1}};
        test::LogCapture log;
        EXPECT_FALSE(LoadDocument(d));
        EXPECT_EQ(log.Count(grm::LogError, "[GLTF PARSER]: unsupported index type"), 1);
    }
}

TEST_F(GLTFLoader, TexcoordSetIsTheOneTheTextureReadsElseTheLast) {
    auto uvOfFirstVertex = [](const json& d) {
        grm::ModelBlock model = LoadDocument(d);
        EXPECT_TRUE(model);
        // Reads vertex 3, whose uv is (1,1) in set 0 and (0.25,0.75) in the extra set 1.
        return model ? RenderBackend::InspectMesh(OnlyPrimitive(*model).meshHandle).vertices[3].texcoord : glm::vec2(-1);
    };
    json d = QuadDocument();
    Primitive(d)["attributes"]["TEXCOORD_1"] = 6;
    // With no texture, the last TEXCOORD set present is used, here set 1.
    EXPECT_EQ(uvOfFirstVertex(d), glm::vec2(0.25f, 0.75f)); // no texture: the last set
    d["images"] = {{{"uri", "data:image/png;base64,AAAA"}}};
    d["textures"] = {{{"source", 0}}};
    d["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}, {"texCoord", 0}}}}}}};
    Primitive(d)["material"] = 0;
    // The image's data URI cannot be decoded and logs a warning, which this capture collects.
    test::LogCapture quiet;
    EXPECT_EQ(uvOfFirstVertex(d), glm::vec2(1, 1)); // the texture reads set 0
}

TEST(GltfPaths, ModelDirectoryAndPercentDecoding) {
    const std::pair<const char*, const char*> directories[] = {
        {"./resources/models/a.glb", "./resources/models/"}, {"a.glb", ""},
        {"C:\\models\\a.glb", "C:\\models\\"}, {"mixed/dir\\a.glb", "mixed/dir\\"}, {"dir\\sub/a.glb", "dir\\sub/"},
    };
    // The directory keeps everything up to the last '/' or '\\', whichever comes later. It is
    // empty when neither appears.
    for (const auto& [path, directory] : directories) EXPECT_EQ(grm::gltf::ModelDirectory(path), directory) << path;
    const std::pair<const char*, const char*> uris[] = {
        {"wall%20tile.png", "wall tile.png"}, {"a+b.png", "a+b.png"}, {"%41%62%7e", "Ab~"},
        {"100%.png", "100%.png"}, {"bad%zz.png", "bad%zz.png"}, {"end%4", "end%4"}, {"%", "%"},
    };
    // Only a '%' followed by two hex digits, in either case, is decoded. '+' stays as it is, and a
    // '%' without two hex digits after it is kept literally.
    for (const auto& [uri, decoded] : uris) EXPECT_EQ(grm::gltf::PercentDecode(uri), decoded) << uri;
}

} // namespace
