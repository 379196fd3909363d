/*
 * Enters play by switching the music and showing each Player's HUD menu, then polls the level
 * watch and the screen key every frame. Pause on focus loss stays on only while play is current.
 */
#include "screens/GameLoopState.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Player.h"
#include "screens/PausedState.h"
#include "world/GameWorld.h"
#include "world/LevelWatch.h"

void GameLoopState::Enter() {
    grm::GetInput().pauseOnFocusLoss = true;
    manager->StopMenuMusic();
    manager->PlayBattleMusic();
    grm::World* world = grm::GetWorld();
    if (!world) return;
    for (grm::Handle handle : world->GetEntitiesByName(GameWorld::PlayerName)) {
        // Entities with the player's name but another type are skipped; with several players, the
        // last one's HUD stays active.
        if (auto* player = dynamic_cast<Player*>(world->GetEntity(handle)))
            grm::GetApplication().GetMenus().SetActiveMenu(player->GetHudMenu());
    }
}

void GameLoopState::Exit() { grm::GetInput().pauseOnFocusLoss = false; }

bool GameLoopState::Update(float) {
    if (m_watch) m_watch->Poll();
    if (grm::Input::WasPressed(grm::GetInput().screenKey)) manager->ChangeState(PausedState::Name);
    return true;
}
