/*
 * Serialises a GltfDocument as glTF 2.0: either one binary .glb file, or a .gltf JSON file with a
 * separate .bin buffer and PNG files beside it. Build drives both forms. It first packs every
 * primitive's vertex and index arrays, and for GLB the images, into a Packer, which records a
 * buffer view and an accessor for each. It then writes the JSON through JsonWriter, referring to
 * those views and accessors by the indices packing produced. Mesh JSON comes after packing, so it
 * uses the PrimitiveRefs saved then. WriteGlb wraps the JSON and buffer in GLB chunks; WriteGltf
 * writes them as separate files in one folder.
 */
#include "Gltf.h"

#include "Image.h"

#include <cstdio>
#include <stdexcept>

namespace gen {

namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// A small streaming JSON writer (the documents are simple, and a full JSON
// library costs more to compile than the rest of the tools together).
class JsonWriter {
public:
    const std::string& Text() const { return m_text; }

    // Calls Separate, so an object nested in an array is separated like any other value. EndObject
    // adds no separator and only pops the object's flag.
    JsonWriter& BeginObject() { Separate(); m_text += '{'; m_first.push_back(true); return *this; }
    JsonWriter& EndObject() { m_text += '}'; m_first.pop_back(); return *this; }
    JsonWriter& BeginArray() { Separate(); m_text += '['; m_first.push_back(true); return *this; }
    JsonWriter& EndArray() { m_text += ']'; m_first.pop_back(); return *this; }
    // Separate spends the container's comma on the key, then m_afterKey makes the value's own
    // Separate do nothing. In {"a":1,"b":2}, the second Key writes the comma and its value writes
    // none.
    JsonWriter& Key(const char* key)
    {
        Separate();
        String(key);
        m_text += ':';
        m_afterKey = true;
        return *this;
    }
    JsonWriter& Value(const std::string& s) { Separate(); String(s); return *this; }
    JsonWriter& Value(const char* s) { return Value(std::string(s)); }
    JsonWriter& Value(size_t v) { Separate(); m_text += std::to_string(v); return *this; }
    JsonWriter& Value(int v) { Separate(); m_text += std::to_string(v); return *this; }
    // Floats are written with 17 digits of their double value: parsing the
    // text gives back exactly the float (accessor min/max must match exactly).
    JsonWriter& Value(float v)
    {
        Separate();
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.17g", static_cast<double>(v));
        m_text += buffer;
        return *this;
    }
    // Reads n consecutive floats, so a vector's components can be passed as &v.x.
    JsonWriter& Floats(const float* v, int n)
    {
        BeginArray();
        for (int i = 0; i < n; ++i) Value(v[i]);
        return EndArray();
    }
    // Works for any T with a Value overload. "source" passes a size_t, for example.
    template <typename T>
    JsonWriter& Field(const char* key, const T& value) { return Key(key).Value(value); }

private:
    void Separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first.empty()) {
            if (!m_first.back()) m_text += ',';
            m_first.back() = false;
        }
    }
    void String(const std::string& s)
    {
        m_text += '"';
        for (char c : s) {
            // Quotes and backslashes are escaped. Control characters are dropped rather than
            // escaped, so a name containing a newline is written without it.
            if (c == '"' || c == '\\') m_text += '\\';
            if (static_cast<unsigned char>(c) < 0x20) continue;
            m_text += c;
        }
        m_text += '"';
    }

    std::string m_text;
    // One flag per open object or array, true until the first member is written. Separate uses it
    // to put a comma before every later member.
    std::vector<bool> m_first;
    // Set by Key so the value that follows gets no comma.
    bool m_afterKey = false;
};

struct BufferView {
    size_t offset;
    size_t length;
    // A zero target makes Build leave out the view's "target" field.
    int target; // 0: none (images)
};

struct Accessor {
    int view;
    int componentType;
    size_t count;
    const char* type;
    // Set only for positions, whose accessor then carries min and max.
    bool bounds = false;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Accumulates the binary buffer and what describes it.
struct Packer {
    std::vector<BufferView> views;
    std::vector<Accessor> accessors;
    std::vector<uint8_t> bytes;

    // Each view starts on a 4-byte boundary, zero-padded, which the float and unsigned short
    // accessors need. After a 6-byte index view, the next view starts at 8. Returns the new view's
    // index.
    int View(const void* data, size_t size, int target)
    {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        views.push_back({bytes.size(), size, target});
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return static_cast<int>(views.size()) - 1;
    }
    int Add(const Accessor& a)
    {
        accessors.push_back(a);
        return static_cast<int>(accessors.size()) - 1;
    }
};

// Primitive accessor indices, in the order the meshes list them.
struct PrimitiveRefs {
    int position, normal, texcoord, indices, material;
};

// Writes the document JSON (without buffers) and fills the binary buffer;
// images go into the buffer (GLB) or are referenced by URI.
std::string Build(const GltfDocument& doc, Packer& packer, bool embedImages, const std::string& bufferUri)
{
    std::vector<std::vector<PrimitiveRefs>> meshRefs;
    for (const GltfMesh& m : doc.meshes) {
        std::vector<PrimitiveRefs> refs;
        for (const MeshPrimitive& p : m.primitives) {
            std::vector<float> pos, nor, uv;
            // Starting at ±1e30 lets the first vertex set both bounds.
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const MeshVertex& v : p.vertices) {
                pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
                // Normals are normalised as they are written, whatever their stored length.
                const glm::vec3 n = glm::normalize(v.normal);
                nor.insert(nor.end(), {n.x, n.y, n.z});
                uv.insert(uv.end(), {v.uv.x, v.uv.y});
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            const size_t count = p.vertices.size();
            PrimitiveRefs r{};
            // Each primitive adds four views and four accessors, always in the order position,
            // normal, texcoord, indices.
            Accessor position{packer.View(pos.data(), pos.size() * 4, kArrayBuffer), kFloat, count, "VEC3", true, lo, hi};
            r.position = packer.Add(position);
            r.normal = packer.Add({packer.View(nor.data(), nor.size() * 4, kArrayBuffer), kFloat, count, "VEC3"});
            r.texcoord = packer.Add({packer.View(uv.data(), uv.size() * 4, kArrayBuffer), kFloat, count, "VEC2"});
            // Indices take 2 bytes each. An odd count leaves the buffer unaligned until the next
            // View pads it.
            r.indices = packer.Add({packer.View(p.indices.data(), p.indices.size() * 2, kElementArrayBuffer), kUnsignedShort,
                                    p.indices.size(), "SCALAR"});
            r.material = p.material;
            refs.push_back(r);
        }
        meshRefs.push_back(refs);
    }
    std::vector<int> imageViews;
    if (embedImages) {
        // Embedded images get views after all mesh views, with no target.
        for (const GltfImage& img : doc.images) imageViews.push_back(packer.View(img.png.data(), img.png.size(), 0));
    }
    while (packer.bytes.size() % 4 != 0) packer.bytes.push_back(0);

    JsonWriter j;
    j.BeginObject();
    j.Key("asset").BeginObject().Field("version", "2.0").Field("generator", "Grelm asset tools").EndObject();
    // Scene 0 is the single scene written next, whose nodes are doc.sceneRoots.
    j.Field("scene", 0);
    j.Key("scenes").BeginArray().BeginObject().Key("nodes").BeginArray();
    for (int root : doc.sceneRoots) j.Value(root);
    j.EndArray().EndObject().EndArray();

    j.Key("nodes").BeginArray();
    for (const GltfNode& n : doc.nodes) {
        j.BeginObject().Field("name", n.name);
        if (n.mesh >= 0) j.Field("mesh", n.mesh);
        if (!n.children.empty()) {
            j.Key("children").BeginArray();
            for (int c : n.children) j.Value(c);
            j.EndArray();
        }
        // Translation, rotation and scale are written only when they differ from zero, identity
        // and one, respectively.
        if (n.translation != glm::vec3(0.0f)) j.Key("translation").Floats(&n.translation.x, 3);
        if (n.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            // glm::quat(1, 0, 0, 0) is the identity because its constructor takes w first. The
            // rotation is normalised and copied out as x, y, z, w, the order glTF stores.
            const glm::quat q = glm::normalize(n.rotation);
            const float xyzw[4] = {q.x, q.y, q.z, q.w};
            j.Key("rotation").Floats(xyzw, 4);
        }
        if (n.scale != glm::vec3(1.0f)) j.Key("scale").Floats(&n.scale.x, 3);
        j.EndObject();
    }
    j.EndArray();

    j.Key("meshes").BeginArray();
    for (size_t m = 0; m < doc.meshes.size(); ++m) {
        j.BeginObject().Field("name", doc.meshes[m].name).Key("primitives").BeginArray();
        for (const PrimitiveRefs& r : meshRefs[m]) {
            j.BeginObject().Key("attributes").BeginObject();
            j.Field("POSITION", r.position).Field("NORMAL", r.normal).Field("TEXCOORD_0", r.texcoord);
            j.EndObject().Field("indices", r.indices).Field("material", r.material).Field("mode", 4).EndObject();
        }
        j.EndArray().EndObject();
    }
    j.EndArray();

    j.Key("materials").BeginArray();
    for (const GltfMaterial& m : doc.materials) {
        j.BeginObject().Field("name", m.name).Key("pbrMetallicRoughness").BeginObject();
        j.Key("baseColorFactor").Floats(&m.baseColor.x, 4);
        j.Field("metallicFactor", m.metallic).Field("roughnessFactor", m.roughness);
        if (m.texture >= 0) j.Key("baseColorTexture").BeginObject().Field("index", m.texture).EndObject();
        j.EndObject().EndObject();
    }
    j.EndArray();

    // Samplers, images and textures appear only when there are images. All textures share sampler
    // 0, and texture i uses image i, so a material's texture index is also an image index.
    if (!doc.images.empty()) {
        j.Key("samplers").BeginArray().BeginObject();
        j.Field("magFilter", 9729).Field("minFilter", 9987).Field("wrapS", 10497).Field("wrapT", 10497);
        j.EndObject().EndArray();
        j.Key("images").BeginArray();
        for (size_t i = 0; i < doc.images.size(); ++i) {
            j.BeginObject().Field("name", doc.images[i].name);
            if (embedImages) j.Field("bufferView", imageViews[i]).Field("mimeType", "image/png");
            else j.Field("uri", doc.images[i].name + ".png");
            j.EndObject();
        }
        j.EndArray();
        j.Key("textures").BeginArray();
        for (size_t i = 0; i < doc.images.size(); ++i) j.BeginObject().Field("sampler", 0).Field("source", i).EndObject();
        j.EndArray();
    }

    // Accessors are listed in packing order, so the indices kept in PrimitiveRefs point at the
    // right entries.
    j.Key("accessors").BeginArray();
    for (const Accessor& a : packer.accessors) {
        j.BeginObject().Field("bufferView", a.view).Field("componentType", a.componentType).Field("count", a.count);
        j.Field("type", a.type);
        if (a.bounds) {
            j.Key("min").Floats(&a.min.x, 3);
            j.Key("max").Floats(&a.max.x, 3);
        }
        j.EndObject();
    }
    j.EndArray();
    j.Key("bufferViews").BeginArray();
    for (const BufferView& v : packer.views) {
        j.BeginObject().Field("buffer", 0).Field("byteOffset", v.offset).Field("byteLength", v.length);
        if (v.target != 0) j.Field("target", v.target);
        j.EndObject();
    }
    j.EndArray();
    // A single buffer, index 0, sized with its final padding. Only the .gltf form names a uri; in
    // a GLB the buffer is the BIN chunk.
    j.Key("buffers").BeginArray().BeginObject().Field("byteLength", packer.bytes.size());
    if (!bufferUri.empty()) j.Field("uri", bufferUri);
    j.EndObject().EndArray();
    j.EndObject();
    return j.Text();
}

// Writes little-endian whatever the host's byte order, as the GLB header needs.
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
    // Images go into the buffer and no buffer uri is written.
    std::string text = Build(doc, packer, true, "");
    // The JSON chunk is padded with spaces to a multiple of 4. Build has already zero-padded the
    // binary chunk.
    while (text.size() % 4 != 0) {
        text.push_back(' ');
    }
    std::vector<uint8_t> out;
    // The 12-byte header, two 8-byte chunk headers and both chunk bodies. 1000 bytes of JSON and
    // 2048 of binary give 3076.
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
    // The buffer is referenced as stem.bin, the file written two lines below.
    const std::string text = Build(doc, packer, false, stem + ".bin");
    WriteFile(dir + "/" + stem + ".gltf", text.data(), text.size());
    WriteFile(dir + "/" + stem + ".bin", packer.bytes.data(), packer.bytes.size());
    for (const GltfImage& img : doc.images) {
        WriteFile(dir + "/" + img.name + ".png", img.png.data(), img.png.size());
    }
}

} // namespace gen
