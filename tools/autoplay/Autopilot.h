#pragma once
// Autopilot: plays the game to its end through the same input a person
// gives, for soak runs, recordings and the tests. Each frame it reads the
// world (the player, enemies, pick-ups, the objective, the walls) and answers
// with one InputFrame: on the home screen it clicks "Start Game"; in a level
// it finds its way on the wall grid to the pick-ups it wants and to the
// objective, turns and fires at enemies it can see, reloads when nothing is
// in sight, and backs away when hurt or crowded. It never calls game code.
//
// RunAutoplay drives a fresh headless game (fixed dt) with it until the end
// screen, the frame limit or the game's end, and reports what happened.
#include "Containers/Handle.h"
#include "Core/InputFrame.h"
#include "NavGrid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Game;
class Recorder;
namespace grm {
class Application;
class World;
}

struct AutoplayResult {
    uint32_t seed = 0;
    uint64_t frames = 0;
    std::vector<std::string> levels; // the levels played, in order
    std::vector<uint64_t> levelStarts; // the frame each of them started at
    std::string ending = "limit";    // "objective", "death" or "limit"
    int kills = 0;                   // enemies that vanished after being hit
    int shots = 0;                   // cartridges the player's weapons used
    float health = 0.0f;             // the player's health when last seen alive (0 after a death)
    size_t peakEntities = 0;         // most live entities in any frame
    size_t nonFinite = 0;            // entity positions, sizes or velocities that were not finite
    bool Finished() const { return ending == "objective"; }
    // One JSON line.
    std::string Json() const;
};

struct AutoplayOptions {
    uint32_t seed = 1;
    uint64_t maxFrames = 40000;
    float frameMs = 16.0f;
    std::string levelProjectPath = "./resources/MainLevel.ldtk";
};

// Plays one game; when recorder is given every frame is added to it.
AutoplayResult RunAutoplay(const AutoplayOptions& options, Recorder* recorder = nullptr);

class Autopilot {
public:
    // Tuning, world units / milliseconds / hit points.
    static constexpr float FireRange = 400.0f;       // enemies in sight nearer than this are fired at
    static constexpr float EngageRange = 170.0f;     // ... and nearer than this fought where the player stands
    static constexpr float CrowdDistance = 70.0f;    // back away from an enemy this close
    static constexpr float RetreatStep = 24.0f;      // ... judging directions by a step this long
    static constexpr float AimTolerance = 12.0f;     // fire when last frame's aim passes this near the target
    static constexpr float HurtHealth = 30.0f;       // below it: retreat from enemies, seek health
    static constexpr float WantHealthBelow = 80.0f;  // health pick-ups worth a detour below this
    static constexpr float DetourRange = 320.0f;     // pick-ups further away are left
    static constexpr int ReplanFrames = 20;
    static constexpr float DodgeHorizon = 8.0f;      // enemy bullets are dodged this many 100 ms ahead
    static constexpr float DodgeStep = 0.5f;         // ... checked at these steps (100 ms)
    static constexpr float DodgeWidth = 20.0f;       // shots passing further off the player's reach are ignored
    static constexpr float DodgeMargin = 4.0f;       // a gap this wide between boxes counts as a miss
    static constexpr int StrafeFrames = 45;          // side to side while fighting
    static constexpr float AvoidDistance = 26.0f;    // unwanted pick-ups are not stepped on in a fight
    static constexpr int StuckFrames = 25;           // frames without progress before a side-step
    static constexpr int SideStepFrames = 25;
    static constexpr float StuckDistance = 6.0f;
    static constexpr int FutileShotFrames = 300;     // firing at one enemy without hurting it
    static constexpr int AdvanceAnywayFrames = 240;  // then walk on while firing

    Autopilot(Game& game, grm::Application& application, uint32_t seed);

    // The input for the next frame.
    grm::InputFrame Decide();
    // After the frame: bookkeeping (kills, shots, levels, ending, entity checks).
    void Observe();

    AutoplayResult& Result() { return m_result; }
    // Long runs (memory, soak): on the end screen, step back to the home
    // screen with the space bar and start another game.
    void SetRestartAtEnd(bool restart) { m_restartAtEnd = restart; }
    bool AtEndScreen() const;

private:
    struct Seen {
        glm::vec2 centre;
        glm::vec2 velocity; // world units per 100 ms
        float health;
        float maxHealth;
        int32_t type;
        grm::Handle handle;
        float incoming = 0.0f; // damage of the player's bullets on their way to it
    };

    grm::InputFrame HomeScreen();
    grm::InputFrame Play(grm::World& world);
    void NewLevel(grm::World& world);
    // The goal to walk to: a wanted pick-up, else the nearest objective.
    bool ChooseGoal(grm::World& world, glm::vec2 playerCentre, glm::vec2& goal);
    glm::vec2 FollowPath(glm::vec2 playerCentre, glm::vec2 goal);
    glm::vec2 AwayFrom(glm::vec2 playerCentre, glm::vec2 threat, const std::vector<Seen>& enemies) const;
    struct Shot {
        glm::vec2 centre;
        glm::vec2 velocity; // world units per 100 ms, never zero
        grm::Handle owner;
        float damage;
    };
    static std::vector<Shot> BulletsInFlight(grm::World& world);
    static void AddIncomingDamage(const std::vector<Shot>& bullets, grm::Handle player, std::vector<Seen>& enemies);
    static std::vector<Shot> IncomingShots(const std::vector<Shot>& bullets, glm::vec2 me, grm::Handle player);
    float Clearance(const std::vector<Shot>& shots, glm::vec2 me, glm::vec2 direction) const;
    // The wanted move, or the step (possibly none) that keeps clear of the
    // enemy bullets about to hit.
    glm::vec2 Dodge(const std::vector<Shot>& bullets, glm::vec2 me, grm::Handle player, glm::vec2 wanted) const;
    glm::vec2 Strafe(glm::vec2 me, glm::vec2 target);
    // Whether a short step stays clear of walls and does not walk onto a
    // pick-up the autopilot does not want.
    bool StepOpen(glm::vec2 from, glm::vec2 to) const;
    static grm::ButtonState Hold(bool down, grm::ButtonState previous);
    uint32_t NextRandom();

    Game& m_game;
    grm::Application& m_application;
    AutoplayResult m_result;
    uint32_t m_random;
    grm::InputFrame m_last;
    int m_clickStep = 0;
    bool m_restartAtEnd = false;
    bool m_trace = false; // GRELM_AUTOPLAY_TRACE set: a line on standard error every 30 frames

    // The current level.
    const grm::World* m_world = nullptr;
    std::unique_ptr<NavGrid> m_grid;
    std::vector<glm::vec2> m_path;
    std::vector<glm::vec2> m_avoid; // centres of pick-ups not wanted now
    size_t m_pathIndex = 0;
    glm::vec2 m_pathGoal{-1.0f};
    int m_sinceReplan = 0;
    std::map<uint64_t, float> m_enemyHealth; // by handle (index << 32 | uid)
    grm::Handle m_weapon;
    int m_magazine = 0;
    // Progress and target bookkeeping.
    glm::vec2 m_progressMark{0.0f};
    int m_progressFrames = 0;
    int m_sideStep = 0;
    glm::vec2 m_sideDirection{0.0f};
    grm::Handle m_target;
    float m_targetHealth = 0.0f;
    int m_futileFrames = 0;
    int m_strafeFrames = 0;
    float m_strafeSign = 1.0f;
    int m_advanceAnyway = 0;
    // The player as last seen alive.
    bool m_playerSeen = false;
    glm::vec2 m_playerMin{0.0f}, m_playerMax{0.0f};
    float m_playerHealth = 0.0f;
    std::vector<std::pair<glm::vec2, glm::vec2>> m_lastObjectives; // lower-left, upper-right
    std::string m_levelName;
};
