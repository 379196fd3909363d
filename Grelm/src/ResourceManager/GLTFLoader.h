#pragma once
// GLTFLoader: turns one glTF 2.0 file (binary .glb or JSON .gltf with side
// files, told apart by content) into a Model whose meshes and textures have
// been uploaded through the render backend (which must be initialised).
//
// What is taken: triangle primitives with 16-bit indices (or none, when the
// vertex count fits), float POSITION and NORMAL, TEXCOORD as float or
// normalised unsigned byte/short (the set the base colour texture names,
// else the last set), the base colour factor and texture of the
// metallic-roughness block or else the diffuse of the specular-glossiness
// extension, and the nodes that have a mesh in their subtree, from the
// default scene. Data stays in glTF axes (y up).
//
// Failures: a file that does not parse gives no model without a message.
// Anything else that is wrong (a rejected primitive, data outside its buffer,
// an index beyond the vertices, a broken node tree) is logged at level 2 and
// gives no model; GPU resources created before stay allocated. Images that
// cannot be opened or decoded only draw white (a warning is logged).
#include "Graphics/Model.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace grm {

// Frees a model block made by the glTF loader.
struct ModelBlockDeleter {
    void operator()(Model* model) const;
};
// A Model and everything it points to, in one heap block.
using ModelBlock = std::unique_ptr<Model, ModelBlockDeleter>;

namespace GLTFLoader {

// Loads the file at path; null on failure (see above). When the file does
// not parse and parseError is given, it receives the reader's reason.
ModelBlock Load(const std::string& path, std::string* parseError = nullptr);

// Loads a file's content held in memory. path names the file: its folder
// resolves external buffers and images. With readFiles false nothing is read
// from disk (external buffers fail the parse, external images draw white).
ModelBlock LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& path, bool readFiles,
                          std::string* parseError = nullptr);

} // namespace GLTFLoader
} // namespace grm
