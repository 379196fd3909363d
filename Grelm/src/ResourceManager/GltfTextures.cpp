/*
 * Decodes the images that a parsed glTF document's textures refer to and uploads each one as an
 * RGBA8 texture with mipmaps through RenderBackend. CreateTextures walks the textures in order and
 * asks DecodeImage for pixels. DecodeImage picks the source: the bytes of a buffer view, a
 * percent-decoded file path next to the model, or bytes the parser kept from a data URI.
 * DecodeMemory and DecodeFile first ask stb_image for the dimensions only, so images over
 * MaxImageTexels are refused before their pixels are allocated. An image that cannot be decoded
 * leaves handle 0 and logs a warning; a broken reference throws LoadFailure.
 */
#include "ResourceManager/GltfTextures.h"

#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/GltfAccessor.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace grm::gltf {
namespace {

// Closes the file on every return path out of DecodeFile.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// Pixels come from stb_image's allocator, so they must be released with stbi_image_free and not
// with delete.
struct PixelsFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decoded 8-bit RGBA texels, or no data.
struct Pixels {
    std::unique_ptr<stbi_uc, PixelsFree> data;
    int width = 0;
    int height = 0;
};

// Multiplying in size_t avoids int overflow. 8192 x 8192 = 67,108,864 = 2^26 is accepted; 8193 x
// 8192 is refused.
bool AcceptableSize(int width, int height) {
    return width > 0 && height > 0 && static_cast<size_t>(width) * static_cast<size_t>(height) <= MaxImageTexels;
}

Pixels DecodeMemory(const unsigned char* bytes, size_t size) {
    Pixels pixels;
    int channels = 0;
    // stb_image takes the length as an int, so an empty input or one above INT_MAX bytes gives no
    // pixels rather than a truncated length.
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) return pixels;
    int length = static_cast<int>(size);
    // This probe reads only the header, so width and height are known before stbi_load allocates
    // width x height x 4 bytes.
    if (!stbi_info_from_memory(bytes, length, &pixels.width, &pixels.height, &channels) ||
        !AcceptableSize(pixels.width, pixels.height))
        return {};
    // Requesting 4 channels makes stb expand grey or RGB images to RGBA; channels then receives
    // the file's own count. On a decode failure data stays null while width and height may be set,
    // so callers test only data.
    pixels.data.reset(stbi_load_from_memory(bytes, length, &pixels.width, &pixels.height, &channels, 4));
    return pixels;
}

Pixels DecodeFile(const std::string& path) {
    Pixels pixels;
    int channels = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return pixels;
    // stbi_info_from_file leaves the file position where it was.
    if (!stbi_info_from_file(file.get(), &pixels.width, &pixels.height, &channels) ||
        !AcceptableSize(pixels.width, pixels.height))
        return {};
    // Same decode as for memory, continuing from the file position the probe left unchanged.
    pixels.data.reset(stbi_load_from_file(file.get(), &pixels.width, &pixels.height, &channels, 4));
    return pixels;
}

int HexValue(char c) {
    // Returns -1 for any other character, which PercentDecode treats as a reason to keep the '%'
    // as written.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Pixels DecodeImage(const tinygltf::Model& document, const tinygltf::Image& image, std::string_view modelPath,
                   bool readFiles, std::string& source) {
    // A buffer view is used even when the image also has a URI.
    if (image.bufferView >= 0) {
        source = "buffer view " + std::to_string(image.bufferView);
        // The branch already excludes negative indices, so only the upper bound is checked.
        if (static_cast<size_t>(image.bufferView) >= document.bufferViews.size())
            throw LoadFailure("[GLTF PARSER]: image refers to a missing buffer view");
        const tinygltf::BufferView& view = document.bufferViews[static_cast<size_t>(image.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= document.buffers.size())
            throw LoadFailure("[GLTF PARSER]: image refers to a missing buffer");
        const std::vector<unsigned char>& buffer = document.buffers[static_cast<size_t>(view.buffer)].data;
        // Written as a subtraction so byteOffset + byteLength cannot overflow.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            throw LoadFailure("[GLTF PARSER]: image buffer view lies outside its buffer");
        return DecodeMemory(buffer.data() + view.byteOffset, view.byteLength);
    }
    if (!image.uri.empty()) {
        // Example: model path "assets/car.gltf" and URI "my%20tex.png" give "assets/my tex.png".
        std::string path = ModelDirectory(modelPath) + PercentDecode(image.uri);
        // The + 1 counts the terminating zero, so 4095 bytes is the longest path accepted.
        if (path.size() + 1 > MaxImagePath) throw LoadFailure("[GLTF PARSER]: image path too long");
        // source is set before the readFiles test, so the warning names the file even when it is
        // not read.
        source = path;
        // A zero byte would cut the path short when the file is opened.
        if (!readFiles || path.find('\0') != std::string::npos) return {};
        return DecodeFile(path);
    }
    // A "data:" URI: the parser decoded it and the image loader kept the bytes.
    source = "data URI";
    return DecodeMemory(image.image.data(), image.image.size());
}

} // namespace

std::string ModelDirectory(std::string_view path) {
    // Both separators count: "models/car.gltf" gives "models/" and "a/b\c.gltf" gives "a/b\".
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PercentDecode(std::string_view uri) {
    std::string decoded;
    decoded.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        // i + 2 < size ensures two characters follow the '%'. "%41" becomes 'A', while a trailing
        // "%2" stays as the two characters '%' and '2'.
        if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2])));
            // Skips the two hex digits; the loop's ++i then moves past the escape.
            i += 2;
        } else {
            decoded.push_back(uri[i]);
        }
    }
    return decoded;
}

std::vector<TextureHandle> CreateTextures(const tinygltf::Model& document, std::string_view modelPath, bool readFiles) {
    // Zero-filled, so skipped or failed textures keep handle 0.
    std::vector<TextureHandle> handles(document.textures.size(), 0);
    for (size_t t = 0; t < document.textures.size(); ++t) {
        int imageIndex = document.textures[t].source;
        if (imageIndex < 0) continue; // no image the loader can read (e.g. only an extension's)
        if (static_cast<size_t>(imageIndex) >= document.images.size())
            throw LoadFailure("[GLTF PARSER]: texture refers to a missing image");
        std::string source;
        // A LoadFailure from DecodeImage leaves CreateTextures; textures created earlier in this
        // loop are not destroyed here.
        Pixels pixels = DecodeImage(document, document.images[static_cast<size_t>(imageIndex)], modelPath, readFiles, source);
        if (!pixels.data) {
            Log(LogWarning, "[GLTF PARSER]: cannot load image " + std::to_string(imageIndex) + " (" + source +
                                "); the texture draws white");
            continue;
        }
        // The decoded pixels are freed when pixels goes out of scope at the end of this iteration,
        // right after this call returns.
        handles[t] = RenderBackend::CreateTexture(
            {pixels.width, pixels.height, pixels.data.get(), TextureFormat_RGBA8, TextureFlags_GenerateMips});
    }
    return handles;
}

} // namespace grm::gltf
