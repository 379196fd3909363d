// glTF loader: parses with tinygltf, checks the node tree, builds the model
// block (model, nodes, child and root lists, meshes, primitives; each area
// 16-byte aligned), uploads textures and meshes through the render backend.
#include "ResourceManager/GLTFLoader.h"

#include "Core/Log.h"
#include "Core/Maths.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/FileBytes.h"
#include "ResourceManager/GltfAccessor.h"
#include "ResourceManager/GltfTextures.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <numeric>

namespace grm {

// Matches the 16-byte aligned operator new in AllocateBlock. Only the storage is released; no
// destructor is called for the Model or the objects placed after it.
void ModelBlockDeleter::operator()(Model* model) const { ::operator delete(model, std::align_val_t{16}); }

namespace {

using gltf::LoadFailure;

// Files beyond this size (models and their buffers) are not read.
constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{1} << 30;
// Deepest JSON nesting accepted: the parser converts "extras" recursively, so
// deeper documents could exhaust the stack.
constexpr int MaxJsonDepth = 128;

// File access for the parser: regular files only, no path expansion, no
// writing. Anything at the path "exists", so that ReadWholeFile says what is
// wrong with it (a directory, a device) instead of the parser's "File not found".
bool FileExists(const std::string& path, void*) {
    // The error_code overload reports a failure such as a permission error as false instead of
    // throwing.
    std::error_code code;
    return std::filesystem::exists(path, code);
}
// Installed when readFiles is false, so any external buffer or image URI is reported as missing.
bool NoFileExists(const std::string&, void*) { return false; }
// Paths reach ReadWholeFile exactly as the document gives them, joined only by the parser with the
// model's directory.
std::string ExpandFilePath(const std::string& path, void*) { return path; }
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*) {
    std::string reason;
    if (ReadFileBytes(path, MaxFileBytes, *out, reason)) return true;
    // Errors are appended, one line each, prefixed with the path, so several failed reads in one
    // document all show up.
    if (error) *error += path + ": " + reason + "\n";
    return false;
}
bool RefuseWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "writing files is not supported\n";
    return false;
}

// Image loader for the parser: images are decoded later by the loader, so
// only the bytes of "data:" URIs are kept (they exist nowhere else).
bool KeepDataUriBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // Bytes are kept only when the image has no buffer view and no URI and the parser supplied
    // non-empty data. Returning true lets parsing go on for every image without decoding anything.
    if (image->bufferView < 0 && image->uri.empty() && bytes && size > 0) image->image.assign(bytes, bytes + size);
    return true;
}

// Whether the JSON text nests arrays and objects deeper than MaxJsonDepth
// (brackets inside strings do not count).
bool NestsTooDeep(const char* text, size_t size) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Only going past the limit matters: 128 nested openers pass, and the 129th returns
            // true. Closers just decrement, and unbalanced text can drive depth negative without
            // failing.
            if (++depth > MaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The JSON text of a .glb (its first chunk) or of a .gltf.
std::string_view JsonText(const uint8_t* bytes, size_t size, bool binary) {
    const char* text = reinterpret_cast<const char*>(bytes);
    if (!binary) return {text, size};
    // A .glb begins with a 12-byte header followed by the first chunk's length and type, so its
    // JSON starts at byte 20. A shorter buffer gives an empty view and leaves the error to the
    // parser.
    if (size < 20) return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes + 12, 4);
    // The declared chunk length is clamped to the bytes actually present, so a lying length cannot
    // read past the buffer.
    return {text + 20, std::min<size_t>(length, size - 20)};
}

// The reader records a metallic-roughness block only through its members, so
// an empty "pbrMetallicRoughness": {} would look like no block at all (black).
// glTF's defaults apply to it (base colour white): such blocks get the default
// factor written in. Only documents with a material without members pay for
// the second look at the JSON.
void KeepEmptyMetallicRoughnessBlocks(std::string_view text, tinygltf::Model& document) {
    bool anyEmpty = false;
    for (const tinygltf::Material& material : document.materials) anyEmpty |= material.values.empty();
    // The JSON is parsed a second time only when some material has no recorded values.
    if (!anyEmpty) return;
    // With exceptions disabled, malformed text yields a discarded value, which fails is_object
    // below, and nothing is changed.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object() || !json.contains("materials") || !json["materials"].is_array()) return;
    const nlohmann::json& materials = json["materials"];
    // Materials are paired with their JSON by index, and the loop stops at the shorter of the two
    // lists.
    for (size_t i = 0; i < document.materials.size() && i < materials.size(); ++i) {
        tinygltf::Material& material = document.materials[i];
        const nlohmann::json& source = materials[i];
        if (!material.values.empty() || !source.is_object()) continue;
        auto block = source.find("pbrMetallicRoughness");
        if (block == source.end() || !block->is_object()) continue;
        tinygltf::Parameter factor;
        factor.number_array = material.pbrMetallicRoughness.baseColorFactor; // the reader's default, white
        material.values.emplace("baseColorFactor", std::move(factor));
    }
}

bool Parse(const uint8_t* bytes, size_t size, const std::string& path, bool readFiles, tinygltf::Model& document,
           std::string& error) {
    // The parser's entry points take an unsigned int length, so larger inputs cannot be passed on.
    if (size > UINT_MAX) {
        error = "the file is larger than 4 GiB";
        return false;
    }
    // A buffer is treated as binary only when it starts with the "glTF" magic; everything else
    // goes to the text parser.
    bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    std::string_view json = JsonText(bytes, size, binary);
    // The depth check runs before the parser sees the text, so a deeply nested document is refused
    // before the recursive conversion can start.
    if (NestsTooDeep(json.data(), json.size())) {
        error = "JSON nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
        return false;
    }
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(KeepDataUriBytes, nullptr);
    reader.SetFsCallbacks({readFiles ? FileExists : NoFileExists, ExpandFilePath, ReadWholeFile, RefuseWrite, nullptr});
    std::string warnings;
    // The model's directory is where the parser resolves relative buffer and image URIs.
    std::string directory = gltf::ModelDirectory(path);
    bool parsed = false;
    // Exceptions thrown during parsing become the error text instead of leaving Parse.
    try {
        auto length = static_cast<unsigned int>(size);
        parsed = binary ? reader.LoadBinaryFromMemory(&document, &error, &warnings, bytes, length, directory)
                        : reader.LoadASCIIFromString(&document, &error, &warnings,
                                                     reinterpret_cast<const char*>(bytes), length, directory);
    } catch (const std::exception& exception) {
        error = exception.what();
        return false;
    }
    // The parser can fail without a message; this gives the caller a reason in that case.
    if (!parsed && error.empty()) error = "not a glTF 2.0 file";
    // Runs only after a successful parse, and on the same JSON view that the depth check used.
    if (parsed) KeepEmptyMetallicRoughnessBlocks(json, document);
    return parsed;
}

// Rounds up to a multiple of 16: 0 stays 0, 16 stays 16, and 17 becomes 32.
size_t AlignUp(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

template <size_t N>
void CopyName(char (&target)[N], const std::string& name) {
    // Copies at most N bytes. The rest of the target keeps the zeros written by the memset and
    // value-initialisation in AllocateBlock.
    std::memcpy(target, name.data(), std::min(N, name.size()));
}

glm::mat4 LocalTransform(const tinygltf::Node& node) {
    // An absent property is allowed; a present one must have exactly its glTF length, for example
    // 3 for translation.
    auto sizeIs = [](const std::vector<double>& values, size_t size) { return values.empty() || values.size() == size; };
    if (!sizeIs(node.matrix, 16) || !sizeIs(node.translation, 3) || !sizeIs(node.rotation, 4) || !sizeIs(node.scale, 3))
        throw LoadFailure("[GLTF PARSER]: invalid transform of node \"" + node.name + "\"");
    glm::mat4 m(1.0f);
    if (!node.matrix.empty()) {
        float values[16];
        std::transform(node.matrix.begin(), node.matrix.end(), values, [](double v) { return static_cast<float>(v); });
        // make_mat4 reads the 16 values column by column, which is the order glTF stores a matrix
        // in.
        m = glm::make_mat4(values);
    }
    glm::mat4 t(1.0f), r(1.0f), s(1.0f);
    const auto& tr = node.translation;
    const auto& ro = node.rotation;
    const auto& sc = node.scale;
    // Column 3 of a glm matrix holds the translation.
    if (!tr.empty()) t[3] = glm::vec4(float(tr[0]), float(tr[1]), float(tr[2]), 1.0f);
    // The quaternion is passed in the order glTF stores it, x, y, z, w.
    if (!ro.empty()) r = QuaternionRotation(float(ro[0]), float(ro[1]), float(ro[2]), float(ro[3]));
    if (!sc.empty()) s = glm::mat4(glm::vec4(float(sc[0]), 0, 0, 0), glm::vec4(0, float(sc[1]), 0, 0),
                                   glm::vec4(0, 0, float(sc[2]), 0), glm::vec4(0, 0, 0, 1));
    // With only a matrix, t, r and s stay identity; with only TRS, m is identity. If both are
    // given, the matrix is applied outside the TRS product.
    return m * t * r * s;
}

// rgb of a colour factor; white when it is malformed.
glm::vec3 ColorFactor(const std::vector<double>& factor) {
    // Alpha, when present, is ignored.
    if (factor.size() < 3) return glm::vec3(1.0f);
    return {float(factor[0]), float(factor[1]), float(factor[2])};
}

// rgb of the specular-glossiness extension's diffuse factor (white by default).
glm::vec3 DiffuseFactor(const tinygltf::Value& extension) {
    const tinygltf::Value& factor = extension.Get("diffuseFactor");
    // A missing or short array gives white; inside a valid array, each non-number component
    // becomes 1 on its own.
    if (!factor.IsArray() || factor.ArrayLen() < 3) return glm::vec3(1.0f);
    glm::vec3 color;
    for (int i = 0; i < 3; ++i) {
        const tinygltf::Value& c = factor.Get(i);
        color[i] = c.IsNumber() ? float(c.GetNumberAsDouble()) : 1.0f;
    }
    return color;
}

int IntMember(const tinygltf::Value& object, const char* key, int fallback) {
    const tinygltf::Value& value = object.Get(key);
    // A value that is not an integer, such as 1.5, gives the fallback.
    return value.IsInt() ? value.Get<int>() : fallback;
}

// The number n of an attribute named "TEXCOORD_n", or -1.
int TexCoordSet(const std::string& attribute) {
    constexpr std::string_view prefix = "TEXCOORD_";
    // At most four digits are accepted, so the result stays at 9999 or below and cannot overflow.
    // "TEXCOORD_" alone or "TEXCOORD_12345" gives -1.
    if (attribute.size() <= prefix.size() || attribute.size() > prefix.size() + 4 ||
        attribute.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int set = 0;
    for (size_t i = prefix.size(); i < attribute.size(); ++i) {
        // "TEXCOORD_1a" gives -1, and "TEXCOORD_12" gives 12.
        if (attribute[i] < '0' || attribute[i] > '9') return -1;
        set = set * 10 + (attribute[i] - '0');
    }
    return set;
}

// Turns a parsed document into one model block. The constructor validates the node tree and works
// out which nodes and roots to keep, with all their counts. Build then creates the textures,
// allocates the block from those counts, and fills meshes and nodes into it. The document is held
// by reference and must outlive the builder.
class ModelBuilder {
public:
    // Checks the node tree and the default scene, and selects the nodes that
    // have a mesh in their subtree. Throws LoadFailure.
    explicit ModelBuilder(const tinygltf::Model& document) : m_document(document) { SelectNodes(); }

    // Creates the textures and meshes and fills the block. Throws LoadFailure.
    ModelBlock Build(std::string_view path, bool readFiles) {
        // Textures are created first because MaterialOf looks up material textures in m_textures.
        m_textures = gltf::CreateTextures(m_document, path, readFiles);
        // The block is owned from here on, so a LoadFailure thrown by the fill steps releases it.
        ModelBlock block = AllocateBlock();
        FillMeshes();
        FillNodes(*block);
        return block;
    }

private:
    void SelectNodes() {
        const auto& nodes = m_document.nodes;
        const size_t count = nodes.size();
        std::vector<int> parent(count, -1);
        // Every node may carry mesh -1 or a valid mesh index; any child index must be in range,
        // must not be the node itself, and may have only one parent.
        for (size_t i = 0; i < count; ++i) {
            if (nodes[i].mesh < -1 || nodes[i].mesh >= static_cast<int>(m_document.meshes.size()))
                throw LoadFailure("[GLTF PARSER]: node " + std::to_string(i) + " refers to a missing mesh");
            for (int child : nodes[i].children) {
                if (child < 0 || static_cast<size_t>(child) >= count)
                    throw LoadFailure("[GLTF PARSER]: node " + std::to_string(i) + " refers to a missing child");
                if (static_cast<size_t>(child) == i) throw LoadFailure("[GLTF PARSER]: node hierarchy has a cycle");
                if (parent[static_cast<size_t>(child)] != -1)
                    throw LoadFailure("[GLTF PARSER]: node " + std::to_string(child) + " has more than one parent");
                parent[static_cast<size_t>(child)] = static_cast<int>(i);
            }
        }
        // Walk down from the parentless nodes, parents before children. A node
        // not reached lies on a cycle.
        std::vector<size_t> order;
        std::vector<size_t> depth(count, 0);
        order.reserve(count);
        // Breadth-first walk from the parentless nodes. Since each node has at most one parent, a
        // node is queued at most once. Nodes on a cycle all have parents and are never queued: for
        // 0→1 and 1→0, order stays empty and 0 ≠ 2 throws below.
        for (size_t i = 0; i < count; ++i) {
            if (parent[i] == -1) order.push_back(i);
        }
        for (size_t next = 0; next < order.size(); ++next) {
            size_t node = order[next];
            // Roots have depth 0; any node whose depth reaches MaxModelNodeDepth fails the load.
            if (depth[node] >= static_cast<size_t>(MaxModelNodeDepth)) throw LoadFailure("[GLTF PARSER]: node hierarchy is too deep");
            for (int child : nodes[node].children) {
                depth[static_cast<size_t>(child)] = depth[node] + 1;
                order.push_back(static_cast<size_t>(child));
            }
        }
        if (order.size() != count) throw LoadFailure("[GLTF PARSER]: node hierarchy has a cycle");

        // Children before parents: a node is selected when it or a selected
        // child has a mesh.
        m_modelNodeOf.assign(count, -1);
        std::vector<bool> selected(count, false);
        // Walking the order backwards handles every child before its parent, so selected[child] is
        // final when the parent reads it.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const tinygltf::Node& node = nodes[*it];
            bool keep = node.mesh >= 0;
            for (int child : node.children) keep = keep || selected[static_cast<size_t>(child)];
            selected[*it] = keep;
        }
        // Model node indices follow document order, not walk order. Only selected children count
        // toward the pointer array.
        for (size_t i = 0; i < count; ++i) {
            if (!selected[i]) continue;
            m_modelNodeOf[i] = static_cast<int>(m_selectedNodes.size());
            m_selectedNodes.push_back(i);
            for (int child : nodes[i].children) m_childPointerCount += selected[static_cast<size_t>(child)];
        }

        // Roots: the selected nodes of the default scene, in scene order.
        int scene = m_document.defaultScene;
        // A negative default scene leaves the model with no roots. Scene nodes that were not
        // selected are dropped.
        if (scene >= 0) {
            if (static_cast<size_t>(scene) >= m_document.scenes.size())
                throw LoadFailure("[GLTF PARSER]: the default scene does not exist");
            for (int node : m_document.scenes[static_cast<size_t>(scene)].nodes) {
                if (node < 0 || static_cast<size_t>(node) >= count)
                    throw LoadFailure("[GLTF PARSER]: the default scene refers to a missing node");
                if (selected[static_cast<size_t>(node)]) m_roots.push_back(static_cast<size_t>(node));
            }
        }
        // All meshes are counted and built, including meshes that no selected node uses.
        for (const tinygltf::Mesh& mesh : m_document.meshes) m_primitiveCount += mesh.primitives.size();
    }

    ModelBlock AllocateBlock() {
        // The block holds Model, nodes, one pointer array (all child lists first, then the roots),
        // meshes and primitives, each area starting on a 16-byte boundary. For instance, were
        // Model 40 bytes, the nodes would start at offset 48.
        size_t modelOffset = 0;
        size_t nodesOffset = AlignUp(modelOffset + sizeof(Model));
        size_t pointersOffset = AlignUp(nodesOffset + m_selectedNodes.size() * sizeof(ModelNode));
        size_t meshesOffset = AlignUp(pointersOffset + (m_childPointerCount + m_roots.size()) * sizeof(ModelNode*));
        size_t primitivesOffset = AlignUp(meshesOffset + m_document.meshes.size() * sizeof(ModelMesh));
        size_t total = AlignUp(primitivesOffset + m_primitiveCount * sizeof(ModelPrimitive));

        auto* bytes = static_cast<unsigned char*>(::operator new(total, std::align_val_t{16}));
        // The pointer array is never constructed. It relies on this memset for zeros until
        // FillNodes writes it.
        std::memset(bytes, 0, total);
        ModelBlock block(new (bytes) Model{});
        m_nodes = reinterpret_cast<ModelNode*>(bytes + nodesOffset);
        for (size_t i = 0; i < m_selectedNodes.size(); ++i) new (m_nodes + i) ModelNode{};
        m_pointers = reinterpret_cast<ModelNode**>(bytes + pointersOffset);
        m_meshes = reinterpret_cast<ModelMesh*>(bytes + meshesOffset);
        for (size_t i = 0; i < m_document.meshes.size(); ++i) new (m_meshes + i) ModelMesh{};
        m_primitives = reinterpret_cast<ModelPrimitive*>(bytes + primitivesOffset);
        for (size_t i = 0; i < m_primitiveCount; ++i) new (m_primitives + i) ModelPrimitive{};
        return block;
    }

    void FillMeshes() {
        // Each mesh's primitives take the next contiguous run of the single primitive area, in
        // document order.
        ModelPrimitive* next = m_primitives;
        for (size_t m = 0; m < m_document.meshes.size(); ++m) {
            const tinygltf::Mesh& source = m_document.meshes[m];
            ModelMesh& mesh = m_meshes[m];
            CopyName(mesh.name, source.name);
            mesh.primitiveCount = source.primitives.size();
            mesh.primitives = next;
            for (const tinygltf::Primitive& primitive : source.primitives) *next++ = BuildPrimitive(primitive);
        }
    }

    ModelPrimitive BuildPrimitive(const tinygltf::Primitive& primitive) const {
        // Only triangle lists are accepted, and indexed primitives must use unsigned 16-bit scalar
        // indices.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES) throw LoadFailure(gltf::UnsupportedPrimitiveType);
        if (primitive.indices >= 0) {
            const tinygltf::Accessor& indices = gltf::AccessorAt(m_document, primitive.indices);
            if (indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT || indices.type != TINYGLTF_TYPE_SCALAR)
                throw LoadFailure(gltf::UnsupportedIndexType);
        }
        size_t vertexCount = 0;
        if (!primitive.attributes.empty())
            vertexCount = gltf::AccessorAt(m_document, primitive.attributes.begin()->second).count;
        for (const auto& [name, accessor] : primitive.attributes) {
            if (gltf::AccessorAt(m_document, accessor).count != vertexCount)
                throw LoadFailure(gltf::MismatchedAttributeCounts);
        }

        int textureCoordinateSet = -1;
        ModelPrimitive result;
        // The material is read first because it reports which texture-coordinate set its texture
        // uses.
        result.material = MaterialOf(primitive.material, textureCoordinateSet);

        auto find = [&](const std::string& name) {
            auto it = primitive.attributes.find(name);
            return it == primitive.attributes.end() ? -1 : it->second;
        };
        // The set the base colour texture names, else the last set.
        int texCoord = find("TEXCOORD_" + std::to_string(textureCoordinateSet));
        if (texCoord < 0) {
            int lastSet = -1;
            for (const auto& [name, accessor] : primitive.attributes) {
                int set = TexCoordSet(name);
                if (set > lastSet) {
                    lastSet = set;
                    texCoord = accessor;
                }
            }
        }
        int position = find("POSITION");
        int normal = find("NORMAL");
        // The checks run in this order, so only the first missing attribute is reported.
        if (position < 0) throw LoadFailure(gltf::MissingPositions);
        if (texCoord < 0) throw LoadFailure(gltf::MissingTexcoords);
        if (normal < 0) throw LoadFailure(gltf::MissingNormals);

        gltf::AccessorReader positions(m_document, position, gltf::ElementFormat::Float3);
        gltf::AccessorReader normals(m_document, normal, gltf::ElementFormat::Float3);
        gltf::AccessorReader texCoords(m_document, texCoord, gltf::ElementFormat::TexCoord);
        std::vector<Vertex> vertices(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i)
            vertices[i] = {positions.Float3(i), texCoords.TexCoord(i), normals.Float3(i)};

        std::vector<uint16_t> indices;
        if (primitive.indices >= 0) {
            gltf::AccessorReader reader(m_document, primitive.indices, gltf::ElementFormat::Index);
            indices.resize(reader.Count());
            for (size_t i = 0; i < indices.size(); ++i) {
                indices[i] = reader.Index(i);
                // Every index must name an existing vertex; for example, index 3 in a 3-vertex
                // primitive fails.
                if (indices[i] >= vertexCount) throw LoadFailure("[GLTF PARSER]: index out of range");
            }
        } else {
            // Without indices the vertices are drawn in order, as far as
            // 16-bit indices reach.
            if (vertexCount > 65536) throw LoadFailure(gltf::UnsupportedIndexType);
            indices.resize(vertexCount);
            std::iota(indices.begin(), indices.end(), uint16_t{0});
        }
        // The backend handle is all the primitive keeps; the vertex and index vectors are freed on
        // return.
        result.meshHandle = RenderBackend::CreateMesh({vertexCount, vertices.data(), indices.size(), indices.data()});
        return result;
    }

    // The draw material of a primitive (the zero material when it has none).
    // textureCoordinateSet receives the set its texture reads, or -1.
    Material MaterialOf(int index, int& textureCoordinateSet) const {
        Material material;
        // With no material, the result is a value-initialised Material and textureCoordinateSet
        // stays -1.
        if (index < 0) return material;
        if (static_cast<size_t>(index) >= m_document.materials.size())
            throw LoadFailure("[GLTF PARSER]: primitive refers to a missing material");
        const tinygltf::Material& source = m_document.materials[static_cast<size_t>(index)];
        int texture = -1;
        auto specularGlossiness = source.extensions.find("KHR_materials_pbrSpecularGlossiness");
        // The parser fills "values" from the metallic-roughness block's members.
        if (!source.values.empty()) {
            material.color = ColorFactor(source.pbrMetallicRoughness.baseColorFactor);
            texture = source.pbrMetallicRoughness.baseColorTexture.index;
            textureCoordinateSet = source.pbrMetallicRoughness.baseColorTexture.texCoord;
        } else if (specularGlossiness != source.extensions.end() && specularGlossiness->second.IsObject()) {
            const tinygltf::Value& extension = specularGlossiness->second;
            material.color = DiffuseFactor(extension);
            const tinygltf::Value& diffuse = extension.Get("diffuseTexture");
            if (diffuse.IsObject()) {
                texture = IntMember(diffuse, "index", -1);
                // A diffuse texture without a texCoord member uses set 0.
                textureCoordinateSet = IntMember(diffuse, "texCoord", 0);
            }
        }
        if (texture >= 0) {
            if (static_cast<size_t>(texture) >= m_textures.size())
                throw LoadFailure("[GLTF PARSER]: material refers to a missing texture");
            material.textureHandle = m_textures[static_cast<size_t>(texture)];
        } else {
            // Without a texture the set is reset to -1, so BuildPrimitive falls back to the
            // highest-numbered texture-coordinate set.
            textureCoordinateSet = -1;
        }
        return material;
    }

    void FillNodes(Model& model) {
        ModelNode** nextPointer = m_pointers;
        for (size_t n = 0; n < m_selectedNodes.size(); ++n) {
            const tinygltf::Node& source = m_document.nodes[m_selectedNodes[n]];
            ModelNode& node = m_nodes[n];
            CopyName(node.name, source.name);
            node.localTransform = LocalTransform(source);
            node.mesh = source.mesh >= 0 ? &m_meshes[source.mesh] : nullptr;
            // Each node's children take a contiguous run of m_pointers in glTF child order,
            // skipping unselected children. The total written matches the count AllocateBlock
            // reserved.
            node.children = nextPointer;
            for (int child : source.children) {
                int target = m_modelNodeOf[static_cast<size_t>(child)];
                if (target < 0) continue;
                // Only selected children get a parent. Nodes that are never anyone's child keep
                // the null parent from the zeroed block.
                m_nodes[target].parent = &node;
                *nextPointer++ = &m_nodes[target];
            }
            node.childCount = static_cast<uint64_t>(nextPointer - node.children);
        }
        // The roots follow right after the last child list, in default-scene order.
        model.roots = nextPointer;
        model.rootCount = m_roots.size();
        for (size_t root : m_roots) *nextPointer++ = &m_nodes[m_modelNodeOf[root]];
    }

    const tinygltf::Model& m_document;
    std::vector<TextureHandle> m_textures;
    std::vector<size_t> m_selectedNodes; // glTF node indices, document order
    std::vector<int> m_modelNodeOf;      // glTF node index -> ModelNode index, -1 when not selected
    std::vector<size_t> m_roots;         // glTF node indices
    size_t m_childPointerCount = 0;
    size_t m_primitiveCount = 0;

    ModelNode* m_nodes = nullptr;
    ModelNode** m_pointers = nullptr;
    ModelMesh* m_meshes = nullptr;
    ModelPrimitive* m_primitives = nullptr;
};

} // namespace

namespace GLTFLoader {

ModelBlock Load(const std::string& path, std::string* parseError) {
    std::vector<unsigned char> bytes;
    std::string reason;
    // Load reads the whole file itself and then parses from memory with external file access
    // allowed.
    if (!ReadFileBytes(path, MaxFileBytes, bytes, reason)) {
        if (parseError) *parseError = path + ": " + reason;
        return nullptr;
    }
    return LoadFromMemory(bytes.data(), bytes.size(), path, true, parseError);
}

ModelBlock LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& path, bool readFiles,
                          std::string* parseError) {
    tinygltf::Model document;
    std::string error;
    // Parse failures are returned through parseError.
    if (!Parse(bytes, size, path, readFiles, document, error)) {
        if (parseError) *parseError = error;
        return nullptr;
    }
    try {
        return ModelBuilder(document).Build(path, readFiles);
    } catch (const LoadFailure& failure) {
        // Build failures are only logged; parseError is left untouched, and the caller sees just
        // the null result.
        Log(LogError, failure.what());
        return nullptr;
    }
}

} // namespace GLTFLoader
} // namespace grm
