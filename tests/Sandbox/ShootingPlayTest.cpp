// Shooting as the player does it, headless through the real frame loop at
// 16 ms a frame: every pull of the trigger that spends a cartridge puts a
// bullet in the air, whatever the direction.
#include "EntityWorld.h"
#include "PlayFixtures.h"
#include "support/GameSession.h"

#include "Core/Services.h"
#include "World/World.h"
#include "characters/Player.h"
#include "weapons/Bullet.h"
#include "weapons/RangedWeapons.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

RangedWeapons& HeldWeapon(const Player& player) {
    return *dynamic_cast<RangedWeapons*>(grm::GetWorld()->GetEntity(player.GetWeapon()));
}

std::set<std::pair<uint32_t, uint32_t>> BulletHandles() {
    std::set<std::pair<uint32_t, uint32_t>> handles;
    for (grm::Handle handle : grm::GetWorld()->GetEntitiesByName("Bullet")) handles.insert({handle.index, handle.uid});
    return handles;
}

TEST(Shooting, EveryCartridgeSpentOnOpenFloorPutsABulletInTheAirInEveryDirection) {
    test::GameSession game(test::LevelFixture("arena"));
    game.StartGame();
    Player& player = *game.GetPlayer();
    // A staff that never runs dry and is ready again after one frame.
    RangedWeaponStats stats = PistolStats;
    stats.magazineSize = stats.reserve = 10000;
    stats.fireInterval = 1.0f;
    HeldWeapon(player).Configure(stats);
    const glm::vec2 centre = player.GetPosition() + player.GetSize() * 0.5f;

    // One shot every 2 degrees, the diagonals among them, and a few just off
    // each diagonal where the bullet used to start touching the mage.
    std::vector<float> degrees;
    for (int d = 0; d < 360; d += 2) degrees.push_back(float(d));
    for (float diagonal : {45.0f, 135.0f, 225.0f, 315.0f})
        for (float off : {-3.3f, -1.7f, 0.9f, 2.5f}) degrees.push_back(diagonal + off);

    int lost = 0;
    for (float angle : degrees) {
        const float radians = angle * 3.14159265f / 180.0f;
        game.AimAt(centre + 120.0f * glm::vec2(std::cos(radians), std::sin(radians)));
        game.Frame(); // the mage turns to the aim
        const int magazine = HeldWeapon(player).GetMagazine();
        const auto before = BulletHandles();
        game.MouseButton(SDL_BUTTON_LEFT, true);
        game.Frame();
        game.MouseButton(SDL_BUTTON_LEFT, false);
        const auto after = BulletHandles();
        const bool newBullet = std::any_of(after.begin(), after.end(), [&](auto h) { return !before.contains(h); });
        const int spent = magazine - HeldWeapon(player).GetMagazine();
        EXPECT_EQ(spent, 1) << "at " << angle << " degrees the trigger did not fire";
        if (spent == 1 && !newBullet) {
            ++lost;
            ADD_FAILURE() << "at " << angle << " degrees a cartridge was spent and no bullet appeared";
        }
        game.Frame();
    }
    EXPECT_EQ(lost, 0);
}

TEST(Shooting, ABlastAgainstAOneCellWallSparesTheCharacterBehindIt) {
    test::GameSession game(test::LevelFixture("arena"));
    game.StartGame();
    grm::World& world = *grm::GetWorld();
    // A one-cell wall at x 160..176; a spell-book bullet resting against it
    // with its corner at (152.5, 100) explodes in the next step.
    world.CreateEntity<grm::Entity>({{160, 96}, {16, 16}, "Wall", true, EntityType_Wall}, grm::SpawnRule_Always);
    struct Case {
        const char* where;
        glm::vec2 corner;
        float damage;
    };
    const Case cases[] = {
        {"behind the wall", {180, 100}, 0.0f},
        {"on the open side, as far away", {125, 100}, (1.0f - 27.5f * 27.5f / 10000.0f) * RpgStats.bulletDamage},
    };
    std::vector<test::Dummy*> characters;
    for (const Case& c : cases) {
        const grm::Handle handle =
            world.CreateEntity<test::Dummy>({c.corner, {16, 16}, "Dummy", true, EntityType_Enemy}, grm::SpawnRule_Always);
        characters.push_back(static_cast<test::Dummy*>(world.GetEntity(handle)));
        characters.back()->SetHealth(1000); // survives, so the hit shows
    }
    const grm::Handle blast = world.CreateEntity<Bullet>(
        {{152.5f, 100.0f}, {RangedWeapons::BulletSize, RangedWeapons::BulletSize}, "Bullet", false, EntityType_Bullet},
        grm::SpawnRule_Always);
    static_cast<Bullet*>(world.GetEntity(blast))
        ->Setup(RpgStats.bulletDamage, {0, 0}, RpgStats.bulletLifetime, grm::NullHandle, true, true, RpgStats.explosionRadius);

    ASSERT_TRUE(game.RunUntil([] { return grm::GetWorld()->GetEntitiesByName("Bullet").empty(); }, 3));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(characters[i]->GetHealth(), 1000.0f - cases[i].damage, 1e-2f) << cases[i].where;
}

} // namespace
