/*
 * Sets enemies up by kind, keeps the lists that group them and order their updates, spawns
 * reinforcements behind the player, and sums the group steering forces. Init must come first: it
 * indexes the walls, sets up the level's enemies, builds the groups and starts the repeating
 * regroup timer, and ConfigureSpawning starts the spawn timer. The handle list enemies and the
 * pointer list updateOrder are kept index-aligned, as are groups and groupEnemies. Each enemy's
 * slot is its index in both. Enemies call back into RemoveEnemy when destroyed and into Forces and
 * PrefetchAhead during their updates.
 */
#include "enemies/EnemyManager.h"

#include "EntityTypes.h"
#include "ai/EnemyMachines.h"
#include "ai/StateMachine.h"
#include "ai/Steering.h"
#include "enemies/Enemies.h"
#include "weapons/Melee.h"
#include "weapons/RangedWeapons.h"
#include "weapons/WeaponStats.h"

#include "Core/Log.h"
#include "Core/Maths.h"
#include "Core/Random.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

using grm::XorShift32;

namespace {
constexpr const char* kAxeModel = "models/DungeonKit/axeDouble_common.gltf.glb";
constexpr const char* kStaffModel = "models/DungeonKit/staff_common.gltf.glb";

// Removes the entry with the handle's UID, and the entry at the same place
// of the list kept beside it, keeping the order of the rest.
template <class T>
bool RemoveByUid(std::vector<grm::Handle>& handles, std::vector<T>& beside, grm::Handle handle) {
    // Only the UID is compared. The two lists must be the same length and index-aligned, since the
    // position found in handles is reused in beside.
    const auto found =
        std::find_if(handles.begin(), handles.end(), [&](grm::Handle h) { return h.uid == handle.uid; });
    if (found == handles.end()) return false;
    beside.erase(beside.begin() + (found - handles.begin()));
    handles.erase(found);
    return true;
}
// The enemies filed by position in square buckets at least as wide as the
// largest grouping reach, so an enemy's possible partners lie in the 3 x 3
// buckets around its own.
class NeighbourBuckets {
public:
    // Two enemies pair when their distance is below the sum of their radii, which is at most 2 x
    // maxRadius, so an edge that wide puts every partner in an adjacent bucket. Doubling the edge
    // later keeps this true. Example: radii of 50 give an edge of 101. Ten enemies spread 4000 x
    // 100 would need 40.6 x 1.99 = 80.8 buckets, more than 4 x 10 + 4 = 44, so the edge doubles to
    // 202, giving 20 columns and 1 row.
    explicit NeighbourBuckets(const std::vector<Enemies*>& live) {
        if (live.empty()) return;
        float maxRadius = 0.0f;
        glm::vec2 low = live.front()->GetPosition(), high = low;
        for (const Enemies* enemy : live) {
            maxRadius = std::max(maxRadius, enemy->GetGroupRadius());
            low = glm::min(low, enemy->GetPosition());
            high = glm::max(high, enemy->GetPosition());
        }
        // A margin over the largest reach absorbs rounding in the division.
        edge = std::max(2.0f * maxRadius * kEdgeMargin, kMinimumEdge);
        origin = low;
        // Never more buckets than a few per enemy, however spread out they are.
        const float maxBuckets = float(kBucketsPerEnemy * live.size() + kBucketsPerEnemy);
        while (((high.x - low.x) / edge + 1.0f) * ((high.y - low.y) / edge + 1.0f) > maxBuckets) edge *= 2.0f;
        // Truncating and adding one gives the corner enemy the last column. BucketAt still clamps,
        // in case rounding pushes a position one bucket past the end.
        columns = uint32_t((high.x - low.x) / edge) + 1;
        rows = uint32_t((high.y - low.y) / edge) + 1;

        // Counting sort by bucket keeps list order inside each bucket.
        bucketOf.resize(live.size());
        // Counts go into starts[b + 1], so after the prefix sum starts[b] is where bucket b begins
        // in members and starts[b + 1] is where it ends.
        starts.assign(size_t(columns) * rows + 1, 0);
        for (size_t i = 0; i < live.size(); ++i) {
            bucketOf[i] = BucketAt(live[i]->GetPosition());
            ++starts[bucketOf[i] + 1];
        }
        for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
        members.resize(live.size());
        std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
        // Filling in increasing i is what keeps list order inside each bucket.
        for (uint32_t i = 0; i < live.size(); ++i) members[fill[bucketOf[i]]++] = i;
    }

    // Calls visit(j) for every enemy j (itself included) in the buckets
    // around enemy i.
    template <class Visit>
    void VisitNear(uint32_t i, Visit&& visit) const {
        // Buckets are numbered row by row, so the up to three buckets of one row lie next to each
        // other in members. Each row is therefore one range, from starts[first] to starts[last +
        // 1]. The conditional lower bounds avoid unsigned wrap-around at the grid's edge. Visits
        // come in bucket order, not list order.
        const uint32_t x = bucketOf[i] % columns, y = bucketOf[i] / columns;
        for (uint32_t by = y > 0 ? y - 1 : 0; by <= std::min(y + 1, rows - 1); ++by) {
            const uint32_t row = by * columns;
            const uint32_t first = row + (x > 0 ? x - 1 : 0), last = row + std::min(x + 1, columns - 1);
            for (uint32_t k = starts[first]; k < starts[last + 1]; ++k) visit(members[k]);
        }
    }

private:
    static constexpr float kEdgeMargin = 1.01f;
    static constexpr float kMinimumEdge = 1.0f; // world units
    static constexpr uint32_t kBucketsPerEnemy = 4;

    uint32_t BucketAt(glm::vec2 position) const {
        const uint32_t x = std::min(uint32_t((position.x - origin.x) / edge), columns - 1);
        const uint32_t y = std::min(uint32_t((position.y - origin.y) / edge), rows - 1);
        return y * columns + x;
    }

    float edge = kMinimumEdge;
    glm::vec2 origin{0.0f};
    uint32_t columns = 1, rows = 1;
    std::vector<uint32_t> bucketOf; // per enemy
    std::vector<uint32_t> starts;   // per bucket, into members; one more at the end
    std::vector<uint32_t> members;  // enemy indices, bucket by bucket
};
} // namespace

EnemyManager::~EnemyManager() {
    // Only timers the manager created: a level without reinforcements never had a spawn timer.
    grm::TimerManager& timers = world.GetTimerManager();
    if (spawnTimer.uid != 0) timers.DeleteTimer(spawnTimer);
    if (regroupTimer.uid != 0) timers.DeleteTimer(regroupTimer);
}

// The seed advances once for each enemy found, so each one is handed a different state. A listed
// enemy with the reinforcement's spawn name gets the player as its target here but no state
// machine, weapon or ranges.
void EnemyManager::Init(uint32_t seed, std::vector<grm::Handle> enemyHandles, grm::Handle playerHandle) {
    randomState = seed;
    player = playerHandle;
    enemies = std::move(enemyHandles);
    // Sight and the wall feelers skip their grid walks where no wall lies;
    // whether one lies within the feelers' reach is a single look.
    const float cell = float(world.GetPhysicsWorld().GetCellSize());
    // The index reach is a whole number of cells: a feeler reach of 40 with 32-unit cells would
    // give 2.
    world.IndexStaticType(EntityType_Wall, uint32_t(std::ceil(FeelerReach(Enemies::WallFeelers, cell) / cell)));
    for (grm::Handle handle : enemies) {
        Enemies* enemy = FindEnemy(handle);
        if (!enemy) continue;
        enemy->SetTarget(player);
        randomState = XorShift32::Next(randomState);
        if (const std::optional<EnemyKind> kind = EnemyKindByName(enemy->GetName());
            kind && *kind != EnemyKind::Reinforcement)
            SetUp(*enemy, *kind);
    }
    RebuildGroups(); // lists the enemies for their updates, too
    // The timer is created only once, so a second Init does not add a second regrouping.
    if (regroupTimer.uid == 0) regroupTimer = world.GetTimerManager().CreateTimer([this] { RebuildGroups(); }, RegroupInterval, true);
}

// Any earlier spawn timer is always deleted, so the settings take effect with a fresh timer, and
// disabling leaves none.
void EnemyManager::ConfigureSpawning(bool enabled, float distance, float chance, int32_t maximum, float spread) {
    spawningEnabled = enabled;
    spawnDistance = distance;
    spawnChance = chance;
    maxReinforcements = maximum;
    spreadAngle = spread;
    grm::TimerManager& timers = world.GetTimerManager();
    if (spawnTimer.uid != 0) {
        timers.DeleteTimer(spawnTimer);
        spawnTimer = grm::NullHandle;
    }
    if (enabled) spawnTimer = timers.CreateTimer([this] { SpawnReinforcement(); }, SpawnInterval, true);
}

// The same randomState goes to the enemy's generator and to its machine. SetUp itself does not
// advance it, so callers advance it between enemies.
void EnemyManager::SetUp(Enemies& enemy, EnemyKind kind) {
    const EnemyKindInfo& info = InfoOf(kind);
    enemy.Setup(randomState, this, info.sightRange, info.groupRadius, info.activeRange);
    enemy.SetStateMachine(BuildEnemyMachine(kind, enemy, randomState));
    enemy.EquipWeapon(CreateWeapon(info.weapon, enemy));
    enemy.SetModel(info.model);
}

// The weapon starts in front of the owner along its facing, with no size and not blocking. The
// casts rely on the handle just created naming an entity of that class.
grm::Handle EnemyManager::CreateWeapon(EnemyWeapon kind, const Enemies& owner) {
    grm::SpawnInfo info;
    info.position = owner.GetPosition() + owner.GetFacing() * WeaponSpawnDistance;
    info.size = glm::vec2(0.0f);
    info.blocksCollision = false;
    info.type = EntityType_Bullet;
    const glm::vec2 offset(HeldOffset);
    if (kind == EnemyWeapon::Axe) {
        info.name = "Melee";
        const grm::Handle handle = world.CreateEntity<Melee>(std::move(info), grm::SpawnRule_Always);
        auto& axe = static_cast<Melee&>(*world.GetEntity(handle));
        axe.SetMeleeStats(AxeRange, AxeDamage, AxeConeCosine);
        axe.SetModel(kAxeModel);
        axe.SetHold(HeldModelScale, offset, QuarterTurn, HeldDistance);
        return handle;
    }
    info.name = "RangedWeapon";
    const grm::Handle handle = world.CreateEntity<RangedWeapons>(std::move(info), grm::SpawnRule_Always);
    auto& staff = static_cast<RangedWeapons&>(*world.GetEntity(handle));
    staff.Configure(EnemyStaffStats);
    staff.SetModel(kStaffModel);
    staff.SetHold(HeldModelScale, offset, 0.0f, HeldDistance);
    return handle;
}

// Prefetching is staggered over three distances so each stage reads what the previous one brought
// in. With a stage length of 4 at slot 10, enemy 22 gets its object, enemy 18 its machine and
// enemy 14 its state. Null entries and slots past the end are skipped.
void EnemyManager::PrefetchAhead(uint32_t slot) const {
    auto ahead = [&](size_t stages) -> const Enemies* {
        const size_t at = size_t(slot) + stages * PrefetchStageLength;
        return at < updateOrder.size() ? updateOrder[at] : nullptr;
    };
    if (const Enemies* enemy = ahead(3)) enemy->PrefetchObject();
    if (const Enemies* enemy = ahead(2)) enemy->PrefetchMachine();
    if (const Enemies* enemy = ahead(1)) enemy->PrefetchState();
}

Enemies* EnemyManager::FindEnemy(grm::Handle handle) const {
    grm::Entity* entity = world.FindEntity(handle);
    return entity && entity->GetType() == EntityType_Enemy ? static_cast<Enemies*>(entity) : nullptr;
}

// An enemy set up by another manager gives nullptr. Such entries in updateOrder and groupEnemies
// are skipped by PrefetchAhead, and VisitMates looks them up by handle instead.
const Enemies* EnemyManager::Registered(const Enemies& enemy) const {
    return enemy.GetManager() == this ? &enemy : nullptr;
}

Enemies* EnemyManager::Registered(Enemies& enemy) const { return enemy.GetManager() == this ? &enemy : nullptr; }

// Greedy grouping, in list order, where groups never merge. Take A, B and C all within reach of
// each other. A finds B ungrouped and founds group 0 as {B, A}, then recruits C if the group has
// room. B and C are then skipped. An ungrouped enemy joins the first grouped neighbour with room.
// A grouped one recruits ungrouped neighbours until its group is full.
void EnemyManager::RebuildGroups() {
    groups.clear();
    groupEnemies.clear();
    // The live enemies, in list order; handles of enemies that are gone leave the list.
    std::vector<Enemies*> live;
    live.reserve(enemies.size());
    // Every surviving enemy starts ungrouped, and gone handles leave the list before slots are
    // given out.
    std::erase_if(enemies, [&](grm::Handle handle) {
        Enemies* enemy = FindEnemy(handle);
        if (!enemy) return true;
        enemy->SetGroupId(-1);
        live.push_back(enemy);
        return false;
    });
    // Slots are given in list order, which makes each slot equal to the enemy's index in both
    // enemies and updateOrder.
    updateOrder.clear();
    for (Enemies* enemy : live) {
        enemy->SetUpdateSlot(uint32_t(updateOrder.size()));
        updateOrder.push_back(Registered(*enemy));
    }
    nextGroupId = 0;

    const NeighbourBuckets buckets(live);
    std::vector<uint32_t> near;
    for (uint32_t i = 0; i < live.size(); ++i) {
        Enemies* e = live[i];
        if (e->GetGroupId() != -1) continue; // grouped before its turn: recruits nobody
        // The others within reach, in list order.
        near.clear();
        buckets.VisitNear(i, [&](uint32_t j) {
            if (j == i) return;
            const Enemies* o = live[j];
            const float reach = e->GetGroupRadius() + o->GetGroupRadius();
            const glm::vec2 between = e->GetPosition() - o->GetPosition();
            if (glm::dot(between, between) < reach * reach) near.push_back(j);
        });
        // VisitNear yields bucket order; sorting restores list order, so the grouping does not
        // depend on bucket layout.
        std::sort(near.begin(), near.end());
        for (uint32_t j : near) {
            Enemies* o = live[j];
            if (o->GetGroupId() != -1) {
                if (e->GetGroupId() != -1) continue;
                auto& group = groups[size_t(o->GetGroupId())];
                if (group.size() >= MaxGroupSize) continue; // full: e looks further
                e->SetGroupId(o->GetGroupId());
                group.push_back(e->GetHandle());
                groupEnemies[size_t(o->GetGroupId())].push_back(Registered(*e));
            } else if (e->GetGroupId() == -1) {
                groups.push_back({o->GetHandle(), e->GetHandle()});
                groupEnemies.push_back({Registered(*o), Registered(*e)});
                o->SetGroupId(nextGroupId);
                e->SetGroupId(nextGroupId);
                ++nextGroupId;
            } else {
                auto& group = groups[size_t(e->GetGroupId())];
                if (group.size() >= MaxGroupSize) break; // full: e recruits nobody more
                o->SetGroupId(e->GetGroupId());
                group.push_back(o->GetHandle());
                groupEnemies[size_t(e->GetGroupId())].push_back(Registered(*o));
            }
        }
    }
}

// Called by the spawn timer. The roll r1 % SpawnRollModulus + Fraction(r2) is compared with
// spawnChance: a 3 and a fraction of 0.5 make 3.5, which spawns only if spawnChance is at least
// 3.5. The generator advances twice even when the roll fails.
void EnemyManager::SpawnReinforcement() {
    if (reinforcementCount >= maxReinforcements) return;
    const uint32_t r1 = XorShift32::Next(randomState);
    const uint32_t r2 = XorShift32::Next(r1);
    randomState = r2;
    if (float(r1 % SpawnRollModulus) + XorShift32::Fraction(r2) > spawnChance) return;

    const auto* hunted = dynamic_cast<const Characters*>(world.FindEntity(player));
    if (!hunted) return;

    const uint32_t r3 = XorShift32::Next(randomState);
    const uint32_t r4 = XorShift32::Next(r3);
    randomState = r4;
    // The angle's size is a fraction of spreadAngle, and the parity of r4 picks its sign. The
    // spawn point therefore lies within spreadAngle either side of straight behind the player's
    // facing, spawnDistance away.
    const float magnitude = XorShift32::Fraction(r3) * spreadAngle;
    const float angle = (r4 % 2 == 1) ? -magnitude : magnitude;
    const glm::vec2 behind = grm::Rotate2D(-hunted->GetFacing(), angle);
    const glm::vec2 position = hunted->GetPosition() + behind * spawnDistance;

    // A place outside the level would only be deleted by the next physics step.
    const grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    if (position.x < 0.0f || position.y < 0.0f || position.x > physics.GetWidth() || position.y > physics.GetHeight())
        return;

    grm::SpawnInfo info;
    info.position = position;
    info.size = ReinforcementSize;
    info.name = InfoOf(EnemyKind::Reinforcement).spawnName;
    info.blocksCollision = true;
    info.type = EntityType_Enemy;
    const grm::Handle handle = world.CreateEntity<Enemies>(std::move(info), grm::SpawnRule_NoOverlap);
    // A spawn refused for overlap returns a zero handle. The generator has still advanced, but the
    // count has not.
    if (handle.uid == 0) return;

    // Appended to enemies and updateOrder together, so its slot is the last index of both. It
    // stays ungrouped until the next RebuildGroups.
    enemies.push_back(handle);
    ++reinforcementCount;
    Enemies* enemy = FindEnemy(handle);
    enemy->SetReinforcement(true);
    enemy->SetTarget(player);
    SetUp(*enemy, EnemyKind::Reinforcement);
    updateOrder.push_back(Registered(*enemy));
    enemy->SetUpdateSlot(uint32_t(updateOrder.size() - 1));
}

// The entry is found by UID in enemies and erased from updateOrder at the same place. A groupId of
// -1 means ungrouped, so there is no group entry to remove.
void EnemyManager::RemoveEnemy(grm::Handle enemy, int32_t groupId) {
    // The enemies after it keep their update places, one too far on, until
    // the next regrouping: telling each would touch every one of them.
    if (!RemoveByUid(enemies, updateOrder, enemy))
        grm::Log(grm::LogError, "No enemy removed from the enemy manager enemyhandle list");
    if (groupId == -1) return;
    if (groupId < 0 || size_t(groupId) >= groups.size() ||
        !RemoveByUid(groups[size_t(groupId)], groupEnemies[size_t(groupId)], enemy))
        grm::Log(grm::LogError, "No enemy removed from the enemy manager neighbourlist");
}

// Calls visit for every mate except self (matched by UID) whose enemy still exists, and returns
// how many were visited. A group of one or an out-of-range id gives 0.
template <class Visit>
int EnemyManager::VisitMates(int32_t groupId, grm::Handle self, Visit&& visit) const {
    if (groupId < 0 || size_t(groupId) >= groups.size()) return 0;
    const std::vector<grm::Handle>& group = groups[size_t(groupId)];
    if (group.size() <= 1) return 0;
    const std::vector<const Enemies*>& members = groupEnemies[size_t(groupId)];
    int count = 0;
    for (size_t i = 0; i < group.size(); ++i) {
        const grm::Handle handle = group[i];
        if (handle.uid == self.uid) continue;
        if (const Enemies* mate = members[i] ? members[i] : FindEnemy(handle)) {
            visit(*mate);
            ++count;
        }
    }
    return count;
}

// A gone enemy gets zero forces.
EnemyManager::GroupForces EnemyManager::Forces(int32_t groupId, grm::Handle self) const {
    const Enemies* own = FindEnemy(self);
    return own ? Forces(groupId, *own) : GroupForces{};
}

// One walk over the mates gives all three forces. The count of mates is passed along with the sums
// of their velocities and positions.
EnemyManager::GroupForces EnemyManager::Forces(int32_t groupId, const Enemies& self) const {
    const glm::vec2 at = self.GetPosition();
    glm::vec2 separation(0.0f), velocities(0.0f), positions(0.0f);
    const int others = VisitMates(groupId, self.GetHandle(), [&](const Enemies& mate) {
        separation += SeparationFrom(at, mate.GetPosition());
        velocities += mate.GetVelocity2D();
        positions += mate.GetPosition();
    });
    return {separation, AlignmentForce(velocities, others, self.GetVelocity2D()),
            CohesionForce(positions, others, at, self.GetVelocity2D())};
}

// Each of these three computes all three forces and keeps one.
glm::vec2 EnemyManager::Separation(int32_t groupId, grm::Handle self) const { return Forces(groupId, self).separation; }

glm::vec2 EnemyManager::Alignment(int32_t groupId, grm::Handle self) const { return Forces(groupId, self).alignment; }

glm::vec2 EnemyManager::Cohesion(int32_t groupId, grm::Handle self) const { return Forces(groupId, self).cohesion; }
