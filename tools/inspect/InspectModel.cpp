/*
 * Describes a loaded glTF model as JSON. InspectModel starts the headless backend, loads the file
 * while capturing the log, and hands the model to ModelReport. ModelReport walks the node tree
 * recursively and lists each mesh once, with vertex, index, colour and texture details read back
 * through the backend. Nodes refer to meshes by their position in that list.
 */
#include "Inspect.h"

#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/GLTFLoader.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace inspect {
namespace {

// The buffer need not end in a null. strnlen stops at 64 bytes, so a full buffer gives a
// 64-character name.
std::string Name(const char (&name)[64]) { return std::string(name, strnlen(name, sizeof(name))); }

class ModelReport {
public:
    Json Make(const grm::Model& model) {
        Json roots = Json::array();
        for (uint64_t i = 0; i < model.rootCount; ++i) roots.push_back(Node(*model.roots[i]));
        return {{"nodes", roots}, {"meshes", m_meshes}};
    }

private:
    // Nodes nest as the model does; the loader limits the depth.
    Json Node(const grm::ModelNode& node) {
        Json report = {{"name", Name(node.name)}, {"mesh", nullptr}};
        if (node.mesh) report["mesh"] = MeshIndex(*node.mesh);
        Json children = Json::array();
        for (uint64_t i = 0; i < node.childCount; ++i) children.push_back(Node(*node.children[i]));
        report["children"] = children;
        return report;
    }

    // Meshes are listed once, in the order the node tree first reaches them.
    size_t MeshIndex(const grm::ModelMesh& mesh) {
        // emplace inserts only for a new mesh, reserving the index the mesh gets when it is pushed
        // below. A mesh that was already visited returns the index from its first visit.
        auto [it, added] = m_meshIndex.emplace(&mesh, m_meshes.size());
        if (!added) return it->second;
        Json primitives = Json::array();
        for (uint64_t i = 0; i < mesh.primitiveCount; ++i) {
            const grm::ModelPrimitive& primitive = mesh.primitives[i];
            grm::RenderBackend::MeshInfo info = grm::RenderBackend::InspectMesh(primitive.meshHandle);
            const grm::Material& material = primitive.material;
            Json texture = nullptr;
            // Handle 0 is treated as no texture and reported as null.
            if (material.textureHandle != 0) {
                grm::RenderBackend::TextureInfo t = grm::RenderBackend::InspectTexture(material.textureHandle);
                texture = {{"width", t.width}, {"height", t.height}};
            }
            primitives.push_back({{"vertices", info.vertices.size()},
                                  {"indices", info.indices.size()},
                                  {"color", {Decimal(material.color.r), Decimal(material.color.g), Decimal(material.color.b)}},
                                  {"texture", texture}});
        }
        // Nothing is inserted into the map or the list between the emplace and this push, so the
        // reserved index and the iterator are still valid.
        m_meshes.push_back({{"name", Name(mesh.name)}, {"primitives", primitives}});
        return it->second;
    }

    Json m_meshes = Json::array();
    std::unordered_map<const grm::ModelMesh*, size_t> m_meshIndex;
};

} // namespace

double Decimal(float value) {
    char text[32];
    // to_chars without a format gives the shortest text that reads back as the same float, and
    // strtod turns that text into a double. The 32 bytes leave room for the terminator.
    auto result = std::to_chars(text, text + sizeof(text), value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

Json InspectModel(const std::string& path) {
    grm::RenderBackend::InitializeHeadless();
    // The loader reports through the log; keep its messages for the report.
    std::vector<std::string> errors;
    Json warnings = Json::array();
    // Printing is switched off and the observer collects messages only while Load runs. Both are
    // reset right after Load, before the check that may throw.
    grm::SetLogPrinting(false);
    grm::SetLogObserver([&](int severity, const std::string& message) {
        if (severity >= grm::LogError) errors.push_back(message);
        else if (severity == grm::LogWarning) warnings.push_back(message);
    });
    std::string parseError;
    grm::ModelBlock model = grm::GLTFLoader::Load(path, &parseError);
    grm::SetLogObserver({});
    grm::SetLogPrinting(true);
    if (!model) {
        // Uses the first logged error if there is one, then the parser's text, then a generic
        // reason. Trailing newlines and spaces are trimmed so the message ends cleanly.
        std::string reason = !errors.empty() ? errors.front() : parseError.empty() ? "not loaded" : parseError;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        throw std::runtime_error(reason);
    }
    Json report = ModelReport().Make(*model);
    report["warnings"] = warnings;
    return report;
}

} // namespace inspect
