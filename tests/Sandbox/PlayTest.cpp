// The game played headless through the real frame loop at 16 ms a frame,
// with keyboard and mouse input as SDL events, on small levels written from
// the maps in tests/fixtures/levels/.
#include "PlayFixtures.h"
#include "Core/Services.h"
#include "support/GameSession.h"

#include "Core/Services.h"

#include "Core/Menus.h"
#include "characters/Player.h"
#include "weapons/RangedWeapons.h"
#include "world/GameWorld.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Looks the player's weapon handle up in whichever world is current and downcasts it; a handle
// that isn't a RangedWeapons gives null, and the tests dereference the result directly.
RangedWeapons* HeldWeapon(const Player& player) {
    return dynamic_cast<RangedWeapons*>(grm::GetWorld()->GetEntity(player.GetWeapon()));
}

// Asks grm::GetWorld() on each call, so after a level change the count is taken in the new world,
// not the one current when the test began.
size_t Count(const char* name) { return grm::GetWorld()->GetEntitiesByName(name).size(); }

TEST(Play, WalkingIntoEachPickUpHandsOverItsWeapon) {
    test::GameSession game(test::LevelFixture("pickups"));
    game.StartGame();
    // The player's row: P..a...p...r...s...n...b, walked from left to right.
    struct Expected {
        const char* pickUp;
        RangedWeaponStats stats;
    };
    const Expected row[] = {{"ArPickUp", AssaultRifleStats}, {"PistolPickUp", PistolStats},
                            {"RiflePickUp", RifleStats},     {"ShotgunPickUp", ShotgunStats},
                            {"SniperPickUp", SniperStats},   {"RpgPickUp", RpgStats}};
    // D stays held for the whole row, so each pick-up is reached in turn without stopping between
    // them.
    game.KeyDown(SDLK_d);
    for (const Expected& expected : row) {
        SCOPED_TRACE(expected.pickUp);
        ASSERT_EQ(Count(expected.pickUp), 1u);
        // The handle before the touch; a different handle afterwards is the only sign used that
        // the pick-up was taken, and it must come within 200 frames.
        const grm::Handle before = game.GetPlayer()->GetWeapon();
        ASSERT_TRUE(game.RunUntil([&] { return game.GetPlayer()->GetWeapon() != before; }, 200));
        EXPECT_EQ(Count(expected.pickUp), 0u) << "taken, the pick-up is gone";
        RangedWeapons& weapon = *HeldWeapon(*game.GetPlayer());
        EXPECT_EQ(weapon.GetType(), 2);
        EXPECT_EQ(weapon.GetMagazine(), expected.stats.magazineSize);
        EXPECT_EQ(weapon.GetReserve(), expected.stats.reserve);
        EXPECT_EQ(weapon.GetMaxReserve(), expected.stats.reserve);
        EXPECT_EQ(weapon.GetFireInterval(), expected.stats.fireInterval);
        EXPECT_EQ(weapon.GetReloadTime(), expected.stats.reloadTime);
        EXPECT_EQ(weapon.GetBulletSpeed(), expected.stats.bulletSpeed);
        EXPECT_EQ(weapon.GetBulletDamage(), expected.stats.bulletDamage);
        EXPECT_EQ(weapon.GetBulletLifetime(), expected.stats.bulletLifetime);
        EXPECT_EQ(weapon.GetKind(), expected.stats.kind);
        EXPECT_EQ(weapon.GetExplosionRadius(), expected.stats.explosionRadius);
        // One RangedWeapons after each of the six pick-ups means the previous weapon entity is
        // removed when a new one is handed over.
        EXPECT_EQ(Count("RangedWeapons"), 1u) << "one pick-up, one weapon: the old one is deleted";
    }
    game.KeyUp(SDLK_d);
}

TEST(Play, ABulletFiredIntoAWallEndsThere) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    const Player& player = *game.GetPlayer();
    const size_t walls = Count("Wall");
    // Aim at the wall left of the player and fire one shot.
    game.AimAt({8.0f, player.GetPosition().y});
    game.MouseButton(SDL_BUTTON_LEFT, true);
    game.Frame();
    game.MouseButton(SDL_BUTTON_LEFT, false);
    // Up to 5 frames for the shot to appear. The press lasted one frame, so exactly one bullet is
    // expected.
    ASSERT_TRUE(game.RunUntil([] { return Count("Bullet") == 1; }, 5)) << "one shot fired";
    EXPECT_LT(player.GetFacing().x, -0.99f) << "the player turned to the aim";
    // Assumes the starting magazine of 30, with one round spent.
    EXPECT_EQ(HeldWeapon(player)->GetMagazine(), 29);
    // 48 units to the wall at 3.2 units a frame; the bullet would live 10 s.
    EXPECT_TRUE(game.RunUntil([] { return Count("Bullet") == 0; }, 30)) << "the wall destroyed the bullet";
    // The wall count is unchanged, so the bullet ended without taking a wall with it.
    EXPECT_EQ(Count("Wall"), walls);
}

TEST(Play, ObjectivesLeadFromLevelToLevelAndTheLastToTheEndScreen) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    // Fire a shot in the first level, so its staff is no longer full.
    game.MouseButton(SDL_BUTTON_LEFT, true);
    game.Frame();
    game.MouseButton(SDL_BUTTON_LEFT, false);
    game.Frame();
    ASSERT_EQ(HeldWeapon(*game.GetPlayer())->GetMagazine(), 29);

    for (const char* next : {"Level_1", "Level_2"}) {
        SCOPED_TRACE(next);
        // Re-read in each pass because every new level replaces the world; a reference kept from
        // the first pass would point at the old one.
        const grm::World& world = *grm::GetWorld();
        // Takes the first entity named Objective; front() needs each level to hold at least one.
        const float objectiveX = world.GetEntity(world.GetEntitiesByName("Objective").front())->GetPosition().x;
        // Walk right into the objective. The objective learns of the touch
        // from its own probe, in the step of the first overlap or the next;
        // it only requests the level, which replaces this one at the start
        // of the following frame.
        int frame = 0;
        // -1 means no overlap has been seen yet. Only the first frame of overlap is kept.
        int firstOverlap = -1;
        game.KeyDown(SDLK_d);
        ASSERT_TRUE(game.RunUntil(
            [&] {
                ++frame;
                // The level change is checked before the overlap, so the frame that shows the new
                // level is not counted as an overlap in the new layout.
                if (game.App().GetCurrentLevelName() == next) return true;
                const Player& walking = *game.GetPlayer();
                // Overlap begins when the player's right edge, position x plus width, passes the
                // objective's x.
                if (firstOverlap < 0 && walking.GetPosition().x + walking.GetSize().x > objectiveX) firstOverlap = frame;
                return false;
            },
            100));
        game.KeyUp(SDLK_d);
        // If the first overlap is at frame 4, the new level must appear at frame 5 or 6, one or
        // two frames later, never in the same frame.
        ASSERT_GT(firstOverlap, 0);
        EXPECT_GE(frame - firstOverlap, 1) << "the old level runs to the end of the frame of the touch";
        EXPECT_LE(frame - firstOverlap, 2);
        // The new level with a new player: nothing is carried over.
        const Player& player = *game.GetPlayer();
        EXPECT_EQ(player.GetHealth(), 100.0f);
        EXPECT_EQ(HeldWeapon(player)->GetMagazine(), 30) << "nothing is carried over";
        EXPECT_EQ(game.CurrentState(), "GameLoopState");
        // The new player's display menu is the active one, so the menus follow the new level
        // rather than keeping the old player's.
        EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), player.GetHudMenu());
        // One settled frame in the new level before walking on.
        game.Frame();
    }
    // The last level's objective has no next level; walking into it must reach the end screen
    // within 100 frames.
    game.KeyDown(SDLK_d);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentState() == "EndScreenState"; }, 100));
    game.KeyUp(SDLK_d);
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.GetPlayer(), nullptr);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().End().GetMenu());
}

TEST(Play, TheExplosionOfTheSpellBookKillsAPlayerNearTheWallAndEndsTheGame) {
    test::GameSession game(test::LevelFixture("death"));
    game.StartGame();
    game.KeyDown(SDLK_d);
    // Walks right until the RPG pick-up is gone, meaning the player took it.
    ASSERT_TRUE(game.RunUntil([&] { return Count("RpgPickUp") == 0; }, 60));
    game.KeyUp(SDLK_d);
    game.Frame();
    const glm::vec2 at = game.GetPlayer()->GetPosition();
    // Aims left at x = 0, 8 units below the player's row. The trigger stays held until the end
    // screen appears, within 200 frames.
    game.AimAt({0.0f, at.y + 8.0f});
    game.MouseButton(SDL_BUTTON_LEFT, true);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentState() == "EndScreenState"; }, 200));
    game.MouseButton(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(game.GetPlayer(), nullptr);
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().End().GetMenu());
    // The end screen switches the music back from battle to menu.
    EXPECT_TRUE(game.GetGame().States().IsMenuMusicPlaying());
    EXPECT_FALSE(game.GetGame().States().IsBattleMusicPlaying());
}

// Position and velocity-driven state of every entity, by handle.
std::map<std::pair<uint32_t, uint32_t>, std::pair<std::string, glm::vec2>> Snapshot() {
    // Keyed by handle index and uid, so an entity removed and replaced in a reused slot shows up
    // as a difference.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<std::string, glm::vec2>> entities;
    grm::World& world = *grm::GetWorld();
    for (grm::Handle handle : world.GetAllEntities()) {
        const grm::Entity& entity = *world.GetEntity(handle);
        entities[{handle.index, handle.uid}] = {entity.GetName(), entity.GetPosition()};
    }
    return entities;
}

TEST(Play, PauseFreezesTheWorldAndResumeCarriesOn) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    // Walk and fire, then pause in mid-stride with a bullet in flight.
    game.KeyDown(SDLK_w);
    game.AimAt({8.0f, game.GetPlayer()->GetPosition().y + 8.0f});
    game.MouseButton(SDL_BUTTON_LEFT, true);
    game.Frames(3);
    game.MouseButton(SDL_BUTTON_LEFT, false);
    game.Tap(SDLK_SPACE);
    ASSERT_EQ(game.CurrentState(), "PausedState");
    // The world pointer is kept to prove pausing neither rebuilds nor swaps the world.
    const grm::World* world = grm::GetWorld();
    const auto paused = Snapshot();
    ASSERT_EQ(Count("Bullet"), 1u);
    const int magazine = HeldWeapon(*game.GetPlayer())->GetMagazine();
    // 60 frames, about 960 ms at 16 ms a frame, is long enough for a moving player or bullet to
    // show in the snapshot.
    game.Frames(60);
    EXPECT_EQ(grm::GetWorld(), world);
    EXPECT_EQ(Snapshot(), paused) << "nothing moves, spawns or disappears while paused";
    EXPECT_EQ(HeldWeapon(*game.GetPlayer())->GetMagazine(), magazine);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().Paused().GetMenu());
    EXPECT_TRUE(game.GetGame().States().IsBattleMusicPlaying());

    // The click's result is not asserted; the state check on the next line catches a missed
    // button.
    game.ClickButton("Unpause Game");
    EXPECT_EQ(game.CurrentState(), "GameLoopState");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetPlayer()->GetHudMenu()) << "the display is back";
    const float y = game.GetPlayer()->GetPosition().y;
    game.Frames(5);
    // W was never released, so on resume the held key moves the player up again with no new
    // key-down event.
    EXPECT_GT(game.GetPlayer()->GetPosition().y, y) << "W is still held: the walk resumes";
    game.KeyUp(SDLK_w);
}

} // namespace
