#pragma once
// Enemies: the game's enemy character (knights and barbarians). The level
// loader creates the level's enemies and the EnemyManager creates
// reinforcements; the manager then sets each up by its kind (EnemyKind.h):
// state machine, weapon, model and ranges.
//
// Each update, while its target (the player) is within activeRange, an enemy
// runs its state machine (transitions, then the current state's action) and
// then its steering: momentum, wall avoidance, separation, the state's
// force, alignment and cohesion are summed in that order of priority into a
// budget of MaxForce, the sum changes the velocity through MaxForce and Mass,
// and the physics step moves the enemy. Beyond activeRange it does nothing
// at all and drifts on with its last velocity. A gone target is out of
// every range; the enemy then runs its states, which take it out of the
// fight.
//
// Units: positions are the boxes' lower-left corners in world units, and
// distances between enemy and target are measured between those corners;
// velocities and forces in world units per 100 ms; angles in radians.
#include "characters/Characters.h"

#include "ai/Steering.h"

#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>

class EnemyManager;
class StateMachine;
class Weapons;

class Enemies : public Characters {
public:
    static constexpr float DefaultSightRange = 200.0f;  // world units
    static constexpr float DefaultGroupRadius = 100.0f; // world units
    static constexpr float DefaultActiveRange = 300.0f; // world units
    static constexpr uint32_t HealthDropChance = 20;    // percent
    static constexpr uint32_t AmmoDropChance = 20;      // percent (one more in practice: 21)
    static constexpr float ModelScale = 16.0f;
    static constexpr glm::vec2 DropSize{16.0f, 16.0f};

    // Steering (per 100 ms units).
    static constexpr float MomentumFactor = 0.2f;
    static constexpr float MaxForce = 9.0f;
    static constexpr float MaxSpeed = 9.0f;
    static constexpr float Mass = 30.0f;
    static constexpr Feelers WallFeelers{32.0f, 16.0f};
    static constexpr float WallAvoidanceWeight = 6.0f;
    static constexpr float SeparationWeight = 20.0f;
    static constexpr float AlignmentWeight = 0.5f;
    static constexpr float CohesionWeight = 0.5f;

    // What a drop roll gives.
    enum class Drop { Nothing, Health, Ammo };
    // The drop for a roll r: health when r mod 100 < 20, ammunition when it
    // is below 41, else nothing.
    static Drop DropFor(uint32_t roll);

    // The forces of the last update, for the debug display.
    enum Force { Force_Separation, Force_Alignment, Force_Cohesion, Force_Wall, Force_State, Force_Count };

    Enemies();
    // Deletes a weapon it still holds, unregisters from its manager (and
    // counts a reinforcement gone).
    ~Enemies() override;

    void Update(float dt) override;
    // Turns the model to the facing, then draws it.
    void Render() override;
    // The entity's lines, then the state, group, velocity and last forces.
    void DrawDebugInfo() override;
    // The entity's state plus the enemy's behaviour (state, steering,
    // generator), so replays can tell where two runs part.
    void HashState(grm::StateHash& hash) const override;
    // The drop roll, then the character's death (weapon and enemy deleted).
    // Rolls once per enemy however often it is called.
    void Die() override;
    // Hands the velocity to the physics world.
    virtual void ApplyVelocity();
    // Strikes the target with the weapon (AttackTarget, else Attack); false
    // when the target or the weapon is gone or no attack took place.
    virtual bool AttackWithWeapon();

    // Called by the manager when it sets the enemy up.
    void Setup(uint32_t seed, EnemyManager* newManager, float newSightRange, float newGroupRadius,
               float newActiveRange);
    void SetStateMachine(std::unique_ptr<StateMachine> machine);
    void SetTarget(grm::Handle newTarget) {
        target = newTarget;
        targetKnown = false;
    }
    void SetReinforcement(bool reinforcement) { isReinforcement = reinforcement; }
    void SetGroupId(int32_t id) { groupId = id; }
    // Where the manager lists the enemy (its place in the order of updates).
    void SetUpdateSlot(uint32_t slot) { updateSlot = slot; }
    uint32_t GetUpdateSlot() const { return updateSlot; }

    // Stages of EnemyManager::PrefetchAhead: the enemy's object, then its
    // machine (read from the object), then its current state (read from the
    // machine). Hints only.
    void PrefetchObject() const;
    void PrefetchMachine() const;
    void PrefetchState() const;

    // Squared distance between the enemy's and the target's corners, or
    // infinity when the target no longer exists: a gone target is out of
    // every range (sight, weapon, the wall feelers' reach).
    float DistanceSqToTarget() const;
    // The target exists and lies beyond activeRange: the enemy does nothing.
    // With the target gone the enemy still runs its states, which leave the
    // fight (a reinforcement gives up and leaves).
    bool TargetBeyondActiveRange() const;
    // Within sightRange (corner to corner), and no wall lies on the line from
    // the enemy's centre to the target's centre before the target. An absent
    // target is never seen.
    bool CanSeeTarget() const;
    bool CannotSeeTarget() const { return !CanSeeTarget(); }
    // The weapon exists and the target is nearer than its range.
    bool InWeaponRange() const;
    bool OutOfWeaponRange() const { return !InWeaponRange(); }
    bool OutOfSightRange() const { return DistanceSqToTarget() >= sightRange * sightRange; }

    // Facing along the velocity (kept while the enemy stands still).
    void FaceMovement();
    // Facing toward the target (kept when it is gone or on the enemy's corner).
    void FaceTarget() { FaceTargetRotated(0.0f); }
    // Facing toward the target turned by angle, counter-clockwise.
    void FaceTargetRotated(float angle);
    // Places the weapon at the enemy's side along the current facing.
    void WeaponFollow();

    // The target's corner, or none when it no longer exists.
    std::optional<glm::vec2> TargetPosition() const;
    // Unit vector toward the target; zero when it is gone or on the corner.
    glm::vec2 DirectionToTarget() const;
    // The held weapon, or nullptr.
    Weapons* FindWeapon() const;
    // The held weapon's range, 0 without a weapon. Read once per weapon held:
    // a weapon keeps the range it was configured with before it was equipped.
    float WeaponRange() const;

    // The steering velocity (world units per 100 ms).
    glm::vec2 GetVelocity2D() const { return moveDirection; }
    void SetVelocity2D(glm::vec2 velocity) { moveDirection = velocity; }
    glm::vec2 GetAccumulatedForce() const { return accumulatedForce; }
    void SetAccumulatedForce(glm::vec2 force) { accumulatedForce = force; }
    glm::vec2 GetMomentum() const { return momentum; }
    bool IsWallSeen() const { return wallSeen; }
    bool IsReinforcement() const { return isReinforcement; }
    grm::Handle GetTarget() const { return target; }
    int32_t GetGroupId() const { return groupId; }
    float GetGroupRadius() const { return groupRadius; }
    float GetSightRange() const { return sightRange; }
    float GetActiveRange() const { return activeRange; }
    uint32_t GetRandomState() const { return randomState; }
    // The manager the enemy unregisters from when destroyed, or nullptr.
    const EnemyManager* GetManager() const { return manager; }
    const StateMachine* GetStateMachine() const { return stateMachine.get(); }
    glm::vec2 GetLastForce(Force force) const { return lastForces[force]; }
    bool WasForceComputed(Force force) const { return forceFlags[force]; }

private:
    // One steering step (the frame time is not used).
    void Steer();
    // Adds a recorded force to the sum (sumLength as for AccumulateForce);
    // true when it fitted completely.
    bool Add(Force which, glm::vec2 force, float& sumLength);
    grm::Entity* FindTarget() const;
    // DistanceSqToTarget for that target (nullptr: gone).
    float DistanceSqTo(const grm::Entity* hunted) const;

    uint32_t randomState = 0;
    glm::vec2 accumulatedForce{0.0f};
    glm::vec2 momentum{0.0f, 1.0f};
    glm::vec2 modelFacing{0.0f}; // the facing the model was last turned to
    EnemyManager* manager = nullptr;
    glm::vec2 lastForces[Force_Count] = {};
    bool forceFlags[Force_Count] = {};
    bool wallSeen = false;
    bool isReinforcement = false;
    bool dropRolled = false;
    std::unique_ptr<StateMachine> stateMachine;
    grm::Handle target;
    grm::Entity* updateTarget = nullptr; // the target during Update, when targetKnown
    bool targetKnown = false;
    float updateDistanceSq = 0.0f; // DistanceSqToTarget during Update, when targetKnown
    mutable grm::Handle rangeWeapon; // the weapon heldRange was read from
    mutable float heldRange = 0.0f;
    int32_t groupId = -1;
    uint32_t updateSlot = 0;
    float groupRadius = DefaultGroupRadius;
    float sightRange = DefaultSightRange;
    float activeRange = DefaultActiveRange;
};
