#pragma once
// GltfTextures: turns the images of a parsed glTF document into GPU textures
// for the glTF loader (internal to ResourceManager/).
#include "Graphics/Model.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grm::gltf {

// Longest image path accepted, in bytes, counting a terminating zero.
inline constexpr size_t MaxImagePath = 4096;
// Largest image accepted, in texels (8192 x 8192).
inline constexpr size_t MaxImageTexels = size_t{1} << 26;

// The folder part of a model path: everything up to and including the last
// '/' or '\' ("" when there is neither).
std::string ModelDirectory(std::string_view path);

// Decodes "%XX" escapes ("%20" -> ' '); a '%' not followed by two hex digits
// stays as written, and '+' stays '+'.
std::string PercentDecode(std::string_view uri);

// Creates one GPU texture (RGBA, full mip chain) per glTF texture, in
// document order, and returns their handles indexed like the document's
// textures. Images come from a buffer view, from a file next to the model
// (its URI percent-decoded; only when readFiles is set) or from a "data:" URI
// kept by the parser. A texture whose image cannot be opened or decoded gets
// handle 0, which draws white, with a warning. Throws LoadFailure for an
// image path longer than MaxImagePath, an image buffer view outside its
// buffer, or a reference to an image that does not exist.
std::vector<TextureHandle> CreateTextures(const tinygltf::Model& document, std::string_view modelPath, bool readFiles);

} // namespace grm::gltf
