/*
 * Wraps a Game and a frame-driven Application so that tests advance the game one frame at a time
 * and feed it input as queued SDL events. Each input helper only pushes events, which take effect
 * in the next Frame; this is why Tap and ClickAt interleave frames. Queries read the current
 * world, the menus and the last camera matrices.
 */
#include "support/GameSession.h"

#include "Core/Menus.h"
#include "Core/Services.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/World.h"
#include "characters/Player.h"
#include "world/GameWorld.h"
#include "support/SdlEvents.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace test {

GameSession::GameSession(std::string levelProjectPath, uint32_t width, uint32_t height, grm::Platform platform,
                         std::string startLevel, bool watch)
    : m_game(std::make_unique<Game>(std::move(startLevel), watch)), m_width(width), m_height(height) {
    grm::ApplicationDesc desc = Game::Describe(std::move(levelProjectPath));
    desc.platform = platform;
    desc.width = width;
    desc.height = height;
    // Each frame advances the simulation by exactly FrameMs, so frame counts map to game time: 30
    // frames are 480 ms.
    desc.fixedDt = FrameMs;
    // Pictures are of the full frame, whatever driver draws them.
    desc.msaaSamples = grm::RenderQuality::MsaaLargest;
    desc.renderScalePercent = grm::RenderQuality::MaxRenderScalePercent;
    m_application = std::make_unique<grm::Application>(desc, m_game->States(), grm::Application::Driven{});
}

GameSession::~GameSession() {
    m_application.reset();
    // Input queued but never drained must not reach the next session.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool GameSession::Frame() {
    const bool running = m_application->Frame();
    // The hook also runs on the frame that ends the game.
    if (m_afterFrame) m_afterFrame();
    return running;
}

bool GameSession::Frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!Frame()) return false;
    return true;
}

bool GameSession::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // When the game ends first, done() is still checked once, so a condition met on the final
        // frame counts.
        if (!Frame()) return done();
        if (done()) return true;
    }
    return false;
}

namespace {
// ASSERT_EQ needs a void function, so the push is checked here and not in the callers. A failure
// returns only from this helper.
void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

} // namespace

void GameSession::KeyDown(SDL_Keycode key) { test::PushKey(key, true); }
void GameSession::KeyUp(SDL_Keycode key) { test::PushKey(key, false); }

void GameSession::Tap(SDL_Keycode key) {
    KeyDown(key);
    Frame();
    KeyUp(key);
    Frame();
}

void GameSession::MouseMove(glm::vec2 pixels) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // The coordinates are truncated to whole pixels.
    event.motion.x = int(pixels.x);
    event.motion.y = int(pixels.y);
    Push(event);
}

void GameSession::MouseButton(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
}

glm::vec2 GameSession::ScreenOf(glm::vec3 world) const {
    glm::vec4 clip = grm::GetProjection() * grm::GetView() * glm::vec4(world, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC y points up and pixel y points down, so y is flipped. NDC (0, 0) on 1920 x 1080 gives
    // pixel (960, 540).
    return {(ndc.x + 1.0f) * 0.5f * float(m_width), (1.0f - ndc.y) * 0.5f * float(m_height)};
}

void GameSession::AimAt(glm::vec2 world) { MouseMove(ScreenOf({world, 0.0f})); }

bool GameSession::ClickButton(const std::string& label) {
    grm::MenuManager& menus = m_application->GetMenus();
    const grm::Menu* menu = menus.GetMenu(menus.GetActiveMenu());
    if (!menu) {
        ADD_FAILURE() << "no active menu to click \"" << label << "\" in";
        // This reports the game as running, so a missing menu fails the test without looking like
        // the game ended.
        return true;
    }
    for (const grm::MenuWindow& window : menu->windows) {
        for (const grm::MenuButton& button : window.buttons) {
            // Plain buttons are searched before button-kind items, window by window, and the first
            // label match wins. The target is the centre: a window at (100, 50) and a button at
            // (10, 20) sized (80, 30) give (150, 85).
            if (button.label == label) return ClickAt(window.position + button.position + button.size * 0.5f);
        }
        for (const grm::MenuItem& item : window.items) {
            if (item.label == label && item.kind == grm::MenuItemKind::Button)
                return ClickAt(window.position + item.position + item.size * 0.5f);
        }
    }
    ADD_FAILURE() << "the active menu has no button \"" << label << "\"";
    return true;
}

bool GameSession::ClickAt(glm::vec2 pixels) {
    MouseMove(pixels);
    // The GUI learns where the cursor is, then sees the press and the release.
    bool running = Frame();
    MouseButton(SDL_BUTTON_LEFT, true);
    // Short-circuiting skips the remaining frames once the game has ended.
    running = running && Frame();
    MouseButton(SDL_BUTTON_LEFT, false);
    return running && Frame();
}

void GameSession::StartGame() {
    Tap(SDLK_SPACE);
    // Tap has already run two frames; up to ten more are allowed for the player to appear.
    ASSERT_TRUE(RunUntil([this] { return GetPlayer() != nullptr; }, 10)) << "no player after starting a game";
}

std::string GameSession::CurrentState() const {
    const grm::GameStates* current = m_game->States().GetCurrent();
    return current ? current->name : "";
}

// This gives nullptr when there is no world or the world is not a GameWorld.
GameWorld* GameSession::GetGameWorld() const { return dynamic_cast<GameWorld*>(grm::GetWorld()); }

Player* GameSession::GetPlayer() const {
    grm::World* world = grm::GetWorld();
    if (!world) return nullptr;
    std::vector<grm::Handle> players = world->GetEntitiesByName(GameWorld::PlayerName);
    // Zero or several entities with the player name both give nullptr.
    if (players.size() != 1) return nullptr;
    return dynamic_cast<Player*>(world->GetEntity(players.front()));
}

} // namespace test
