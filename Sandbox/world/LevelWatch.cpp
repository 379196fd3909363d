/*
 * Live reload of the level project, driven by Poll once per frame. When the watcher reports a
 * save, Reload reads the file, adds the menu level if it is missing, and checks it. It then
 * requires the level being played to still exist, swaps in the new project and rebuilds the world,
 * carrying over the live player's state. Any exception leaves the running level alone, and
 * ShowError stores the message and adds a window showing it. m_error is shared with that window's
 * text, and HideError clears both after a good reload.
 */
#include "world/LevelWatch.h"

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Menus.h"
#include "Core/Services.h"
#include "ResourceManager/Ldtk.h"
#include "ResourceManager/ResourceManager.h"
#include "World/World.h"
#include "characters/Player.h"
#include "world/GameWorld.h"
#include "world/LevelCheck.h"
#include "world/MenuLevel.h"
#include "world/PlayerCarry.h"

#include <algorithm>
#include <exception>
#include <optional>

void LevelWatch::Start(const std::string& projectPath) {
    m_watcher = std::make_unique<grm::FileWatcher>(projectPath);
    grm::Log(grm::LogInfo, "Watching " + projectPath + " for saves");
}

void LevelWatch::Poll() {
    // Before Start, m_watcher is null and Poll does nothing.
    if (!m_watcher || !m_watcher->Saved()) return;
    try {
        Reload();
        // Reached only when Reload returned without throwing.
        HideError();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void LevelWatch::Reload() {
    grm::Application& application = grm::GetApplication();
    const std::string& path = m_watcher->GetPath();
    auto project = std::make_unique<ldtk::World>();
    project->loadFromFile(path);
    // The completed copy replaces the project only when the file lacked its own Level_UI.
    if (std::unique_ptr<ldtk::World> completed = WithMenuLevel(*project)) project = std::move(completed);
    const LevelSequence sequence = CheckLevelProject(*project, path);
    const std::string level = application.GetCurrentLevelName();
    auto* world = dynamic_cast<GameWorld*>(grm::GetWorld());
    // When the running world is not a GameWorld, e.g. a menu's empty world, the check is skipped.
    if (world && !sequence.Find(level))
        throw ldtk::Error(path + ": level \"" + level + "\", which is being played, is no longer in the project");

    // Taken from the old world before the project is replaced; a dead player gives no carry, so
    // the new player starts fresh.
    std::optional<PlayerCarry> carry;
    if (world)
        for (grm::Handle handle : world->GetEntitiesByName(GameWorld::PlayerName))
            if (const auto* player = dynamic_cast<const Player*>(world->FindEntity(handle)); player && !player->IsDead())
                carry = PlayerCarry::Of(*player);
    grm::GetResourceManager().ReplaceLevelProject(application.GetLevelResource(), std::move(project));
    // Counts every reload that got here, also ones made outside play.
    ++m_reloads;
    grm::Log(grm::LogInfo, "Level project " + path + " reloaded");
    if (!world) return;
    // Rebuilt now, before this frame's world update: the frame that sees the
    // save shows the new level.
    auto next = std::make_unique<GameWorld>();
    if (carry) next->CarryPlayer(*carry);
    application.SetWorld(level, std::move(next));
}

void LevelWatch::ShowError(const std::string& message) {
    m_error = message;
    grm::Log(grm::LogError, "Level project not reloaded: " + message);
    grm::MenuManager& menus = grm::GetApplication().GetMenus();
    // An active menu with uid 0 gets no window; the message stays in m_error and the log.
    if (menus.GetActiveMenu().uid == 0) return;
    grm::Menu* menu = menus.GetMenu(menus.GetActiveMenu());
    if (!menu) return;
    for (const grm::MenuWindow& window : menu->windows)
        if (window.title == MessageWindowTitle) return;
    grm::MenuWindow window(MessageWindowTitle, {MessageLeft, MessageTop}, {MessageWidth, MessageHeight});
    window.AddText(grm::MenuText({8.0f, 24.0f}, &m_error));
    menu->AddWindow(window);
}

void LevelWatch::HideError() {
    m_error.clear();
    grm::MenuManager& menus = grm::GetApplication().GetMenus();
    if (menus.GetActiveMenu().uid == 0) return;
    if (grm::Menu* menu = menus.GetMenu(menus.GetActiveMenu()))
        std::erase_if(menu->windows, [](const grm::MenuWindow& window) { return window.title == MessageWindowTitle; });
}
