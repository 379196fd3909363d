#pragma once
// gfx::Device: the OpenGL context of a window. It asks for a 4.5 core context
// and falls back to 3.3 core; failure is fatal (std::runtime_error with SDL's
// reason). The context is made current on creation and lives as long as the
// Device.
#include <memory>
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
    SDL_Window* GetWindow() const { return m_window; }
    void* GetContext() const { return m_context; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_adapter;
    int m_major = 0;
    int m_minor = 0;
};

} // namespace grm::gfx
