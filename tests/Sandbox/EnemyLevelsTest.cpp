// Enemies on the shipped levels, through the whole game running headless at a
// fixed 16 ms frame with a fixed seed: what wakes, fights and dies.
#include "ai/StateMachine.h"
#include "characters/Player.h"
#include "enemies/EnemyManager.h"
#include "enemies/Enemies.h"
#include "world/GameWorld.h"

#include "Core/Random.h"
#include "World/World.h"
#include "support/GameSession.h"
#include "support/TestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeed = 20261213u;

// What a test saw of a level's enemies, frame by frame.
struct EnemyTally {
    std::map<uint32_t, std::string> seen; // UID -> spawn name
    std::set<uint32_t> woke, fought, gone;
    int mostReinforcements = 0;
    // Distances of barbarians circling the player (RangedAttackState).
    std::vector<float> orbits;

    void Observe(const GameWorld& world) {
        const EnemyManager* manager = world.GetEnemyManager();
        if (!manager) return;
        std::set<uint32_t> present;
        for (grm::Handle handle : manager->GetEnemies()) {
            const auto* enemy = dynamic_cast<const Enemies*>(world.FindEntity(handle));
            if (!enemy) continue;
            present.insert(handle.uid);
            seen.emplace(handle.uid, enemy->GetName());
            if (enemy->DistanceSqToTarget() <= enemy->GetActiveRange() * enemy->GetActiveRange()) woke.insert(handle.uid);
            const std::string& state = enemy->GetStateMachine() ? enemy->GetStateMachine()->GetStateName() : "";
            if (state == "ChaseState" || state == "AttackState" || state == "RangedAttackState") fought.insert(handle.uid);
            if (state == "RangedAttackState") orbits.push_back(std::sqrt(enemy->DistanceSqToTarget()));
        }
        for (const auto& [uid, name] : seen)
            if (!present.contains(uid)) gone.insert(uid);
        mostReinforcements = std::max(mostReinforcements, manager->GetReinforcementCount());
    }
    std::string Summary() const {
        return std::to_string(seen.size()) + " seen, " + std::to_string(woke.size()) + " woke, " +
               std::to_string(fought.size()) + " fought, " + std::to_string(gone.size()) + " died";
    }
};

class EnemyLevels : public ::testing::Test {
protected:
    void SetUp() override {
        grm::SetRunSeed(kSeed);
        game.StartGame();
    }
    void TearDown() override { grm::ClearRunSeed(); }

    void Enter(const std::string& level) {
        if (level != GameWorld::FirstLevel) {
            game.App().SetWorld<GameWorld>(level);
            ASSERT_TRUE(game.RunUntil([this] { return game.GetPlayer() != nullptr; }, 10));
        }
        ASSERT_NE(game.GetGameWorld(), nullptr);
        ASSERT_NE(game.GetGameWorld()->GetEnemyManager(), nullptr);
    }
    // After the player died: through the end and home screens into a new game.
    void Replay() {
        for (int i = 0; i < 4 && game.CurrentState() != "GameLoopState"; ++i) game.Tap(SDLK_SPACE);
        ASSERT_TRUE(game.RunUntil([this] { return game.GetPlayer() != nullptr; }, 10));
    }
    const EnemyManager& Manager() const { return *game.GetGameWorld()->GetEnemyManager(); }
    const Enemies* Find(grm::Handle handle) const {
        return dynamic_cast<const Enemies*>(game.GetGameWorld()->FindEntity(handle));
    }
    std::string StateOf(const Enemies& enemy) const { return enemy.GetStateMachine()->GetStateName(); }

    // One frame while the level lasts, observing its enemies; false once the
    // level or its player is gone.
    bool Step(EnemyTally& tally) {
        GameWorld* world = game.GetGameWorld();
        if (!world || !game.GetPlayer()) return false;
        if (fighting) AimAtNearestSeen();
        if (!game.Frame() || game.GetGameWorld() != world || !game.GetPlayer()) return false;
        tally.Observe(*world);
        return true;
    }
    int Watch(EnemyTally& tally, int frames) {
        int run = 0;
        while (run < frames && Step(tally)) ++run;
        return run;
    }

    // Holds the movement keys that lead toward the point (world units).
    void WalkToward(glm::vec2 point) {
        const glm::vec2 to = point - game.GetPlayer()->GetPosition();
        Hold(SDLK_d, to.x > 8.0f);
        Hold(SDLK_a, to.x < -8.0f);
        Hold(SDLK_w, to.y > 8.0f);
        Hold(SDLK_s, to.y < -8.0f);
    }
    void StandStill() {
        for (SDL_Keycode key : {SDLK_w, SDLK_a, SDLK_s, SDLK_d}) Hold(key, false);
    }
    void Hold(SDL_Keycode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        down ? game.KeyDown(key) : game.KeyUp(key);
    }
    // Aims at the nearest enemy that sees the player and holds fire while there is one.
    void AimAtNearestSeen() {
        const Enemies* nearest = nullptr;
        float best = 1e30f;
        for (grm::Handle handle : Manager().GetEnemies()) {
            const Enemies* enemy = Find(handle);
            if (!enemy || !enemy->CanSeeTarget() || enemy->DistanceSqToTarget() >= best) continue;
            best = enemy->DistanceSqToTarget();
            nearest = enemy;
        }
        const bool fire = nearest != nullptr;
        if (nearest) game.AimAt(nearest->GetPosition() + nearest->GetSize() * 0.5f);
        if (fire != firing) game.MouseButton(SDL_BUTTON_LEFT, fire);
        firing = fire;
    }
    // The enemies the manager holds that `known` has not seen yet (now known).
    std::vector<const Enemies*> Arrivals(std::set<uint32_t>& known) const {
        std::vector<const Enemies*> arrived;
        for (grm::Handle handle : Manager().GetEnemies())
            if (known.insert(handle.uid).second) arrived.push_back(Find(handle));
        return arrived;
    }
    // The nearest enemy of the kind, or nullptr.
    const Enemies* Nearest(const std::string& kind) const {
        const Enemies* nearest = nullptr;
        for (grm::Handle handle : Manager().GetEnemies())
            if (const Enemies* enemy = Find(handle);
                enemy && enemy->GetName() == kind &&
                (!nearest || enemy->DistanceSqToTarget() < nearest->DistanceSqToTarget()))
                nearest = enemy;
        return nearest;
    }

    test::GameSession game;
    std::map<SDL_Keycode, bool> held;
    bool firing = false;
    bool fighting = false;
};

TEST_F(EnemyLevels, KnightsApproachAndStrikeAStandingPlayer) {
    Enter("Level_0");
    EnemyTally tally;
    // Walk toward the nearest knight until one gives chase, then stand.
    bool chased = false;
    for (int frame = 0; frame < 900 && !chased; ++frame) {
        const Enemies* knight = Nearest("Enemy");
        ASSERT_NE(knight, nullptr);
        WalkToward(knight->GetPosition());
        ASSERT_TRUE(Step(tally));
        for (grm::Handle handle : Manager().GetEnemies())
            if (const Enemies* enemy = Find(handle); enemy && StateOf(*enemy) == "ChaseState") chased = true;
    }
    ASSERT_TRUE(chased) << "no knight saw the player";
    StandStill();
    const float before = game.GetPlayer()->GetHealth();
    float nearest = 1e9f;
    bool struck = false;
    for (int frame = 0; frame < 1250 && !struck; ++frame) {
        if (const Enemies* knight = Nearest("Enemy")) nearest = std::min(nearest, std::sqrt(knight->DistanceSqToTarget()));
        ASSERT_TRUE(Step(tally));
        struck = game.GetPlayer()->GetHealth() < before;
    }
    EXPECT_TRUE(struck);
    EXPECT_LT(nearest, 50.0f) << "within the axe's reach";
    std::printf("Level_0, standing: %s\n", tally.Summary().c_str());
}

// The player fights: it walks toward the nearest knight until something
// fights it, then holds its ground, aiming at the nearest enemy that sees it
// and holding fire. Enemies wake, fight and die; the dead leave the
// manager's lists. (Enemies do not find paths: how many reach the player
// depends on the walls between them.)
TEST_F(EnemyLevels, EnemiesWakeFightAndDieOnTheShippedLevels) {
    EnemyTally total;
    for (const char* level : {"Level_0", "Level_1", "Level_2"}) {
        SCOPED_TRACE(level);
        if (!game.GetPlayer()) Replay();
        Enter(level);
        const size_t placed = Manager().GetEnemies().size();
        EnemyTally tally;
        fighting = true;
        for (int frame = 0; frame < 900 && tally.fought.empty(); ++frame) {
            if (const Enemies* knight = Nearest("Enemy")) WalkToward(knight->GetPosition());
            if (!Step(tally)) break;
        }
        StandStill();
        Watch(tally, 3000);
        std::printf("%s: %zu placed; %s; at most %d reinforcements alive; player %s\n", level, placed,
                    tally.Summary().c_str(), tally.mostReinforcements, game.GetPlayer() ? "alive" : "dead");
        EXPECT_FALSE(tally.woke.empty());
        if (GameWorld* world = game.GetGameWorld(); world && world->GetEnemyManager()) {
            for (grm::Handle handle : Manager().GetEnemies()) EXPECT_FALSE(tally.gone.contains(handle.uid));
            for (const auto& group : Manager().GetGroups())
                for (grm::Handle handle : group) EXPECT_FALSE(tally.gone.contains(handle.uid));
        }
        if (firing) game.MouseButton(SDL_BUTTON_LEFT, false);
        firing = fighting = false;
        total.orbits.insert(total.orbits.end(), tally.orbits.begin(), tally.orbits.end());
        total.woke.insert(tally.woke.begin(), tally.woke.end());
        total.fought.insert(tally.fought.begin(), tally.fought.end());
        total.gone.insert(tally.gone.begin(), tally.gone.end());
    }
    EXPECT_FALSE(total.fought.empty());
    EXPECT_FALSE(total.gone.empty());
}

TEST_F(EnemyLevels, BarbariansKeepAboutTwoThirdsOfTheirRangeAwayAndShoot) {
    for (const char* level : {"Level_1", "Level_2"}) {
        SCOPED_TRACE(level);
        if (!game.GetPlayer()) Replay();
        Enter(level);
        EnemyTally tally;
        for (int frame = 0; frame < 1500 && tally.orbits.empty(); ++frame) {
            if (const Enemies* barbarian = Nearest("RangedEnemy")) WalkToward(barbarian->GetPosition());
            if (!Step(tally)) break;
        }
        StandStill();
        if (tally.orbits.empty()) continue;
        const float before = game.GetPlayer()->GetHealth();
        Watch(tally, 250);
        std::sort(tally.orbits.begin(), tally.orbits.end());
        const float median = tally.orbits[tally.orbits.size() / 2];
        std::printf("%s: barbarians circled for %zu enemy-frames at a median distance of %.1f\n", level,
                    tally.orbits.size(), median);
        EXPECT_NEAR(median, 0.66f * 150.0f, 25.0f);
        EXPECT_TRUE(!game.GetPlayer() || game.GetPlayer()->GetHealth() < before) << "their bullets hit";
        return;
    }
    FAIL() << "no barbarian got to shoot";
}

TEST_F(EnemyLevels, Level2SendsReinforcementsFromThreeHundredAndFiftyAwayUpToItsMaximum) {
    Enter("Level_2");
    EnemyTally tally;
    std::set<uint32_t> known;
    for (grm::Handle handle : Manager().GetEnemies()) known.insert(handle.uid);
    int spawned = 0;
    for (int frame = 0; frame < 3750 && Step(tally); ++frame) {
        ASSERT_LE(Manager().GetReinforcementCount(), 10);
        for (const Enemies* enemy : Arrivals(known)) {
            ASSERT_NE(enemy, nullptr);
            EXPECT_TRUE(enemy->IsReinforcement());
            // Created this frame at spawnDistance from the player, in any direction (spread 2 pi).
            EXPECT_NEAR(std::sqrt(enemy->DistanceSqToTarget()), 350.0f, 0.01f);
            ++spawned;
        }
    }
    std::printf("Level_2, standing: %d reinforcements spawned, at most %d alive at once\n", spawned,
                tally.mostReinforcements);
    EXPECT_GT(spawned, 0);
}

TEST_F(EnemyLevels, Level1SendsReinforcementsAHundredBehindTheStandingPlayer) {
    Enter("Level_1");
    // The player starts 80 units from the level's bottom edge, facing up:
    // aiming down puts "behind" in the open level.
    game.AimAt(game.GetPlayer()->GetPosition() + glm::vec2(0.0f, -64.0f));
    EnemyTally tally;
    std::set<uint32_t> known;
    for (grm::Handle handle : Manager().GetEnemies()) known.insert(handle.uid);
    int spawned = 0;
    for (int frame = 0; frame < 3750 && spawned == 0 && Step(tally); ++frame) {
        for (const Enemies* enemy : Arrivals(known)) {
            ASSERT_NE(enemy, nullptr);
            EXPECT_TRUE(enemy->IsReinforcement());
            // Created this frame 100 units from the player, straight behind
            // its facing within the level's spread of 0.01 radians.
            const Player* player = game.GetPlayer();
            const glm::vec2 offset = enemy->GetPosition() - player->GetPosition();
            EXPECT_NEAR(glm::length(offset), 100.0f, 0.01f);
            const glm::vec2 behind = -player->GetFacing();
            const float angle = std::acos(std::clamp(glm::dot(glm::normalize(offset), glm::normalize(behind)), -1.0f, 1.0f));
            EXPECT_LE(angle, 0.01f + 1e-3f);
            ++spawned;
        }
    }
    EXPECT_GT(spawned, 0) << "no reinforcement came while the player stood in Level_1";
}

TEST_F(EnemyLevels, ALevelWithLiveEnemiesAndTimersIsDestroyedCleanly) {
    Enter("Level_2");
    EnemyTally tally;
    Watch(tally, 400);
    ASSERT_NE(game.GetGameWorld(), nullptr);
    EXPECT_FALSE(Manager().GetEnemies().empty());
    test::LogCapture log;
    game.App().SetWorld<GameWorld>("Level_0"); // destroys Level_2: entities, then the manager, then the timers
    EXPECT_TRUE(game.Frames(10));
    EXPECT_EQ(log.Count("No enemy removed from the enemy manager enemyhandle list"), 0);
    EXPECT_EQ(log.Count("No enemy removed from the enemy manager neighbourlist"), 0);
    EXPECT_EQ(log.Count("DeleteTimer called on empty timer"), 0);
    EXPECT_EQ(log.Count("DeleteTimer called on timer with different uid"), 0);
}

} // namespace
