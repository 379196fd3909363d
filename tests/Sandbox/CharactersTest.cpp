// Characters: health limits and death, equipping weapons, the light.
#include "EntityWorld.h"

namespace {

using test::Dummy;

class CharactersTest : public test::EntityWorld {};

// Each case changes a fresh character that starts at 100 health. Gains stop at 100, so {-30, +50}
// ends at 100. Health may drop below 0, and reaching 0 counts one death. After death, later
// changes leave health as it is: {-150, -20, +50} stays at -50.
TEST_F(CharactersTest, HealthStaysAtMostItsMaximumAndZeroKillsOnce) {
    struct Case {
        std::vector<float> changes;
        float health;
        int deaths;
    };
    const Case cases[] = {
        {{-30}, 70, 0},
        {{-30, +50}, 100, 0},
        {{+25}, 100, 0},
        {{-90, +25}, 35, 0},
        {{-100}, 0, 1},
        {{-150, -20, +50}, -50, 1}, // the dead stay dead
    };
    for (const Case& c : cases) {
        Dummy& character = AddCharacter({100, 100});
        int deaths = 0;
        character.deaths = &deaths;
        for (float change : c.changes) character.ChangeHealth(change);
        EXPECT_EQ(character.GetHealth(), c.health);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(character.IsDead(), c.deaths > 0);
        // The step removes dead characters; a living one is deleted by hand and a second step
        // runs, so each case starts with no Dummy left.
        Step();
        EXPECT_EQ(world.GetEntitiesByName("Dummy").size(), c.deaths ? 0u : 1u) << "the dead are deleted";
        if (!c.deaths) world.DeleteEntity(character.GetHandle());
        Step();
    }
}

// Arm replaces the character's weapon. The new weapon takes on the light the character had
// switched on for the old one, and the old weapon is gone after the next step.
TEST_F(CharactersTest, EquippingAWeaponReplacesTheOldOneAndSharesTheLight) {
    Dummy& character = AddCharacter({100, 100});
    RangedWeapons& first = Arm(character, PistolStats);
    EXPECT_FALSE(first.HasLight());
    character.SetLight(true);
    EXPECT_TRUE(first.HasLight());

    RangedWeapons& second = Arm(character, ShotgunStats);
    EXPECT_EQ(character.GetWeapon(), second.GetHandle());
    EXPECT_EQ(second.GetOwner(), character.GetHandle());
    EXPECT_TRUE(second.HasLight()) << "the new weapon carries the character's light";
    Step();
    EXPECT_EQ(world.GetEntitiesByName("RangedWeapons").size(), 1u) << "the old weapon is deleted";
}

} // namespace
