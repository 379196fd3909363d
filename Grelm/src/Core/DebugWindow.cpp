/*
 * Forwards debug-window calls to Dear ImGui; each one first checks for a current ImGui context, so
 * without one it does nothing.
 */
#include "Core/DebugWindow.h"

#include <imgui.h>

#include <cstdarg>

namespace grm::debug {

void SetWindowSize(float width, float height) {
    if (ImGui::GetCurrentContext()) ImGui::SetWindowSize(ImVec2(width, height));
}

void Text(const char* format, ...) {
    if (!ImGui::GetCurrentContext()) return;
    va_list args;
    // The variadic arguments are passed to TextV as a va_list and formatted printf-style.
    va_start(args, format);
    ImGui::TextV(format, args);
    va_end(args);
}

void SameLine() {
    if (ImGui::GetCurrentContext()) ImGui::SameLine();
}

} // namespace grm::debug
