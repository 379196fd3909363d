// Bullets: what they hit and how often, piercing, and explosions all around
// the blast with walls as shields.
#include "EntityWorld.h"

#include "weapons/Bullet.h"

namespace {

using test::Dummy;

class BulletTest : public test::EntityWorld {
protected:
    // A bullet with its lower-left corner at position (SpawnRule_Always, so
    // a test may place it against a wall or a character).
    Bullet& AddBullet(glm::vec2 position, float damage, glm::vec2 velocity, bool piercing = false, bool explosive = false,
                      float radius = 0.0f, grm::Handle owner = grm::NullHandle, float lifetime = 100000.0f) {
        const grm::Handle handle = world.CreateEntity<Bullet>(
            {position, {RangedWeapons::BulletSize, RangedWeapons::BulletSize}, "Bullet", false, EntityType_Bullet},
            grm::SpawnRule_Always);
        auto& bullet = static_cast<Bullet&>(*world.GetEntity(handle));
        bullet.Setup(damage, velocity, lifetime, owner, !piercing, explosive, radius);
        return bullet;
    }
};

TEST_F(BulletTest, ExplosionsHurtAllAroundTheBlastUnlessAWallIsBetween) {
    // The blast: an rpg bullet at (400, 400) resting against a wall on its right.
    const glm::vec2 blast{400, 400};
    AddWall({406, 396}, {16, 16});
    AddWall(blast + glm::vec2(-8, -40), {32, 16}); // between the blast and "below"
    AddWall(blast + glm::vec2(-80, 60), {16, 48}); // behind "up-left", within the radius
    struct Case {
        const char* where;
        glm::vec2 offset; // of the character's corner from the blast
        float damage;
    };
    const Case cases[] = {
        {"left, 40 away", {-40, 0}, 168.0f},
        {"down-left, filed in four cells", {-43, -45}, (1 - (43 * 43 + 45 * 45) / 10000.0f) * 200},
        {"above, 50 away", {0, 50}, 150.0f},
        {"below, behind a wall", {0, -70}, 0.0f},
        {"beyond the radius", {-110, 0}, 0.0f},
        {"up-left, a wall behind it", {-50, 60}, (1 - 6100.0f / 10000) * 200},
    };
    std::vector<Dummy*> characters;
    for (const Case& c : cases) {
        characters.push_back(&AddCharacter(blast + c.offset));
        characters.back()->SetHealth(1000); // survives, so each hit shows
    }
    AddBullet(blast, RpgStats.bulletDamage, {0, 0}, false, true, RpgStats.explosionRadius);

    Step();
    EXPECT_TRUE(Bullets().empty());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(characters[i]->GetHealth(), 1000 - cases[i].damage, 1e-3f) << cases[i].where;
}

TEST_F(BulletTest, APiercingBulletHurtsEachCharacterOnceAndStopsAtAWall) {
    Dummy& first = AddCharacter({200, 200});
    Dummy& second = AddCharacter({260, 200});
    AddWall({340, 180}, {16, 48});
    AddBullet({150, 204}, 30.0f, {SniperStats.bulletSpeed, 0}, true);
    Run(1000.0f);
    EXPECT_EQ(first.GetHealth(), 70.0f);
    EXPECT_EQ(second.GetHealth(), 70.0f);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BulletTest, ABulletHitsOneCharacterOnly) {
    // Two characters stacked so that the bullet reaches both in one step.
    Dummy& lower = AddCharacter({200, 200});
    Dummy& upper = AddCharacter({200, 217});
    AddBullet({150, 212}, 30.0f, {20, 0});
    Run(1000.0f);
    EXPECT_EQ(lower.GetHealth() + upper.GetHealth(), 170.0f);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BulletTest, ABulletSparesItsShooterAndPassesBulletsAndWhatDoesNotBlock) {
    Dummy& shooter = AddCharacter({200, 200});
    world.CreateEntity<grm::Entity>({{260, 200}, {16, 16}, "PickUp", false, EntityType_PickUp}, grm::SpawnRule_Always);
    Bullet& resting = AddBullet({320, 204}, 30.0f, {0, 0});
    Bullet& flying = AddBullet({150, 204}, 30.0f, {20, 0}, false, false, 0.0f, shooter.GetHandle());
    Run(1000.0f);
    EXPECT_EQ(shooter.GetHealth(), 100.0f);
    EXPECT_EQ(Bullets().size(), 2u);
    EXPECT_GT(flying.GetPosition().x, resting.GetPosition().x + 8) << "flew on past the pick-up and the other bullet";
}

TEST_F(BulletTest, AnExplosiveBulletExplodesOnlyWhenAHitEndsIt) {
    Dummy& near = AddCharacter({230, 300});
    AddBullet({200, 300}, 200.0f, {0, 0}, false, true, 100.0f, grm::NullHandle, 100.0f);
    Run(500.0f);
    EXPECT_TRUE(Bullets().empty()) << "its lifetime ran out";
    EXPECT_EQ(near.GetHealth(), 100.0f);
}

TEST_F(BulletTest, ACharacterDiesOnceHoweverOftenItIsHitInAStep) {
    Dummy& target = AddCharacter({300, 300});
    int deaths = 0;
    target.deaths = &deaths;
    Arm(target, PistolStats);
    // Three bullets reach it in the same step.
    AddBullet({290, 300}, 60.0f, {20, 0});
    AddBullet({290, 306}, 60.0f, {20, 0});
    AddBullet({290, 312}, 60.0f, {20, 0});
    Step();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(world.GetEntitiesByName("Dummy").empty());
    EXPECT_TRUE(world.GetEntitiesByName("RangedWeapons").empty());
}

} // namespace
