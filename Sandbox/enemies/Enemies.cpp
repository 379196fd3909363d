#include "enemies/Enemies.h"

#include "EntityTypes.h"
#include "ai/StateMachine.h"
#include "enemies/EnemyManager.h"
#include "pickups/AmmoPickUp.h"
#include "pickups/HealthPickUp.h"
#include "weapons/Weapons.h"

#include "Core/DebugWindow.h"
#include "Core/Maths.h"
#include "Core/Random.h"
#include "Core/StateHash.h"
#include "World/World.h"

#include <functional>
#include <limits>

namespace {
// An enemy's velocity is its moveDirection, so its weapon follows it with
// speed 1 x moveDirection.
constexpr float kWeaponFollowSpeed = 1.0f;
} // namespace

Enemies::Drop Enemies::DropFor(uint32_t roll) {
    const uint32_t percent = roll % 100;
    if (percent < HealthDropChance) return Drop::Health;
    if (percent < HealthDropChance + AmmoDropChance + 1) return Drop::Ammo;
    return Drop::Nothing;
}

Enemies::Enemies() {
    speed = kWeaponFollowSpeed;
    facing = glm::vec2(0.0f, 1.0f);
    modelFacing = facing; // the model keeps its spawn transform until the enemy turns
    moveDirection = glm::vec2(0.0f, 1.0f);
}

Enemies::~Enemies() {
    grm::World* world = GetOwnerWorld();
    if (world && world->FindEntity(weapon)) world->DeleteEntity(weapon);
    if (manager) {
        manager->RemoveEnemy(GetHandle(), groupId);
        if (isReinforcement) manager->ReinforcementGone();
    }
}

void Enemies::Setup(uint32_t seed, EnemyManager* newManager, float newSightRange, float newGroupRadius,
                    float newActiveRange) {
    randomState = seed;
    manager = newManager;
    sightRange = newSightRange;
    groupRadius = newGroupRadius;
    activeRange = newActiveRange;
}

void Enemies::SetStateMachine(std::unique_ptr<StateMachine> machine) { stateMachine = std::move(machine); }

void Enemies::Update(float dt) {
    // The enemies after this one will soon want their objects, machines and
    // states, which lie scattered in memory.
    if (manager) manager->PrefetchAhead(updateSlot);
    if (!stateMachine) return;
    // The target is looked up once for the whole update: nothing is
    // destroyed before the world's update ends, and nothing retargets the
    // enemy during its own update.
    const grm::World* world = GetOwnerWorld();
    updateTarget = world ? world->FindEntity(target) : nullptr;
    updateDistanceSq = DistanceSqTo(updateTarget);
    targetKnown = true;
    if (!TargetBeyondActiveRange()) {
        for (bool& flag : forceFlags) flag = false;
        stateMachine->Update(dt);
        Steer();
    }
    targetKnown = false;
}

void Enemies::PrefetchObject() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&stateMachine);
}

void Enemies::PrefetchMachine() const {
    if (stateMachine) __builtin_prefetch(stateMachine.get());
}

void Enemies::PrefetchState() const {
    if (const State* current = stateMachine ? stateMachine->GetCurrent() : nullptr) __builtin_prefetch(current);
}

void Enemies::Steer() {
    // The group forces come from one walk over the group, for every force
    // that may be needed.
    const EnemyManager::GroupForces group = manager ? manager->Forces(groupId, *this) : EnemyManager::GroupForces{};
    // Each force is considered only if every earlier one fitted the budget
    // completely; the first that does not fit is cut to it and ends the sum.
    float sumLength = -1.0f;
    if (AccumulateForce(accumulatedForce, momentum, MaxForce, sumLength) &&
        Add(Force_Wall,
            WallAvoidance(*GetOwnerWorld(), GetPosition() + GetSize() * 0.5f, moveDirection, WallFeelers,
                          DistanceSqToTarget(), wallSeen) *
                WallAvoidanceWeight,
            sumLength) &&
        Add(Force_Separation, group.separation * SeparationWeight, sumLength) &&
        Add(Force_State, stateMachine->GetForce(), sumLength) &&
        Add(Force_Alignment, group.alignment * AlignmentWeight, sumLength))
        Add(Force_Cohesion, group.cohesion * CohesionWeight, sumLength);
    ApplySteeringForce(moveDirection, accumulatedForce, MaxForce, Mass, MaxSpeed);
    ApplyVelocity();
    momentum = moveDirection * MomentumFactor;
}

bool Enemies::Add(Force which, glm::vec2 force, float& sumLength) {
    lastForces[which] = force;
    forceFlags[which] = true;
    return AccumulateForce(accumulatedForce, force, MaxForce, sumLength);
}

void Enemies::DrawDebugInfo() {
    Characters::DrawDebugInfo();
    grm::debug::SetWindowSize(0.0f, 0.0f);
    if (TargetBeyondActiveRange()) return;
    grm::debug::Text("Current State :");
    grm::debug::SameLine();
    grm::debug::Text("%s", stateMachine ? stateMachine->GetStateName().c_str() : "NULL");
    grm::debug::Text("GroupID :  %.5f", double(groupId));
    grm::debug::Text("movement force :  %.5f ;  %.5f", double(moveDirection.x), double(moveDirection.y));
    // The labels are the debug display's fixed texts.
    struct Line {
        Force force;
        const char* format;
    } const lines[] = {
        {Force_Wall, "wallavoidance force :  %.5f ;  %.5f"}, {Force_State, "state force :  %.5f ;  %.5f"},
        {Force_Alignment, "allignment force : %.5f ;  %.5f"}, {Force_Separation, "Seperation force :  %.5f ; %.5f"},
        {Force_Cohesion, "Cohesion force :  %.5f ;  %.5f"},
    };
    for (const Line& line : lines)
        if (forceFlags[line.force])
            grm::debug::Text(line.format, double(lastForces[line.force].x), double(lastForces[line.force].y));
}

void Enemies::HashState(grm::StateHash& hash) const {
    Characters::HashState(hash);
    hash.Add(stateMachine ? std::string_view(stateMachine->GetStateName()) : std::string_view());
    hash.Add(moveDirection);
    hash.Add(facing);
    hash.Add(accumulatedForce);
    hash.Add(health);
    hash.Add(randomState);
    hash.Add(groupId);
}

void Enemies::ApplyVelocity() { SetVelocity(moveDirection); }

bool Enemies::AttackWithWeapon() {
    Weapons* held = FindWeapon();
    grm::Entity* hunted = FindTarget();
    if (!held || !hunted) return false;
    if (auto* character = dynamic_cast<Characters*>(hunted); character && held->AttackTarget(*character)) return true;
    return held->Attack();
}

void Enemies::Die() {
    if (dropRolled) return;
    dropRolled = true;
    randomState = grm::XorShift32::Next(randomState);
    grm::SpawnInfo drop;
    drop.position = GetPosition();
    drop.size = DropSize;
    drop.blocksCollision = false;
    drop.type = EntityType_PickUp;
    grm::World& world = *GetOwnerWorld();
    switch (DropFor(randomState)) {
    case Drop::Health:
        drop.name = "HealthPickUp";
        world.CreateEntity<HealthPickUp>(std::move(drop), grm::SpawnRule_Always);
        break;
    case Drop::Ammo:
        drop.name = "AmmoPickUp";
        world.CreateEntity<AmmoPickUp>(std::move(drop), grm::SpawnRule_Always);
        break;
    case Drop::Nothing:
        break;
    }
    Characters::Die();
}

grm::Entity* Enemies::FindTarget() const {
    if (targetKnown) return updateTarget;
    const grm::World* world = GetOwnerWorld();
    return world ? world->FindEntity(target) : nullptr;
}

std::optional<glm::vec2> Enemies::TargetPosition() const {
    if (const grm::Entity* hunted = FindTarget()) return hunted->GetPosition();
    return std::nullopt;
}

float Enemies::DistanceSqToTarget() const { return targetKnown ? updateDistanceSq : DistanceSqTo(FindTarget()); }

float Enemies::DistanceSqTo(const grm::Entity* hunted) const {
    if (!hunted) return std::numeric_limits<float>::infinity();
    const glm::vec2 between = hunted->GetPosition() - GetPosition();
    return glm::dot(between, between);
}

bool Enemies::TargetBeyondActiveRange() const {
    // A gone target is out of every range, but the enemy still runs its
    // states: they take it out of the fight (a reinforcement leaves).
    return FindTarget() && DistanceSqToTarget() > activeRange * activeRange;
}

glm::vec2 Enemies::DirectionToTarget() const {
    const std::optional<glm::vec2> at = TargetPosition();
    if (!at) return glm::vec2(0.0f);
    return grm::NormalizeOr(*at - GetPosition(), glm::vec2(0.0f));
}

bool Enemies::CanSeeTarget() const {
    const grm::Entity* hunted = FindTarget();
    if (!hunted) return false;
    if (DistanceSqToTarget() > sightRange * sightRange) return false;
    // Centre to centre: a ray from the corner offset toward the target could
    // start inside a wall the enemy stands against and see through it.
    const glm::vec2 from = GetPosition() + GetSize() * 0.5f;
    const glm::vec2 between = hunted->GetPosition() + hunted->GetSize() * 0.5f - from;
    const float length = glm::length(between);
    if (length <= 0.0f) return true;
    const grm::World& world = *GetOwnerWorld();
    const grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    const grm::Ray2D sight{from, between / length};
    // No wall in any cell the walk visits: nothing hides the target.
    if (const grm::StaticCellIndex* walls = world.GetStaticIndex(EntityType_Wall);
        walls && !physics.RayMeetsIndexedCell(sight, length, *walls))
        return true;
    // Seen unless a wall comes first; other things on the way (mates,
    // bullets) do not hide the target. In the first cell with hits the
    // nearest hit settles most cases; otherwise the hits are taken cell by
    // cell in filing order. One walk, ending as soon as it is settled.
    auto isWall = [&](grm::Handle hit) {
        const grm::Entity* entity = world.FindEntity(hit);
        return entity && entity->GetType() == EntityType_Wall;
    };
    bool firstCell = true;
    bool seen = true;
    auto visit = [&](std::span<const grm::RayHit> hits) {
        if (firstCell) {
            firstCell = false;
            const grm::RayHit* nearest = &hits.front();
            for (const grm::RayHit& hit : hits)
                if (hit.t < nearest->t) nearest = &hit; // the earlier-filed box wins a tie
            // A box of no entity, or the target itself, nearest: seen.
            if (nearest->entity.uid == 0 || nearest->entity == target) return true;
            if (isWall(nearest->entity)) {
                seen = false;
                return true;
            }
        }
        for (const grm::RayHit& hit : hits) {
            if (hit.entity == target) return true;
            if (isWall(hit.entity)) {
                seen = false;
                return true;
            }
        }
        return false;
    };
    // Handed over by reference: the lambda's captures would not fit inside
    // a std::function, which would then allocate on every look.
    physics.RaycastCells(sight, length, std::ref(visit));
    return seen;
}

Weapons* Enemies::FindWeapon() const {
    // The handle was given by EquipWeapon; while it is live it names that weapon.
    const grm::World* world = GetOwnerWorld();
    return world ? static_cast<Weapons*>(world->FindEntity(weapon)) : nullptr;
}

float Enemies::WeaponRange() const {
    const Weapons* held = FindWeapon();
    if (!held) return 0.0f;
    // Read from the weapon once per weapon held, so the per-frame range
    // tests do not reach into the weapon.
    if (weapon != rangeWeapon) {
        rangeWeapon = weapon;
        heldRange = held->GetRange();
    }
    return heldRange;
}

bool Enemies::InWeaponRange() const {
    // Without a weapon the range is 0, which no distance is below.
    const float range = WeaponRange();
    return DistanceSqToTarget() < range * range;
}

void Enemies::FaceMovement() {
    if (glm::dot(moveDirection, moveDirection) <= kZeroLengthSq) return;
    facing = glm::normalize(moveDirection);
}

void Enemies::FaceTargetRotated(float angle) {
    if (const std::optional<glm::vec2> at = TargetPosition()) facing = FacingToward(GetPosition(), *at, angle, facing);
}

void Enemies::WeaponFollow() {
    if (Weapons* held = FindWeapon()) held->FollowOwner();
}

void Enemies::Render() {
    // The model turns to the facing only when drawn, not every frame it changes.
    if (facing != modelFacing) {
        modelFacing = facing;
        SetTransform(grm::RotationZ(grm::FacingAngle(facing), glm::vec3(ModelScale)));
    }
    Characters::Render();
}
