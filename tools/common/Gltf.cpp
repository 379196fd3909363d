#include "Gltf.h"

#include "Image.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cstring>
#include <stdexcept>

namespace gen {

namespace {

using json = nlohmann::ordered_json;

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Accumulates the binary buffer and the JSON that describes it.
class Packer {
public:
    json bufferViews = json::array();
    json accessors = json::array();
    std::vector<uint8_t> bytes;

    int View(const void* data, size_t size, int target)
    {
        while (bytes.size() % 4 != 0) {
            bytes.push_back(0);
        }
        json view = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}};
        if (target != 0) {
            view["target"] = target;
        }
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        bufferViews.push_back(view);
        return static_cast<int>(bufferViews.size()) - 1;
    }

    int Accessor(int view, int componentType, size_t count, const char* type, const json& extra = json::object())
    {
        json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            a[it.key()] = it.value();
        }
        accessors.push_back(a);
        return static_cast<int>(accessors.size()) - 1;
    }
};

json Vec(const float* v, int n)
{
    json a = json::array();
    for (int i = 0; i < n; ++i) {
        a.push_back(v[i]);
    }
    return a;
}

// Builds the document JSON and the binary buffer; images either go into the
// buffer (GLB) or are referenced by URI.
json Build(const GltfDocument& doc, Packer& packer, bool embedImages)
{
    json root;
    root["asset"] = {{"version", "2.0"}, {"generator", "Grelm asset tools"}};
    root["scene"] = 0;
    json scene = {{"nodes", doc.sceneRoots}};
    root["scenes"] = json::array({scene});

    json nodes = json::array();
    for (const GltfNode& n : doc.nodes) {
        json node = {{"name", n.name}};
        if (n.mesh >= 0) {
            node["mesh"] = n.mesh;
        }
        if (!n.children.empty()) {
            node["children"] = n.children;
        }
        if (n.translation != glm::vec3(0.0f)) {
            node["translation"] = Vec(&n.translation.x, 3);
        }
        if (n.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            const glm::quat q = glm::normalize(n.rotation);
            node["rotation"] = json::array({q.x, q.y, q.z, q.w});
        }
        if (n.scale != glm::vec3(1.0f)) {
            node["scale"] = Vec(&n.scale.x, 3);
        }
        nodes.push_back(node);
    }
    root["nodes"] = nodes;

    json meshes = json::array();
    for (const GltfMesh& m : doc.meshes) {
        json prims = json::array();
        for (const MeshPrimitive& p : m.primitives) {
            const size_t count = p.vertices.size();
            std::vector<float> pos;
            std::vector<float> nor;
            std::vector<float> uv;
            glm::vec3 lo(1e30f);
            glm::vec3 hi(-1e30f);
            for (const MeshVertex& v : p.vertices) {
                pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
                const glm::vec3 n = glm::normalize(v.normal);
                nor.insert(nor.end(), {n.x, n.y, n.z});
                uv.insert(uv.end(), {v.uv.x, v.uv.y});
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            const int posView = packer.View(pos.data(), pos.size() * 4, kArrayBuffer);
            const int norView = packer.View(nor.data(), nor.size() * 4, kArrayBuffer);
            const int uvView = packer.View(uv.data(), uv.size() * 4, kArrayBuffer);
            const int idxView = packer.View(p.indices.data(), p.indices.size() * 2, kElementArrayBuffer);
            json prim;
            prim["attributes"] = {
                {"POSITION", packer.Accessor(posView, kFloat, count, "VEC3", {{"min", Vec(&lo.x, 3)}, {"max", Vec(&hi.x, 3)}})},
                {"NORMAL", packer.Accessor(norView, kFloat, count, "VEC3")},
                {"TEXCOORD_0", packer.Accessor(uvView, kFloat, count, "VEC2")}};
            prim["indices"] = packer.Accessor(idxView, kUnsignedShort, p.indices.size(), "SCALAR");
            prim["material"] = p.material;
            prim["mode"] = 4;
            prims.push_back(prim);
        }
        meshes.push_back({{"name", m.name}, {"primitives", prims}});
    }
    root["meshes"] = meshes;

    json materials = json::array();
    for (const GltfMaterial& m : doc.materials) {
        json pbr = {{"baseColorFactor", Vec(&m.baseColor.x, 4)}, {"metallicFactor", m.metallic},
                    {"roughnessFactor", m.roughness}};
        if (m.texture >= 0) {
            pbr["baseColorTexture"] = {{"index", m.texture}};
        }
        materials.push_back({{"name", m.name}, {"pbrMetallicRoughness", pbr}});
    }
    root["materials"] = materials;

    if (!doc.images.empty()) {
        json images = json::array();
        json textures = json::array();
        for (size_t i = 0; i < doc.images.size(); ++i) {
            const GltfImage& img = doc.images[i];
            if (embedImages) {
                const int view = packer.View(img.png.data(), img.png.size(), 0);
                images.push_back({{"name", img.name}, {"bufferView", view}, {"mimeType", "image/png"}});
            } else {
                images.push_back({{"name", img.name}, {"uri", img.name + ".png"}});
            }
            textures.push_back({{"sampler", 0}, {"source", i}});
        }
        root["samplers"] = json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}});
        root["images"] = images;
        root["textures"] = textures;
    }
    return root;
}

void Finish(json& root, Packer& packer)
{
    while (packer.bytes.size() % 4 != 0) {
        packer.bytes.push_back(0);
    }
    root["accessors"] = packer.accessors;
    root["bufferViews"] = packer.bufferViews;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

} // namespace

void WriteGlb(const GltfDocument& doc, const std::string& path)
{
    Packer packer;
    json root = Build(doc, packer, true);
    Finish(root, packer);
    root["buffers"] = json::array({{{"byteLength", packer.bytes.size()}}});

    std::string text = root.dump();
    while (text.size() % 4 != 0) {
        text.push_back(' ');
    }
    std::vector<uint8_t> out;
    const auto total = static_cast<uint32_t>(12 + 8 + text.size() + 8 + packer.bytes.size());
    AppendU32(out, 0x46546C67u); // "glTF"
    AppendU32(out, 2);
    AppendU32(out, total);
    AppendU32(out, static_cast<uint32_t>(text.size()));
    AppendU32(out, 0x4E4F534Au); // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    AppendU32(out, static_cast<uint32_t>(packer.bytes.size()));
    AppendU32(out, 0x004E4942u); // "BIN\0"
    out.insert(out.end(), packer.bytes.begin(), packer.bytes.end());
    WriteFile(path, out.data(), out.size());
}

void WriteGltf(const GltfDocument& doc, const std::string& dir, const std::string& stem)
{
    Packer packer;
    json root = Build(doc, packer, false);
    Finish(root, packer);
    root["buffers"] = json::array({{{"byteLength", packer.bytes.size()}, {"uri", stem + ".bin"}}});
    const std::string text = root.dump(1);
    WriteFile(dir + "/" + stem + ".gltf", text.data(), text.size());
    WriteFile(dir + "/" + stem + ".bin", packer.bytes.data(), packer.bytes.size());
    for (const GltfImage& img : doc.images) {
        WriteFile(dir + "/" + img.name + ".png", img.png.data(), img.png.size());
    }
}

Bounds SceneBounds(const GltfDocument& doc)
{
    Bounds b;
    auto visit = [&](auto&& self, int index, const glm::mat4& parent) -> void {
        const GltfNode& n = doc.nodes.at(static_cast<size_t>(index));
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
                                glm::scale(glm::mat4(1.0f), n.scale);
        const glm::mat4 world = parent * local;
        if (n.mesh >= 0) {
            for (const MeshPrimitive& p : doc.meshes.at(static_cast<size_t>(n.mesh)).primitives) {
                for (const MeshVertex& v : p.vertices) {
                    const glm::vec3 q = glm::vec3(world * glm::vec4(v.position, 1.0f));
                    b.min = glm::min(b.min, q);
                    b.max = glm::max(b.max, q);
                }
            }
        }
        for (int c : n.children) {
            self(self, c, world);
        }
    };
    for (int r : doc.sceneRoots) {
        visit(visit, r, glm::mat4(1.0f));
    }
    return b;
}

} // namespace gen
