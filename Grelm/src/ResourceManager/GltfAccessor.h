#pragma once
// GltfAccessor: bounds-checked reading of glTF accessor data for the glTF
// loader (internal to ResourceManager/).
//
// Every read goes through an AccessorReader, whose constructor checks that
// the accessor's elements, laid out with the buffer view's byte stride, lie
// inside the view and the view inside its loaded buffer. A violation throws
// LoadFailure, which the loader logs at level 2 before it returns no model.
#include <glm/glm.hpp>
#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace grm::gltf {

// A reason to give up loading a model; what() is the message to log.
class LoadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Message texts of the load failures.
inline constexpr const char* UnsupportedPrimitiveType = "[GLTF PARSER]: unsupported primitive type";
inline constexpr const char* UnsupportedIndexType = "[GLTF PARSER]: unsupported index type";
inline constexpr const char* MismatchedAttributeCounts = "[GLTF PARSER]: mismatched attribute counts";
inline constexpr const char* MissingPositions = "[GLTF PARSER]: missing vertex positions";
inline constexpr const char* MissingTexcoords = "[GLTF PARSER]: missing vertex texcoords";
inline constexpr const char* MissingNormals = "[GLTF PARSER]: missing vertex normals";

// The accessor with this index; throws LoadFailure when there is none.
const tinygltf::Accessor& AccessorAt(const tinygltf::Model& document, int index);

// The element formats the loader reads.
enum class ElementFormat {
    Float3,   // POSITION, NORMAL: float VEC3
    TexCoord, // TEXCOORD_n: float VEC2, or normalised unsigned byte / short VEC2
    Index,    // indices: unsigned short SCALAR
};

class AccessorReader {
public:
    // Checks the accessor's format and its byte range; throws LoadFailure.
    // `format` Index assumes the caller has already checked the index type.
    AccessorReader(const tinygltf::Model& document, int accessorIndex, ElementFormat format);

    size_t Count() const { return m_count; }
    // Element i of a Float3 accessor.
    glm::vec3 Float3(size_t i) const;
    // Element i of a TexCoord accessor, converted to float (normalised
    // integers map to 0..1).
    glm::vec2 TexCoord(size_t i) const;
    // Element i of an Index accessor.
    uint16_t Index(size_t i) const;

private:
    const uint8_t* Element(size_t i) const { return m_data + i * m_stride; }

    const uint8_t* m_data = nullptr;
    size_t m_count = 0;
    size_t m_stride = 0;
    int m_componentType = 0;
};

} // namespace grm::gltf
