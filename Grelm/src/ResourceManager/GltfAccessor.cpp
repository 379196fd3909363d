/*
 * Validates a glTF accessor once, when an AccessorReader is built, and then reads its elements
 * with no further checks. The constructor follows the chain from accessor to buffer view to
 * buffer. It checks the requested ElementFormat against the accessor's type and component type,
 * and it proves that every element lies inside the view and the view inside the loaded buffer,
 * throwing LoadFailure otherwise. Only a base pointer, count, stride and component type are kept.
 * Float3, TexCoord and Index copy bytes with memcpy, so odd offsets and strides are read
 * correctly. Callers must keep i below Count() and keep the document alive while the reader is
 * used.
 */
#include "ResourceManager/GltfAccessor.h"

#include <cstring>
#include <string>

namespace grm::gltf {
namespace {

// Builds the "accessor N" fragment that every failure message from the reader uses.
std::string Name(int accessorIndex) { return "accessor " + std::to_string(accessorIndex); }

template <class T>
T ReadUnaligned(const uint8_t* bytes) {
    // Copying into a local avoids reading through a misaligned pointer: an odd byteOffset or a
    // stride such as 14 can put a float at any address.
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Bytes of one element of a supported format, or 0 when unsupported.
size_t ElementSize(ElementFormat format, const tinygltf::Accessor& accessor) {
    // Each size is the byte count of one element: float VEC3 is 3 x 4 = 12, float VEC2 is 2 x 4 =
    // 8, normalised VEC2 is 2 x 1 = 2 for unsigned byte or 2 x 2 = 4 for unsigned short, and
    // unsigned short SCALAR is 2. Integer texcoords that are not normalised give 0 and are
    // refused.
    switch (format) {
    case ElementFormat::Float3:
        if (accessor.type == TINYGLTF_TYPE_VEC3 && accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return 12;
        return 0;
    case ElementFormat::TexCoord:
        if (accessor.type != TINYGLTF_TYPE_VEC2) return 0;
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return 8;
        if (!accessor.normalized) return 0;
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return 2;
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) return 4;
        return 0;
    case ElementFormat::Index:
        if (accessor.type == TINYGLTF_TYPE_SCALAR && accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            return 2;
        return 0;
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

} // namespace

const tinygltf::Accessor& AccessorAt(const tinygltf::Model& document, int index) {
    // Negative indices are tested before the cast, so -1 cannot wrap to a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= document.accessors.size())
        throw LoadFailure("[GLTF PARSER]: invalid accessor index " + std::to_string(index));
    return document.accessors[static_cast<size_t>(index)];
}

AccessorReader::AccessorReader(const tinygltf::Model& document, int accessorIndex, ElementFormat format) {
    const tinygltf::Accessor& accessor = AccessorAt(document, accessorIndex);
    // A size of 0 means the accessor's layout does not match the requested format.
    size_t elementSize = ElementSize(format, accessor);
    if (elementSize == 0) throw LoadFailure("[GLTF PARSER]: unsupported format of " + Name(accessorIndex));
    if (accessor.sparse.isSparse) throw LoadFailure("[GLTF PARSER]: sparse " + Name(accessorIndex) + " is not supported");
    if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= document.bufferViews.size())
        throw LoadFailure("[GLTF PARSER]: " + Name(accessorIndex) + " has no buffer view");
    const tinygltf::BufferView& view = document.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= document.buffers.size())
        throw LoadFailure("[GLTF PARSER]: " + Name(accessorIndex) + " refers to a missing buffer");
    const std::vector<unsigned char>& buffer = document.buffers[static_cast<size_t>(view.buffer)].data;

    // The view inside the loaded buffer (a buffer that did not load is empty).
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        throw LoadFailure("[GLTF PARSER]: " + Name(accessorIndex) + " lies outside its buffer");

    // The elements inside the view: the last one starts (count - 1) strides
    // after the accessor's offset. A stride below the element size would make
    // elements overlap and is not valid glTF.
    size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    if (stride < elementSize) throw LoadFailure("[GLTF PARSER]: byte stride of " + Name(accessorIndex) + " is too small");
    // The last element must end inside the view. The test divides instead of multiplying count by
    // stride, so a very large count cannot overflow. Example: available 100, element size 12,
    // stride 16 gives (100 - 12) / 16 = 5, so at most 6 elements fit; the last starts at 80 and
    // ends at 92, and a count of 7 is refused.
    size_t count = accessor.count;
    // With count 0, only the accessor's offset has to fall within the view.
    bool inside = accessor.byteOffset <= view.byteLength;
    if (inside && count > 0) {
        size_t available = view.byteLength - accessor.byteOffset;
        inside = elementSize <= available && count - 1 <= (available - elementSize) / stride;
    }
    if (!inside) throw LoadFailure("[GLTF PARSER]: " + Name(accessorIndex) + " lies outside its buffer");
    // Points at element 0; Element(i) adds i strides to it.
    m_data = buffer.data() + view.byteOffset + accessor.byteOffset;
    m_count = count;
    m_stride = stride;
    m_componentType = accessor.componentType;
}

glm::vec3 AccessorReader::Float3(size_t i) const {
    const uint8_t* e = Element(i);
    return {ReadUnaligned<float>(e), ReadUnaligned<float>(e + 4), ReadUnaligned<float>(e + 8)};
}

glm::vec2 AccessorReader::TexCoord(size_t i) const {
    const uint8_t* e = Element(i);
    switch (m_componentType) {
    // Dividing by 255 maps 0 to 0.0 and 255 to 1.0, so 128 becomes about 0.502; unsigned shorts
    // use 65535 the same way.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return {e[0] / 255.0f, e[1] / 255.0f};
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return {ReadUnaligned<uint16_t>(e) / 65535.0f, ReadUnaligned<uint16_t>(e + 2) / 65535.0f};
    // For a TexCoord reader, ElementSize leaves float as the only other component type that can
    // reach this case.
    default: return {ReadUnaligned<float>(e), ReadUnaligned<float>(e + 4)};
    }
}

// Always reads two bytes, because the constructor admitted only unsigned short indices.
uint16_t AccessorReader::Index(size_t i) const { return ReadUnaligned<uint16_t>(Element(i)); }

} // namespace grm::gltf
