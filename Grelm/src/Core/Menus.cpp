/*
 * Builds and draws ImGui menus from plain descriptions. The MenuItem factories fill one tagged
 * struct per item; MenuManager keeps Menus in a handle table and draws the active one each frame,
 * only while an ImGui frame is open. Because button and item callbacks may add, delete or switch
 * menus, drawing copies each callback, re-indexes windows and items by position, and checks after
 * every callback that the active handle is still live, ending the open window before returning. A
 * key capture item, once clicked, records its menu, window and item in m_capture; on later frames
 * DrawItem reads Input::PressedCode, so Input must be updated before drawing.
 */
#include "Core/Menus.h"

#include "Core/Input.h"
#include "Core/Log.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

// Keeps the header's flag constant equal to the ImGui flags it stands for.
static_assert(grm::MenuWindowFlags == (ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse));

namespace grm {

namespace {
// Margin below the lowest item of a grown window (pixels).
constexpr float kItemMargin = 25.0f;
// Share of an item row taken by its label.
constexpr float kLabelShare = 0.45f;
// Horizontal spacing between a control's small side buttons and its middle part.
constexpr float kGap = 4.0f;
constexpr const char* kWaitingText = "press a key (Escape: cancel)";
} // namespace

// The base factory; the other kinds start from a Button and then set their kind and own fields.
MenuItem MenuItem::Button(std::string label, glm::vec2 position, glm::vec2 size, std::function<void()> callback) {
    MenuItem item;
    item.kind = MenuItemKind::Button;
    item.label = std::move(label);
    item.position = position;
    item.size = size;
    item.onChange = std::move(callback);
    return item;
}

MenuItem MenuItem::Slider(std::string label, glm::vec2 position, glm::vec2 size, int* value, int minimum, int maximum,
                          int step, std::function<void()> onChange) {
    MenuItem item = Button(std::move(label), position, size, std::move(onChange));
    item.kind = MenuItemKind::Slider;
    item.value = value;
    item.minimum = minimum;
    item.maximum = maximum;
    item.step = step;
    return item;
}

MenuItem MenuItem::Toggle(std::string label, glm::vec2 position, glm::vec2 size, bool* flag,
                          std::function<void()> onChange) {
    MenuItem item = Button(std::move(label), position, size, std::move(onChange));
    item.kind = MenuItemKind::Toggle;
    item.flag = flag;
    return item;
}

MenuItem MenuItem::Choice(std::string label, glm::vec2 position, glm::vec2 size, int* value,
                          std::vector<std::string> choices, std::function<void()> onChange) {
    MenuItem item = Button(std::move(label), position, size, std::move(onChange));
    item.kind = MenuItemKind::Choice;
    item.value = value;
    item.choices = std::move(choices);
    return item;
}

MenuItem MenuItem::KeyCapture(std::string label, glm::vec2 position, glm::vec2 size, const int* code,
                              std::function<std::string(int)> keyName, std::function<void(int)> onKey) {
    // The chosen key goes to onKey, so onChange is left empty; the current binding is only read
    // through code.
    MenuItem item = Button(std::move(label), position, size, {});
    item.kind = MenuItemKind::KeyCapture;
    item.code = code;
    item.keyName = std::move(keyName);
    item.onKey = std::move(onKey);
    return item;
}

// Only the height grows: e.g. size (300, 200) with an item at y 190 and height 30 gives 190 + 30 +
// 25 = 245. Texts and buttons are not counted.
glm::vec2 MenuWindow::DrawnSize() const {
    glm::vec2 drawn = size;
    for (const MenuItem& item : items) drawn.y = std::max(drawn.y, item.position.y + item.size.y + kItemMargin);
    return drawn;
}

MenuManager::MenuManager()
    : m_menus({"GetMenu called on menu with different UID", "DeleteMenu called on menu with different UID"}) {}

Handle MenuManager::AddMenu(Menu menu) {
    auto owned = std::make_unique<Menu>(std::move(menu));
    // The menu is given its own handle before it enters the table.
    owned->handle = m_menus.NextHandle();
    return m_menus.Add(std::move(owned));
}

bool MenuManager::DeleteMenu(Handle handle) { return m_menus.Remove(handle); }

Menu* MenuManager::GetMenu(Handle handle) { return m_menus.Get(handle); }

// A stale handle leaves no menu active rather than keeping the previous one.
void MenuManager::SetActiveMenu(Handle handle) {
    if (!m_menus.IsLive(handle)) {
        Log(LogError, "SetActiveMenu called on menu with different UID");
        m_active = NullHandle;
        return;
    }
    m_active = handle;
}

void MenuManager::DrawActiveMenu() {
    // A zero uid means no menu is active.
    if (m_active.uid == 0) return;
    // A copy: the liveness checks below keep testing the menu being drawn even if a callback
    // changes m_active.
    Handle active = m_active;
    Menu* menu = GetMenu(active);
    if (!menu) return;
    ImGuiContext* gui = ImGui::GetCurrentContext();
    // Begin and End are only valid between the GUI frame's start and its render.
    if (!gui || !gui->WithinFrameScope) return; // no GUI frame to draw into
    // Keyboard navigation needs the platform's key map (the headless GUI has none).
    if (menu->keyboardNavigation && ImGui::GetIO().KeyMap[ImGuiKey_Space] != -1)
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    else ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    // A capture whose menu is no longer shown waits no more.
    if (m_capture.menu != active) m_capture = {};

    // Index loops that re-read the sizes: a callback may change the menus.
    for (size_t w = 0; w < menu->windows.size(); ++w) {
        // This reference is used only before any callback runs; the loops after it re-index
        // menu->windows[w] because a callback may grow or shrink the vector.
        const MenuWindow& window = menu->windows[w];
        // Position and size are set on every frame, so the layout cannot drift from the
        // description.
        ImGui::SetNextWindowPos(ImVec2(window.position.x, window.position.y), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
        const glm::vec2 drawnSize = window.DrawnSize();
        ImGui::SetNextWindowSize(ImVec2(drawnSize.x, drawnSize.y), ImGuiCond_Always);
        ImGui::Begin(window.title.c_str(), nullptr, MenuWindowFlags);
        for (size_t t = 0; t < window.texts.size(); ++t) {
            const MenuText& text = window.texts[t];
            ImGui::SetCursorPos(ImVec2(text.position.x, text.position.y));
            // The text is held by pointer, so it follows its owner's string from frame to frame; a
            // null pointer draws nothing.
            if (text.text) ImGui::TextUnformatted(text.text->c_str(), text.text->c_str() + text.text->size());
        }
        for (size_t b = 0; b < menu->windows[w].buttons.size(); ++b) {
            const MenuButton& button = menu->windows[w].buttons[b];
            ImGui::SetCursorPos(ImVec2(button.position.x, button.position.y));
            if (ImGui::Button(button.label.c_str(), ImVec2(button.size.x, button.size.y)) && button.callback) {
                // A copy: the callback may delete this very menu.
                std::function<void()> callback = button.callback;
                callback();
                // The window opened by Begin must still be ended before leaving, or the GUI's
                // window stack is left unbalanced.
                if (!m_menus.IsLive(active)) {
                    ImGui::End();
                    return;
                }
            }
        }
        for (size_t i = 0; i < menu->windows[w].items.size(); ++i) {
            DrawItem(active, w, i);
            if (!m_menus.IsLive(active)) {
                ImGui::End();
                return;
            }
        }
        ImGui::End();
    }
}

// One item; callbacks get copies, as they may change the menus.
void MenuManager::DrawItem(Handle active, size_t w, size_t i) {
    // A full copy, so a callback that deletes this menu or changes its items does not leave the
    // item dangling while it is still used below.
    const MenuItem item = m_menus.Get(active)->windows[w].items[i];
    // Items reuse widget labels such as "-", "+" and "##value"; an ID scope per index keeps their
    // widgets apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::SetCursorPos(ImVec2(item.position.x, item.position.y));
    if (item.kind == MenuItemKind::Button) {
        // A plain button takes the whole item width and has no label column.
        if (ImGui::Button(item.label.c_str(), ImVec2(item.size.x, item.size.y)) && item.onChange) item.onChange();
        ImGui::PopID();
        return;
    }
    // Example: an item 400 wide and 30 high gives a 180-pixel label and a 220-pixel control; the
    // slider between the two 30-pixel buttons is then 220 - 2 * 34 = 152 wide.
    const float labelWidth = item.size.x * kLabelShare;
    const float controlWidth = item.size.x - labelWidth;
    const float h = item.size.y;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(item.label.c_str());
    // The control starts where the label column ends, on the same row.
    ImGui::SetCursorPos(ImVec2(item.position.x + labelWidth, item.position.y));
    bool changed = false;
    switch (item.kind) {
    case MenuItemKind::Slider: {
        if (!item.value) break;
        int v = *item.value;
        // The buttons change a local copy and may step past the range; the clamp after them brings
        // it back.
        if (ImGui::Button("-", ImVec2(h, h))) v -= item.step;
        ImGui::SameLine(0.0f, kGap);
        ImGui::SetNextItemWidth(controlWidth - 2.0f * (h + kGap));
        // AlwaysClamp also clamps a value typed into the slider.
        ImGui::SliderInt("##value", &v, item.minimum, item.maximum, "%d", ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine(0.0f, kGap);
        if (ImGui::Button("+", ImVec2(h, h))) v += item.step;
        v = std::clamp(v, item.minimum, item.maximum);
        // The target is written and onChange fired only when the value really changed.
        if (v != *item.value) {
            *item.value = v;
            changed = true;
        }
        break;
    }
    case MenuItemKind::Toggle:
        // The part after "###" keeps the widget's ID fixed while its text flips between On and
        // Off.
        if (item.flag && ImGui::Button(*item.flag ? "On###toggle" : "Off###toggle", ImVec2(controlWidth, h))) {
            *item.flag = !*item.flag;
            changed = true;
        }
        break;
    case MenuItemKind::Choice: {
        if (!item.value || item.choices.empty()) break;
        const int count = static_cast<int>(item.choices.size());
        // A stored value outside the list is clamped for display; being different, it is then
        // written back with onChange on the first draw.
        int v = std::clamp(*item.value, 0, count - 1);
        // Steps back with wrap-around: with 3 choices, 0 becomes (0 + 2) % 3 = 2.
        if (ImGui::Button("<", ImVec2(h, h))) v = (v + count - 1) % count;
        ImGui::SameLine(0.0f, kGap);
        // Clicking the shown choice itself also moves on to the next one.
        if (ImGui::Button((item.choices[static_cast<size_t>(v)] + "###choice").c_str(), ImVec2(controlWidth - 2.0f * (h + kGap), h)))
            v = (v + 1) % count;
        ImGui::SameLine(0.0f, kGap);
        if (ImGui::Button(">", ImVec2(h, h))) v = (v + 1) % count;
        if (v != *item.value) {
            *item.value = v;
            changed = true;
        }
        break;
    }
    case MenuItemKind::KeyCapture: {
        // Only the item whose menu, window and index all match the recorded capture is waiting.
        const bool waiting = m_capture.menu == active && m_capture.window == w && m_capture.item == i;
        bool answered = false;
        if (waiting && m_input) {
            const int pressed = m_input->PressedCode();
            // A press of any code ends the wait; unbindable ones, Escape and F11 among them, end
            // it without calling onKey.
            if (pressed != KeyCodeNone) {
                // Escape only cancels; everything else goes to the owner.
                m_capture = {};
                answered = true;
                if (IsBindable(pressed) && item.onKey) item.onKey(pressed);
            }
        }
        // The frame that answers does not start a new capture from its own click, and clicking
        // while already waiting does nothing.
        const bool stillWaiting = waiting && !answered;
        // With no name function or no code pointer the button shows no key name.
        const std::string shown = stillWaiting ? kWaitingText : (item.keyName && item.code ? item.keyName(*item.code) : "");
        if (ImGui::Button((shown + "###key").c_str(), ImVec2(controlWidth, h)) && !answered && !stillWaiting)
            m_capture = {active, w, i};
        break;
    }
    case MenuItemKind::Button:
        break;
    }
    ImGui::PopID();
    // onChange runs last, after the ID scope is closed, using the copied item, so a callback that
    // changes the menus has nothing left to touch.
    if (changed && item.onChange) item.onChange();
}

} // namespace grm
