#include "Core/Menus.h"

#include "Core/Log.h"

#include <imgui.h>
#include <imgui_internal.h>

static_assert(grm::MenuWindowFlags == (ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse));

namespace grm {

MenuManager::MenuManager()
    : m_menus({"GetMenu called on menu with different UID", "DeleteMenu called on menu with different UID"}) {}

Handle MenuManager::AddMenu(Menu menu) {
    auto owned = std::make_unique<Menu>(std::move(menu));
    owned->handle = m_menus.NextHandle();
    return m_menus.Add(std::move(owned));
}

bool MenuManager::DeleteMenu(Handle handle) { return m_menus.Remove(handle); }

Menu* MenuManager::GetMenu(Handle handle) { return m_menus.Get(handle); }

void MenuManager::SetActiveMenu(Handle handle) {
    if (!m_menus.IsLive(handle)) {
        Log(LogError, "SetActiveMenu called on menu with different UID");
        m_active = NullHandle;
        return;
    }
    m_active = handle;
}

void MenuManager::DrawActiveMenu() {
    if (m_active.uid == 0) return;
    Handle active = m_active;
    Menu* menu = GetMenu(active);
    if (!menu) return;
    ImGuiContext* gui = ImGui::GetCurrentContext();
    if (!gui || !gui->WithinFrameScope) return; // no GUI frame to draw into

    // Index loops that re-read the sizes: a callback may change the menus.
    for (size_t w = 0; w < menu->windows.size(); ++w) {
        const MenuWindow& window = menu->windows[w];
        ImGui::SetNextWindowPos(ImVec2(window.position.x, window.position.y), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(window.size.x, window.size.y), ImGuiCond_Always);
        ImGui::Begin(window.title.c_str(), nullptr, MenuWindowFlags);
        for (size_t t = 0; t < window.texts.size(); ++t) {
            const MenuText& text = window.texts[t];
            ImGui::SetCursorPos(ImVec2(text.position.x, text.position.y));
            if (text.text) ImGui::TextUnformatted(text.text->c_str(), text.text->c_str() + text.text->size());
        }
        for (size_t b = 0; b < menu->windows[w].buttons.size(); ++b) {
            const MenuButton& button = menu->windows[w].buttons[b];
            ImGui::SetCursorPos(ImVec2(button.position.x, button.position.y));
            if (ImGui::Button(button.label.c_str(), ImVec2(button.size.x, button.size.y)) && button.callback) {
                // A copy: the callback may delete this very menu.
                std::function<void()> callback = button.callback;
                callback();
                if (!m_menus.IsLive(active)) {
                    ImGui::End();
                    return;
                }
            }
        }
        ImGui::End();
    }
}

} // namespace grm
