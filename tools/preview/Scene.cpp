/*
 * Loads glTF files through tinygltf into flat lists of triangles with node transforms already
 * applied, and builds the extra flat geometry the previews draw. LoadModel first decodes every
 * image into a Texture, then walks the scene's node tree depth-first, multiplying each node's
 * local matrix onto its parent's and applying the result to positions and normals. Triangles keep
 * raw pointers to textures owned by the same ModelTriangles, so that object must outlive every
 * triangle copied from it, including those Place writes out. Place applies the fixed axis change
 * and an entity matrix to copies of the triangles. Floor and Marker emit geometry lying flat and
 * facing +z, and ModelCache loads each relative path at most once.
 */
#include "Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace preview {

namespace {

constexpr float kPi = 3.14159265358979f;

// Returns a typed pointer to an accessor's first element, after the buffer view's and the
// accessor's byte offsets. It reads neither byteStride nor componentType, so the caller's T and
// `components` alone decide the layout, and the range check assumes tightly packed elements.
template <typename T>
const T* AccessorData(const tinygltf::Model& m, int accessorIndex, size_t components)
{
    const tinygltf::Accessor& a = m.accessors.at(static_cast<size_t>(accessorIndex));
    const tinygltf::BufferView& v = m.bufferViews.at(static_cast<size_t>(a.bufferView));
    const tinygltf::Buffer& b = m.buffers.at(static_cast<size_t>(v.buffer));
    const size_t offset = v.byteOffset + a.byteOffset;
    // Example: 10 three-float elements at offset 8 need 8 + 10*3*4 = 128 bytes, so a 127-byte
    // buffer throws.
    if (offset + a.count * components * sizeof(T) > b.data.size()) {
        throw std::runtime_error("accessor outside its buffer");
    }
    // The pointer aims into the model's own buffer and is only valid while that tinygltf::Model
    // lives.
    return reinterpret_cast<const T*>(b.data.data() + offset);
}

glm::mat4 NodeMatrix(const tinygltf::Node& n)
{
    glm::mat4 m(1.0f);
    // A 16-value matrix is copied in order, because glTF and glm both store columns first. When
    // only a matrix is given, the TRS parts below stay identity and the result is that matrix.
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) {
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        }
    }
    glm::vec3 t(0.0f);
    glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 s(1.0f);
    if (n.translation.size() == 3) t = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
    // glTF stores a rotation as (x, y, z, w), while this glm::quat constructor takes w first.
    if (n.rotation.size() == 4) r = glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                             static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
    if (n.scale.size() == 3) s = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
    // T * R * S applies scale first, then rotation, then translation.
    return m * glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

} // namespace

std::unique_ptr<ModelTriangles> LoadModel(const std::string& path)
{
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err;
    std::string warn;
    // Only a case-sensitive ".glb" ending selects the binary loader; every other path is parsed as
    // text glTF.
    const bool binary = path.size() > 4 && path.substr(path.size() - 4) == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, path) : loader.LoadASCIIFromFile(&m, &err, &warn, path);
    // Any warning also fails the load, so the message joins the error and warning texts.
    if (!ok || !warn.empty()) {
        throw std::runtime_error(path + ": " + err + warn);
    }
    auto out = std::make_unique<ModelTriangles>();
    // Images are pushed in file order, so an index into out->textures equals the glTF image index
    // that the texture `source` lookup below relies on. Each texel takes four bytes, scaled from
    // 0..255 to 0..1.
    for (const tinygltf::Image& img : m.images) {
        auto tex = std::make_unique<Texture>();
        tex->width = img.width;
        tex->height = img.height;
        for (size_t i = 0; i + 3 < img.image.size(); i += 4) {
            tex->texels.emplace_back(img.image[i], img.image[i + 1], img.image[i + 2], img.image[i + 3]);
            tex->texels.back() /= 255.0f;
        }
        out->textures.push_back(std::move(tex));
    }
    // The lambda receives itself as `self` so it can recurse. Each node's world matrix is its
    // parent's times its own.
    auto visit = [&](auto&& self, int index, const glm::mat4& parent) -> void {
        const tinygltf::Node& node = m.nodes.at(static_cast<size_t>(index));
        const glm::mat4 world = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            // Normals use the inverse-transpose of the upper 3x3 so they stay perpendicular under
            // non-uniform scale. They are not renormalised here.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
            for (const tinygltf::Primitive& p : m.meshes.at(static_cast<size_t>(node.mesh)).primitives) {
                // at() throws when a primitive lacks any of these three attributes.
                const auto* pos = AccessorData<float>(m, p.attributes.at("POSITION"), 3);
                const auto* nor = AccessorData<float>(m, p.attributes.at("NORMAL"), 3);
                const auto* uv = AccessorData<float>(m, p.attributes.at("TEXCOORD_0"), 2);
                const tinygltf::Accessor& ia = m.accessors.at(static_cast<size_t>(p.indices));
                // Indices are always read as 16-bit values.
                const auto* idx = AccessorData<uint16_t>(m, p.indices, 1);
                // A primitive without a material comes out black. With a material it takes the RGB
                // of the base colour factor, and alpha is dropped.
                glm::vec3 colour(0.0f);
                const Texture* texture = nullptr;
                if (p.material >= 0) {
                    const auto& pbr = m.materials.at(static_cast<size_t>(p.material)).pbrMetallicRoughness;
                    colour = glm::vec3(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2]);
                    if (pbr.baseColorTexture.index >= 0) {
                        const int source = m.textures.at(static_cast<size_t>(pbr.baseColorTexture.index)).source;
                        texture = out->textures.at(static_cast<size_t>(source)).get();
                    }
                }
                // Indices are used in threes, and a remainder is ignored. Example: count 7 builds
                // triangles from i = 0 and 3; at i = 6 the test 8 < 7 fails.
                for (size_t i = 0; i + 2 < ia.count; i += 3) {
                    Triangle t;
                    for (int k = 0; k < 3; ++k) {
                        const size_t v = idx[i + static_cast<size_t>(k)];
                        t.position[k] = glm::vec3(world * glm::vec4(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2], 1.0f));
                        t.normal[k] = normalMatrix * glm::vec3(nor[v * 3], nor[v * 3 + 1], nor[v * 3 + 2]);
                        t.uv[k] = glm::vec2(uv[v * 2], uv[v * 2 + 1]);
                        // The bounds track positions in model space, before Place's axis change
                        // and entity matrix.
                        out->min = glm::min(out->min, t.position[k]);
                        out->max = glm::max(out->max, t.position[k]);
                    }
                    t.colour = colour;
                    t.texture = texture;
                    out->triangles.push_back(t);
                }
            }
        }
        for (int child : node.children) {
            self(self, child, world);
        }
    };
    // A file without a default scene uses scene 0, and at() throws if the file has no scenes.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    for (int root : m.scenes.at(static_cast<size_t>(scene)).nodes) {
        visit(visit, root, glm::mat4(1.0f));
    }
    return out;
}

// Columns are the images of the glTF x, y and z axes, so (1, 2, 3) maps to (-1, 3, 2). Negating x
// and swapping y with z gives determinant +1, so counter-clockwise triangles stay
// counter-clockwise for culling.
glm::mat4 GltfToWorld()
{
    glm::mat4 c(0.0f);
    c[0] = glm::vec4(-1, 0, 0, 0);
    c[1] = glm::vec4(0, 0, 1, 0);
    c[2] = glm::vec4(0, 1, 0, 0);
    c[3] = glm::vec4(0, 0, 0, 1);
    return c;
}

// Copies each triangle; the model is left untouched. The axis change is applied before the entity
// matrix, and normals use the inverse-transpose of that combined matrix. Texture pointers still
// refer to the model's textures.
void Place(const ModelTriangles& model, const glm::mat4& entity, glm::vec3 tint, std::vector<Triangle>& out)
{
    const glm::mat4 m = entity * GltfToWorld();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Triangle t : model.triangles) {
        for (int k = 0; k < 3; ++k) {
            t.position[k] = glm::vec3(m * glm::vec4(t.position[k], 1.0f));
            t.normal[k] = normalMatrix * t.normal[k];
        }
        t.colour *= tint;
        out.push_back(t);
    }
}

// Scales first, then rotates about z (glm::rotate takes radians), then moves to the box centre.
// Example: position (10, 20) with size (4, 6) is centred at (12, 23).
glm::mat4 EntityMatrix(glm::vec2 position, glm::vec2 size, float angle, glm::vec3 scale)
{
    const glm::vec2 c = position + size * 0.5f;
    return glm::translate(glm::mat4(1.0f), glm::vec3(c, 0.0f)) * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 0, 1)) *
           glm::scale(glm::mat4(1.0f), scale);
}

// A warm key light and a dim blue fill whose direction is exactly opposite. Each direction points
// towards its light.
std::vector<DirectionalLight> GameLights()
{
    return {{glm::normalize(glm::vec3(0.25f, 0.5f, 1.0f)), {1.15f, 0.9f, 0.75f}},
            {glm::normalize(glm::vec3(-0.25f, -0.5f, -1.0f)), {0.05f, 0.07f, 0.153f}}};
}

// Builds 32 x 32 tiles, which gives 2048 triangles. Example: half 16 gives a step of 1. Corners a,
// b, c, d run counter-clockwise seen from +z, so the tiles survive back-face culling. No uv or
// texture is set.
void Floor(glm::vec2 centre, float half, std::vector<Triangle>& out, glm::vec3 colour)
{
    const float z = -8.5f;
    const int tiles = 32;
    const float step = 2.0f * half / tiles;
    for (int j = 0; j < tiles; ++j) {
        for (int i = 0; i < tiles; ++i) {
            const float x0 = centre.x - half + step * static_cast<float>(i);
            const float y0 = centre.y - half + step * static_cast<float>(j);
            const glm::vec3 a(x0, y0, z);
            const glm::vec3 b(x0 + step, y0, z);
            const glm::vec3 c(x0 + step, y0 + step, z);
            const glm::vec3 d(x0, y0 + step, z);
            for (const auto& tri : {std::array<glm::vec3, 3>{a, b, c}, std::array<glm::vec3, 3>{a, c, d}}) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    t.position[k] = tri[static_cast<size_t>(k)];
                    t.normal[k] = glm::vec3(0, 0, 1);
                }
                t.colour = colour;
                out.push_back(t);
            }
        }
    }
}

// Twenty wedges share the centre, with angles increasing counter-clockwise so they face +z. At z =
// -8 they sit 0.5 above the floor's -8.5 and pass the depth test over it.
void Marker(glm::vec2 centre, float radius, glm::vec3 colour, std::vector<Triangle>& out)
{
    const int sides = 20;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / sides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / sides;
        Triangle t;
        t.position[0] = glm::vec3(centre, -8.0f);
        t.position[1] = glm::vec3(centre + radius * glm::vec2(std::cos(a0), std::sin(a0)), -8.0f);
        t.position[2] = glm::vec3(centre + radius * glm::vec2(std::cos(a1), std::sin(a1)), -8.0f);
        for (glm::vec3& n : t.normal) n = glm::vec3(0, 0, 1);
        t.colour = colour;
        out.push_back(t);
    }
}

// Loads on the first request for a path and joins it to the root with "/". If LoadModel throws,
// nothing is stored, so a later call tries again. The reference stays valid while the cache lives,
// because models sit behind unique_ptr.
const ModelTriangles& ModelCache::Get(const std::string& relative)
{
    auto it = m_cache.find(relative);
    if (it == m_cache.end()) {
        it = m_cache.emplace(relative, LoadModel(m_root + "/" + relative)).first;
    }
    return *it->second;
}

} // namespace preview
