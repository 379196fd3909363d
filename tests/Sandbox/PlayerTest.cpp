// The player through the whole game, headless at a fixed dt, played with
// keys and the mouse: movement, aim, firing and reloading with the shot
// sound, the display, pick-ups, the light, and death into the end screen.
#include "PlayFixtures.h"
#include "support/GameSession.h"
#include "support/TestSupport.h"

#include "Core/Application.h"
#include "Core/Menus.h"
#include "Core/Services.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/World.h"
#include "characters/Player.h"
#include "pickups/AmmoPickUp.h"
#include "pickups/ArPickUp.h"
#include "pickups/HealthPickUp.h"
#include "pickups/PistolPickUp.h"
#include "pickups/RiflePickUp.h"
#include "pickups/RpgPickUp.h"
#include "pickups/ShotgunPickUp.h"
#include "pickups/SniperPickUp.h"
#include "screens/EndScreenState.h"
#include "weapons/Bullet.h"
#include "weapons/RangedWeapons.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Each test gets its own session on the "arena" level, already started. The player pointer is read
// once, so tests that end the player's life must read game.GetPlayer() again afterwards.
class PlayerTest : public ::testing::Test {
protected:
    // The "arena" fixture: an open room of 640 x 384 with the player at (320, 176).
    PlayerTest() : game(test::LevelFixture("arena")) {
        game.StartGame();
        player = game.GetPlayer();
    }

    // The current world, looked up on each call.
    grm::World& World() const { return *grm::GetWorld(); }
    // The velocity the physics world holds for the player's body, not one derived from position
    // changes.
    glm::vec2 Velocity() const {
        return World().GetPhysicsWorld().GetPhysicsObject(player->GetPhysicsHandle())->GetVelocity();
    }
    // Null when the player's weapon handle names no RangedWeapons.
    RangedWeapons* Weapon() const { return dynamic_cast<RangedWeapons*>(World().GetEntity(player->GetWeapon())); }
    // Tests take this before and after an action; a difference of one means one sound started.
    // EXPECT_LE is used where sounds may also end meanwhile.
    int LiveSounds() { return game.App().GetAudio().GetSystem()->LiveSoundCount(); }
    // A pick-up of class T lying on the player, as an enemy would drop it.
    template <class T>
    void DropOnPlayer(const char* name) {
        // Created right at the player's position, so they overlap and the pick-up is taken on the
        // next frame. The type value 6 is passed as is.
        World().CreateEntity<T>({player->GetPosition(), {16, 16}, name, false, 6}, grm::SpawnRule_Always);
    }
    // A bullet from nobody, just left of the player, flying into it.
    void Shoot(float damage) {
        // Placed 10 units left of the player and 4 up, so it hits on the next step or two. The
        // tests run two frames after a call.
        const grm::Handle handle = World().CreateEntity<Bullet>(
            {player->GetPosition() + glm::vec2(-10, 4), {8, 8}, "Bullet", false, 1}, grm::SpawnRule_Always);
        // Only damage varies between calls; the other Setup arguments are the same for every shot.
        static_cast<Bullet*>(World().GetEntity(handle))
            ->Setup(damage, {20, 0}, 1000, grm::NullHandle, true, false, 0);
    }
    // Left mouse button down or up. The state stays as set across frames until changed.
    void HoldFire(bool down) { game.MouseButton(SDL_BUTTON_LEFT, down); }

    // Declared before player and built first, because the constructor starts the game through it
    // and then reads the player from it.
    test::GameSession game;
    Player* player = nullptr;
};

TEST_F(PlayerTest, MovesAtFullSpeedAlongTheKeys) {
    ASSERT_NE(player, nullptr);
    struct Case {
        std::vector<SDL_Keycode> keys;
        glm::vec2 velocity;
    };
    // Speed stays 8 on the diagonals: 8 / sqrt(2) = 5.656854 on each axis.
    const Case cases[] = {
        {{SDLK_w}, {0, 8}},
        {{SDLK_a}, {-8, 0}},
        {{SDLK_w, SDLK_d}, {5.656854f, 5.656854f}},
        {{SDLK_s, SDLK_a}, {-5.656854f, -5.656854f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 start = player->GetPosition();
        for (SDL_Keycode key : c.keys) game.KeyDown(key);
        // 10 frames of 16 ms = 160 ms.
        game.Frames(10);
        EXPECT_NEAR(Velocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(Velocity().y, c.velocity.y, 1e-5f);
        // Moved by the velocity over the frames' 160 ms (the first frame's
        // step already moves).
        const glm::vec2 moved = player->GetPosition() - start;
        // The distance is velocity × ms × 0.01. For W that is 8 × 160 × 0.01 = 12.8 units up.
        EXPECT_NEAR(moved.x, c.velocity.x * 160 * 0.01f, 1e-3f);
        EXPECT_NEAR(moved.y, c.velocity.y * 160 * 0.01f, 1e-3f);
        for (SDL_Keycode key : c.keys) game.KeyUp(key);
        game.Frame();
        // One frame after release the velocity is zero, so the player does not glide.
        EXPECT_EQ(Velocity(), glm::vec2(0, 0));
    }
}

TEST_F(PlayerTest, TurnsToTheAim) {
    // Nothing aimed yet: the input's resting aim (0, 1), the model unturned.
    EXPECT_EQ(player->GetFacing(), glm::vec2(0, 1));
    // Unturned, the first column is (16, 0), the model scale of 16 with no rotation.
    EXPECT_NEAR(player->GetTransform()[0][0], 16.0f, 1e-4f);
    EXPECT_NEAR(player->GetTransform()[0][1], 0.0f, 1e-4f);
    struct Case {
        glm::vec2 offset; // of the aimed ground point from the player's corner
        glm::vec2 facing;
    };
    // (-60, -80) has length 100, so the expected facing is (-0.6, -0.8).
    const Case cases[] = {{{150, 0}, {1, 0}}, {{-60, -80}, {-0.6f, -0.8f}}, {{0, -100}, {0, -1}}};
    for (const Case& c : cases) {
        game.AimAt(player->GetPosition() + c.offset);
        game.Frame();
        EXPECT_NEAR(player->GetFacing().x, c.facing.x, 0.02f);
        EXPECT_NEAR(player->GetFacing().y, c.facing.y, 0.02f);
        // The model (looking along +y) turns to the facing.
        const glm::vec4 forward = player->GetTransform() * glm::vec4(0, 1, 0, 0) / 16.0f;
        EXPECT_NEAR(forward.x, c.facing.x, 0.02f);
        EXPECT_NEAR(forward.y, c.facing.y, 0.02f);
    }
}

// A stick barely off centre (a recorded 1e-45) counts as released: the
// player stays put with finite numbers and keeps its facing; a real
// deflection still gives full speed.
TEST_F(PlayerTest, AStickInsideTheDeadZoneIsReleased) {
    const glm::vec2 start = player->GetPosition();
    const glm::vec2 facing = player->GetFacing();
    grm::InputFrame input;
    input.move = {1e-45f, -1e-45f};
    input.aim = {1e-45f, 0.0f};
    // Calls App().Frame with a prepared InputFrame, bypassing SDL events, so the tiny denormal
    // values reach the player as they are.
    for (int i = 0; i < 10; ++i) game.App().Frame(16.0f, &input);
    EXPECT_EQ(Velocity(), glm::vec2(0.0f));
    EXPECT_EQ(player->GetPosition(), start);
    EXPECT_EQ(player->GetFacing(), facing);
    // Half deflection is well outside the dead zone.
    input.move = {0.5f, 0.0f};
    game.App().Frame(16.0f, &input);
    EXPECT_GT(Velocity().x, 0.0f);
    EXPECT_TRUE(std::isfinite(player->GetPosition().x));
}

TEST_F(PlayerTest, FiresReloadsAndPlaysTheShotSoundOncePerShot) {
    game.AimAt(player->GetPosition() + glm::vec2(150, 0));
    game.Frame();
    RangedWeapons* weapon = Weapon();
    ASSERT_NE(weapon, nullptr);

    // Baseline taken after aiming, so only the shot's sound is counted.
    int sounds = LiveSounds();
    HoldFire(true);
    game.Frame();
    EXPECT_EQ(weapon->GetMagazine(), 29);
    EXPECT_EQ(LiveSounds(), sounds + 1) << "one shot, one sound";
    EXPECT_EQ(World().GetEntitiesByName("Bullet").size(), 1u);
    sounds = LiveSounds();
    // The first shot left a cooldown. After 30 more frames (480 ms) there is no shot yet; within
    // 32 frames (512 ms) the second one is fired.
    game.Frames(30); // 480 ms: still cooling down
    EXPECT_EQ(weapon->GetMagazine(), 29);
    EXPECT_LE(LiveSounds(), sounds) << "no shot, no sound";
    game.Frames(2);
    EXPECT_EQ(weapon->GetMagazine(), 28);
    EXPECT_EQ(player->GetMagazineText(), "Ammo in mag: 28");

    // R reloads; the trigger held meanwhile fires nothing and stays silent.
    game.Tap(SDLK_r);
    EXPECT_TRUE(weapon->IsReloading());
    sounds = LiveSounds();
    // 50 frames (800 ms) with the trigger held: the reload blocks firing, so the magazine stays at
    // 28.
    game.Frames(50);
    EXPECT_EQ(weapon->GetMagazine(), 28);
    EXPECT_LE(LiveSounds(), sounds);
    HoldFire(false);
    game.Frames(20);
    EXPECT_FALSE(weapon->IsReloading());
    // The reload refills 30 − 28 = 2 rounds from the reserve: 120 − 2 = 118. It completes within
    // 70 frames of R.
    EXPECT_EQ(weapon->GetMagazine(), 30);
    EXPECT_EQ(weapon->GetReserve(), 118);
    EXPECT_EQ(player->GetMagazineText(), "Ammo in mag: 30");
    EXPECT_EQ(player->GetReserveText(), "total Ammo: 118");
}

TEST_F(PlayerTest, ShowsItsDisplayWithThreeLines) {
    grm::MenuManager& menus = game.App().GetMenus();
    EXPECT_EQ(menus.GetActiveMenu(), player->GetHudMenu());
    const grm::Menu* menu = menus.GetMenu(player->GetHudMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->windows.size(), 1u);
    const grm::MenuWindow& window = menu->windows[0];
    EXPECT_EQ(window.title, "HUD");
    // 192 = 0.1 × 1920 and 872 = 0.9 × 1080 − 100, placed against a 1920 × 1080 layout.
    EXPECT_EQ(window.position, glm::vec2(0.1f * 1920, 0.9f * 1080 - 100));
    EXPECT_EQ(window.size, glm::vec2(150, 100));
    ASSERT_EQ(window.texts.size(), 3u);
    const glm::vec2 positions[] = {{10, 20}, {10, 40}, {10, 60}};
    const char* lines[] = {"Health : 100", "Ammo in mag: 30", "total Ammo: 120"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(window.texts[i].position, positions[i]);
        // The texts are compared through pointers, so the same window shows new values without
        // being rebuilt.
        EXPECT_EQ(*window.texts[i].text, lines[i]);
    }
    // The lines follow the player: a hit shows at once.
    Shoot(30.5f);
    game.Frames(2);
    // 100 − 30.5 = 69.5, shown as 69: the fraction is dropped.
    EXPECT_EQ(*window.texts[0].text, "Health : 69");
}

TEST_F(PlayerTest, HealsUpToItsMaximum) {
    Shoot(10);
    game.Frames(2);
    // One bullet of 10 damage takes 100 to 90.
    ASSERT_EQ(player->GetHealth(), 90.0f);
    const int sounds = LiveSounds();
    DropOnPlayer<HealthPickUp>("HealthPickUp");
    game.Frame();
    // The heal is capped at 100.
    EXPECT_EQ(player->GetHealth(), 100.0f);
    EXPECT_EQ(LiveSounds(), sounds + 1) << "taken with its sound, once";
    EXPECT_TRUE(World().GetEntitiesByName("HealthPickUp").empty()) << "used up";
    DropOnPlayer<HealthPickUp>("HealthPickUp");
    game.Frame();
    EXPECT_EQ(player->GetHealth(), 100.0f);
    // A pick-up is removed even when it heals nothing.
    EXPECT_TRUE(World().GetEntitiesByName("HealthPickUp").empty()) << "used up at full health too";
}

TEST_F(PlayerTest, AHealthPickUpHealsTwentyFiveNeverAboveTheMaximum) {
    Shoot(50);
    game.Frames(2);
    ASSERT_EQ(player->GetHealth(), 50.0f);
    // From 50: +25 gives 75, then 100, then stays at 100.
    for (float expected : {75.0f, 100.0f, 100.0f}) {
        DropOnPlayer<HealthPickUp>("HealthPickUp");
        game.Frame();
        EXPECT_EQ(player->GetHealth(), expected);
    }
}

TEST_F(PlayerTest, ReloadAndFireInOneFrameReloadsWithoutAShot) {
    game.AimAt(player->GetPosition() + glm::vec2(150, 0));
    game.Frame();
    RangedWeapons* weapon = Weapon();
    ASSERT_NE(weapon, nullptr);
    ASSERT_FALSE(weapon->IsReloading());
    // Ready to fire, so any missing shot is caused by the reload and not by the cooldown.
    ASSERT_LE(weapon->GetCooldown(), 0.0f) << "the weapon is ready";
    const int sounds = LiveSounds();
    game.KeyDown(SDLK_r);
    HoldFire(true);
    game.Frame();
    EXPECT_TRUE(weapon->IsReloading());
    // A reload starts even with a full magazine, and the shot pressed in the same frame is
    // dropped.
    EXPECT_EQ(weapon->GetMagazine(), 30);
    EXPECT_TRUE(World().GetEntitiesByName("Bullet").empty());
    EXPECT_LE(LiveSounds(), sounds) << "no shot, no shot sound";
    game.KeyUp(SDLK_r);
    HoldFire(false);
    game.Frame();
}

TEST_F(PlayerTest, AmmunitionFillsTheReserveUpToItsMaximum) {
    game.AimAt(player->GetPosition() + glm::vec2(150, 0));
    HoldFire(true);
    // 30 − 17 = 13 rounds fired.
    ASSERT_TRUE(game.RunUntil([&] { return Weapon()->GetMagazine() == 17; }, 1000));
    HoldFire(false);
    game.Tap(SDLK_r);
    game.Frames(70);
    // The reload takes all 13 from the reserve: 120 − 13 = 107.
    ASSERT_EQ(Weapon()->GetReserve(), 107);
    DropOnPlayer<AmmoPickUp>("AmmoPickUp");
    game.Frame();
    // An ammo pick-up adds 12 (107 → 119). The next one is capped at the maximum of 120.
    EXPECT_EQ(Weapon()->GetReserve(), 119);
    DropOnPlayer<AmmoPickUp>("AmmoPickUp");
    game.Frame();
    EXPECT_EQ(Weapon()->GetReserve(), 120);
    EXPECT_TRUE(World().GetEntitiesByName("AmmoPickUp").empty());
}

TEST_F(PlayerTest, WeaponPickUpsHandOverTheirWeapon) {
    struct Case {
        std::function<void()> drop;
        const char* name;
        RangedWeaponStats stats;
        float modelAngle;
    };
    const Case cases[] = {
        {[this] { DropOnPlayer<ArPickUp>("ArPickUp"); }, "ArPickUp", AssaultRifleStats, QuarterTurn},
        {[this] { DropOnPlayer<PistolPickUp>("PistolPickUp"); }, "PistolPickUp", PistolStats, QuarterTurn},
        {[this] { DropOnPlayer<RiflePickUp>("RiflePickUp"); }, "RiflePickUp", RifleStats, QuarterTurn},
        {[this] { DropOnPlayer<ShotgunPickUp>("ShotgunPickUp"); }, "ShotgunPickUp", ShotgunStats, QuarterTurn},
        {[this] { DropOnPlayer<SniperPickUp>("SniperPickUp"); }, "SniperPickUp", SniperStats, 0.0f},
        {[this] { DropOnPlayer<RpgPickUp>("RpgPickUp"); }, "RpgPickUp", RpgStats, 0.0f},
    };
    for (const Case& c : cases) {
        // Taken in the middle of a reload: the old weapon and its reload go.
        game.Tap(SDLK_r);
        const grm::Handle old = player->GetWeapon();
        c.drop();
        game.Frame();
        RangedWeapons* weapon = Weapon();
        ASSERT_NE(weapon, nullptr) << c.name;
        EXPECT_NE(weapon->GetHandle(), old);
        EXPECT_TRUE(World().GetEntitiesByName(c.name).empty());
        // Exactly one weapon entity after each swap, so the old one is removed and not left lying.
        EXPECT_EQ(World().GetEntitiesByName("RangedWeapons").size(), 1u) << c.name;
        EXPECT_FALSE(weapon->IsReloading());
        EXPECT_EQ(weapon->GetRange(), c.stats.range);
        EXPECT_EQ(weapon->GetFireInterval(), c.stats.fireInterval);
        EXPECT_EQ(weapon->GetReserve(), c.stats.reserve);
        EXPECT_EQ(weapon->GetMaxReserve(), c.stats.reserve);
        EXPECT_EQ(weapon->GetMagazine(), c.stats.magazineSize);
        EXPECT_EQ(weapon->GetReloadTime(), c.stats.reloadTime);
        EXPECT_EQ(weapon->GetBulletSpeed(), c.stats.bulletSpeed);
        EXPECT_EQ(weapon->GetBulletDamage(), c.stats.bulletDamage);
        EXPECT_EQ(weapon->GetBulletLifetime(), c.stats.bulletLifetime);
        EXPECT_EQ(weapon->GetKind(), c.stats.kind);
        EXPECT_EQ(weapon->GetExplosionRadius(), c.stats.explosionRadius);
        EXPECT_EQ(weapon->GetModelAngle(), c.modelAngle);
        EXPECT_EQ(weapon->GetModelScale(), 32.0f);
        EXPECT_EQ(weapon->GetType(), 2);
        EXPECT_NE(weapon->GetModel(), nullptr);
        // At the player's side: offset (8, 8) plus 16 along its facing (0, 1).
        EXPECT_EQ(weapon->GetPosition(), player->GetPosition() + glm::vec2(8, 8 + 16));
        // Two frames between cases let the swap settle before the next reload is tapped.
        game.Frames(2);
    }
}

TEST_F(PlayerTest, CarriesALightInDarkLevels) {
    game.Frame();
    // The level starts with no spot lights. Turning the player's light on adds two spot lights.
    EXPECT_EQ(grm::GetRenderCommandList().spotLightCount, 0u);
    player->SetLight(true);
    game.Frame();
    EXPECT_EQ(grm::GetRenderCommandList().spotLightCount, 2u) << "the player's and its weapon's";
}

TEST_F(PlayerTest, DeathEndsTheGame) {
    // Kept before death because the player and its display are removed with it.
    const grm::Handle hud = player->GetHudMenu();
    // 100 damage from full health kills within one frame.
    Shoot(100);
    game.Frame();
    EXPECT_EQ(game.CurrentState(), EndScreenState::Name);
    EXPECT_EQ(game.GetPlayer(), nullptr);
    auto* end = dynamic_cast<EndScreenState*>(game.App().GetGameStates().GetState(EndScreenState::Name));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), end->GetMenu());
    test::LogCapture log;
    EXPECT_EQ(game.App().GetMenus().GetMenu(hud), nullptr) << "the display is gone";
}

} // namespace
