#pragma once
// gfx::Device: the OpenGL context of a window and what the renderer needs to
// know about it. It asks for the API RequestedGLApi() names (GLApi.h): a 4.5
// core context falling back to 3.3 core, or an OpenGL ES 3.0 context (WebGL
// 2); failure is fatal (std::runtime_error with SDL's reason). The context is
// made current on creation and lives as long as the Device.
//
// On creation a desktop device routes driver error messages into the kit's
// fatal errors (KHR_debug) and, where GL_ARB_clip_control exists, switches
// clip space to depth 0..1 so projection matrices built for that range work
// unchanged (otherwise the vertex shaders remap depth: NeedsDepthRemap()).
// An ES device does neither, as WebGL 2 cannot: it always remaps depth.
#include "Graphics/Gfx/GLApi.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace grm::gfx {

class Device {
public:
    explicit Device(SDL_Window* window);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // GL_RENDERER, the adapter's description ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& GetAdapterDescription() const { return m_adapter; }
    int MajorVersion() const { return m_major; }
    int MinorVersion() const { return m_minor; }
    // True for an OpenGL ES 3.x context (the WebGL 2 path).
    bool IsES() const { return m_es; }
    SDL_Window* GetWindow() const { return m_window; }
    void* GetContext() const { return m_context; }

    // True when clip space could not be switched to depth 0..1.
    bool NeedsDepthRemap() const { return !m_clipControl; }
    // Largest width or height of a 2D texture, in texels.
    int32_t MaxTextureSize() const { return m_maxTextureSize; }
    // Alignment of offsets into a uniform buffer bound by range, in bytes.
    uint32_t UniformOffsetAlignment() const { return m_uniformAlignment; }

    // The multisample query: tries 1, 2, 4, ... up to maxSamples samples of a
    // multisampled texture (ES: renderbuffer) in `format` and returns the last
    // count supported before the first one that is not.
    uint32_t BestSampleCount(GLenum format, uint32_t maxSamples) const;

private:
    SDL_Window* m_window = nullptr;
    bool m_es = false;
    void* m_context = nullptr;
    std::string m_adapter;
    int m_major = 0;
    int m_minor = 0;
    bool m_clipControl = false;
    int32_t m_maxTextureSize = 0;
    uint32_t m_uniformAlignment = 256;
};

} // namespace grm::gfx
