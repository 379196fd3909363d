// Melee weapons: reach, cone, walls and the wait between attacks.
#include "EntityWorld.h"

#include "weapons/Melee.h"

namespace {

using test::Dummy;

class MeleeTest : public test::EntityWorld {
protected:
    // The enemies' axe (range 50, damage 10, cone 0.8) held by a character
    // at (300, 300) facing +x; the axe stands at (324, 308).
    Melee& Axe(glm::vec2 facing = {1, 0}) {
        Dummy& holder = AddCharacter({300, 300});
        holder.Face(facing);
        const grm::Handle handle =
            world.CreateEntity<Melee>({{300, 300}, {0, 0}, "Melee", false, EntityType_Bullet}, grm::SpawnRule_Always);
        auto& axe = static_cast<Melee&>(*world.GetEntity(handle));
        axe.SetMeleeStats(50, 10, 0.8f);
        axe.SetHold(HeldModelScale, glm::vec2(HeldOffset), QuarterTurn, HeldDistance);
        holder.EquipWeapon(handle);
        return axe;
    }
};

TEST_F(MeleeTest, AHitNeedsReachConeAndAClearLine) {
    struct Case {
        const char* what;
        glm::vec2 offset; // of the target from the axe
        bool wall;        // a wall across the line from the holder's centre
        float health;
    };
    const Case cases[] = {
        {"40 ahead", {40, 0}, false, 90},
        {"60 ahead: out of reach", {60, 0}, false, 100},
        {"inside the cone", {35, 20}, false, 90},
        {"outside the cone", {30, 30}, false, 100},
        {"beside", {0, 40}, false, 100},
        {"40 ahead behind a wall", {40, 0}, true, 100},
    };
    for (const Case& c : cases) {
        Melee& axe = Axe();
        ASSERT_EQ(axe.GetPosition(), glm::vec2(324, 308));
        Dummy& target = AddCharacter(axe.GetPosition() + c.offset);
        if (c.wall) AddWall({340, 296}, {8, 40});
        EXPECT_TRUE(axe.AttackTarget(target));
        EXPECT_EQ(target.GetHealth(), c.health) << c.what;
        EXPECT_EQ(axe.GetCooldown(), 500.0f) << "the wait starts hit or miss: " << c.what;
        // Clear the world for the next case.
        for (grm::Handle handle : world.GetEntitiesByName("Dummy")) world.DeleteEntity(handle);
        for (grm::Handle handle : world.GetEntitiesByName("Wall")) world.DeleteEntity(handle);
        Step(2);
    }
}

TEST_F(MeleeTest, AttacksComeEveryHalfSecond) {
    Melee& axe = Axe();
    Dummy& target = AddCharacter(axe.GetPosition() + glm::vec2(40, 0));
    EXPECT_TRUE(axe.AttackTarget(target));
    EXPECT_TRUE(axe.AttackTarget(target)) << "waiting still answers true";
    EXPECT_EQ(target.GetHealth(), 90.0f);
    Run(480.0f);
    axe.AttackTarget(target);
    EXPECT_EQ(target.GetHealth(), 90.0f);
    Step();
    axe.AttackTarget(target);
    EXPECT_EQ(target.GetHealth(), 80.0f);
}

TEST_F(MeleeTest, TheSweepReachesAllAroundTheAxe) {
    // Facing left, the axe stands at (292, 308); a character left of it and
    // below is in the cone, one on the right is not.
    Melee& axe = Axe({-1, 0});
    ASSERT_EQ(axe.GetPosition(), glm::vec2(292, 308));
    Dummy& left = AddCharacter({258, 296});
    Dummy& right = AddCharacter({330, 308});
    EXPECT_TRUE(axe.Attack());
    EXPECT_EQ(left.GetHealth(), 90.0f);
    EXPECT_EQ(right.GetHealth(), 100.0f);
    EXPECT_FALSE(axe.Attack()) << "cooling down";
}

} // namespace
