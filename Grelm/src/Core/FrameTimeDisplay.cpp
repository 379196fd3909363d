/*
 * Keeps the last 512 frame durations in a ring and derives the overlay's figures from the newest
 * frames that fit in one second. AddFrame writes at m_next, then advances it. AverageMilliseconds
 * and FramesPerSecond each recompute through Window on every call, and Draw shows them.
 */
#include "Core/FrameTimeDisplay.h"

#include <imgui.h>

namespace grm {

void FrameTimeDisplay::AddFrame(double milliseconds) {
    m_frames[static_cast<size_t>(m_next)] = milliseconds < 0.0 ? 0.0 : milliseconds;
    m_next = (m_next + 1) % Capacity;
    if (m_count < Capacity) ++m_count;
}

void FrameTimeDisplay::Window(int& frames, double& total) const {
    frames = 0;
    total = 0.0;
    for (int i = 0; i < m_count; ++i) {
        // Adding Capacity keeps the index non-negative: with m_next at 0 and i at 0, this reads
        // slot 511, the newest entry.
        const double frame = m_frames[static_cast<size_t>((m_next - 1 - i + Capacity) % Capacity)];
        // The first frame always counts, even one longer than 1000 ms, so the window is never
        // empty once a frame exists.
        if (frames > 0 && total + frame > WindowMilliseconds) break;
        total += frame;
        ++frames;
    }
}

double FrameTimeDisplay::AverageMilliseconds() const {
    int frames = 0;
    double total = 0.0;
    Window(frames, total);
    return frames > 0 ? total / frames : 0.0;
}

double FrameTimeDisplay::FramesPerSecond() const {
    int frames = 0;
    double total = 0.0;
    Window(frames, total);
    return total > 0.0 ? frames * 1000.0 / total : 0.0;
}

void FrameTimeDisplay::Draw(float displayWidth, uint32_t draws, uint32_t drawCalls, uint32_t entities) const {
    if (!ImGui::GetCurrentContext()) return;
    constexpr float Margin = 8.0f; // pixels from the window's corner
    // The pivot (1, 0) places the window's top-right corner at this point.
    ImGui::SetNextWindowPos(ImVec2(displayWidth - Margin, Margin), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("Frame time", nullptr, flags)) {
        ImGui::Text("%.1f ms  %.0f fps", AverageMilliseconds(), FramesPerSecond());
        ImGui::Text("%u draws, %u draw calls", draws, drawCalls);
        ImGui::Text("%u entities", entities);
    }
    ImGui::End();
}

} // namespace grm
