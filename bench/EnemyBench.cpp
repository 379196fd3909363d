// The enemies' own frame against the physics step that moves them.
//
// Scene: a 4096 x 4096 level (16-unit cells) with a wall around it and 400
// interior wall segments; N enemies of the three level kinds ("Enemy",
// "RangedEnemy", "EnemyNoWander" in turn) placed where they overlap nothing,
// set up and grouped by an EnemyManager as a level would be. So that every
// enemy is awake, the player stands in for a grid of 100 stand-in targets,
// 400 units apart (every point of the level is within 300 of one), and each
// enemy hunts its nearest.
//
//   BM_EnemyFrame/N    every enemy's Update: its state machine (transitions
//                      with their sight rays, wandering, chasing, striking,
//                      shooting) and its steering (three wall feelers, the
//                      three group forces). Between frames, untimed, the
//                      physics step moves everything, so the scene evolves.
//   BM_EnemyPhysics/N  PhysicsWorld::Update on the same scene after one enemy
//                      frame has given every enemy its velocity: the step
//                      that moves the same enemies (and their weapons).
//   BM_EnemyCrowd/N    as BM_EnemyFrame, on a crowd: an open arena (only the
//                      wall around it), one player in its middle and N
//                      enemies scattered within kCrowdRadius of it, all
//                      seeing and hunting that player, so they converge on
//                      it. Their groups touch each other all over the crowd.
//   BM_RebuildGroupsCrowd/N  EnemyManager::RebuildGroups on that crowd.
//
// Each run starts from the same scene and takes kFrames frames of 16 ms.
#include "EntityTypes.h"
#include "characters/Characters.h"
#include "enemies/EnemyManager.h"
#include "enemies/Enemies.h"

#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/ServiceRegistry.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/ResourceManager.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kLevelSize = 4096;
constexpr unsigned kCellSize = 16;
constexpr float kDt = 16.0f;
constexpr int kFrames = 100;
constexpr float kTargetSpacing = 400.0f;
constexpr const char* kKinds[] = {"Enemy", "RangedEnemy", "EnemyNoWander"};
// The crowd: enemies within this distance of the player, which they see and
// hunt from anywhere in it.
constexpr float kCrowdRadius = 1000.0f;
constexpr float kCrowdRange = 2000.0f;

enum class Layout { Scattered, Crowd };

class BenchWorld : public grm::World {
public:
    BenchWorld() { BuildSimulation(kLevelSize, kLevelSize, kCellSize); }
};

grm::SpawnInfo Box(glm::vec2 position, glm::vec2 size, const char* name, int32_t type) {
    grm::SpawnInfo info;
    info.position = position;
    info.size = size;
    info.name = name;
    info.blocksCollision = true;
    info.type = type;
    return info;
}

struct EnemyScene {
    explicit EnemyScene(int count, Layout layout = Layout::Scattered) {
        grm::SetLogPrinting(false);
        grm::RenderBackend::InitializeHeadless();
        grm::services::SetResourceManager(&resources);
        grm::services::SetWorld(&world);
        grm::XorShift32 random(2463534242u);
        auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };

        const float size = float(kLevelSize), edge = size - 16.0f;
        world.CreateEntity<grm::Entity>(Box({0, 0}, {size, 16}, "Wall", EntityType_Wall), grm::SpawnRule_Always);
        world.CreateEntity<grm::Entity>(Box({0, edge}, {size, 16}, "Wall", EntityType_Wall), grm::SpawnRule_Always);
        world.CreateEntity<grm::Entity>(Box({0, 16}, {16, edge - 16}, "Wall", EntityType_Wall), grm::SpawnRule_Always);
        world.CreateEntity<grm::Entity>(Box({edge, 16}, {16, edge - 16}, "Wall", EntityType_Wall), grm::SpawnRule_Always);
        const int interiorWalls = layout == Layout::Scattered ? 400 : 0;
        for (int i = 0; i < interiorWalls; ++i) {
            const float length = 16.0f * float(2 + random.Next() % 12);
            const glm::vec2 extent = random.Next() % 2 ? glm::vec2(length, 16) : glm::vec2(16, length);
            const glm::vec2 at(std::floor(uniform(32, size - 32 - extent.x) / 16) * 16,
                               std::floor(uniform(32, size - 32 - extent.y) / 16) * 16);
            world.CreateEntity<grm::Entity>(Box(at, extent, "Wall", EntityType_Wall), grm::SpawnRule_Always);
        }
        const glm::vec2 middle(size / 2);
        if (layout == Layout::Crowd) {
            targets.push_back(world.CreateEntity<Characters>(Box(middle, {16, 16}, "Player", EntityType_Player),
                                                             grm::SpawnRule_Always));
        } else {
            for (float y = kTargetSpacing / 2; y < size; y += kTargetSpacing)
                for (float x = kTargetSpacing / 2; x < size; x += kTargetSpacing) {
                    const grm::Handle target = world.CreateEntity<Characters>(
                        Box({x, y}, {16, 16}, "Player", EntityType_Player), grm::SpawnRule_NoOverlap);
                    if (target.uid != 0) targets.push_back(target);
                }
        }

        std::vector<grm::Handle> enemies;
        while (int(enemies.size()) < count) {
            glm::vec2 at(uniform(32, size - 48), uniform(32, size - 48));
            if (layout == Layout::Crowd) {
                at = middle + glm::vec2(uniform(-kCrowdRadius, kCrowdRadius), uniform(-kCrowdRadius, kCrowdRadius));
                const glm::vec2 from = at - middle;
                if (glm::dot(from, from) > kCrowdRadius * kCrowdRadius) continue;
            }
            const grm::Handle enemy = world.CreateEntity<Enemies>(
                Box(at, {16, 16}, kKinds[enemies.size() % 3], EntityType_Enemy), grm::SpawnRule_NoOverlap);
            if (enemy.uid != 0) enemies.push_back(enemy);
        }
        manager = std::make_unique<EnemyManager>(world);
        manager->Init(12345u, enemies, targets.front());
        for (grm::Handle handle : enemies) {
            Enemies& enemy = static_cast<Enemies&>(*world.GetEntity(handle));
            enemy.SetTarget(Nearest(enemy.GetPosition()));
            if (layout == Layout::Crowd)
                enemy.Setup(enemy.GetRandomState(), manager.get(), kCrowdRange, enemy.GetGroupRadius(), kCrowdRange);
            this->enemies.push_back(&enemy);
        }
    }

    ~EnemyScene() {
        // Enemies unregister from the manager, so they go before it.
        for (Enemies* enemy : enemies) world.DeleteEntity(enemy->GetHandle());
        world.Update(0.0f);
        manager.reset();
        grm::services::SetWorld(nullptr);
        grm::services::SetResourceManager(nullptr);
    }

    grm::Handle Nearest(glm::vec2 at) const {
        grm::Handle best;
        float bestDistance = 1e30f;
        for (grm::Handle target : targets) {
            const glm::vec2 between = world.GetEntity(target)->GetPosition() - at;
            const float distance = glm::dot(between, between);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = target;
            }
        }
        return best;
    }

    void EnemyFrame() {
        for (Enemies* enemy : enemies) enemy->Update(kDt);
    }

    grm::ResourceManager resources;
    BenchWorld world;
    std::unique_ptr<EnemyManager> manager;
    std::vector<grm::Handle> targets;
    std::vector<Enemies*> enemies;
};

// Seconds of CPU time this thread has used.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Times the enemy frames of a scene (thread CPU time), with the untimed
// physics step between them.
void RunEnemyFrames(benchmark::State& state, EnemyScene& scene) {
    int64_t awake = 0;
    for (auto _ : state) {
        // Timed by hand (thread CPU time), so the untimed physics step needs
        // no pause and resume of the benchmark's own clocks.
        const double start = ThreadSeconds();
        scene.EnemyFrame();
        state.SetIterationTime(ThreadSeconds() - start);
        for (Enemies* enemy : scene.enemies)
            awake += enemy->DistanceSqToTarget() <= enemy->GetActiveRange() * enemy->GetActiveRange();
        scene.world.GetPhysicsWorld().Update(kDt);
    }
    state.counters["awake"] = benchmark::Counter(double(awake), benchmark::Counter::kAvgIterations);
    state.counters["groups"] = double(scene.manager->GetGroups().size());
    size_t largest = 0;
    for (const auto& group : scene.manager->GetGroups()) largest = std::max(largest, group.size());
    state.counters["largest group"] = double(largest);
}

void BM_EnemyFrame(benchmark::State& state) {
    EnemyScene scene(int(state.range(0)));
    RunEnemyFrames(state, scene);
}
BENCHMARK(BM_EnemyFrame)->Arg(2000)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EnemyCrowd(benchmark::State& state) {
    EnemyScene scene(int(state.range(0)), Layout::Crowd);
    RunEnemyFrames(state, scene);
}
BENCHMARK(BM_EnemyCrowd)->Arg(2000)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RebuildGroupsCrowd(benchmark::State& state) {
    EnemyScene scene(int(state.range(0)), Layout::Crowd);
    for (auto _ : state) scene.manager->RebuildGroups();
    state.counters["groups"] = double(scene.manager->GetGroups().size());
}
BENCHMARK(BM_RebuildGroupsCrowd)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_EnemyPhysics(benchmark::State& state) {
    EnemyScene scene(int(state.range(0)));
    scene.EnemyFrame();
    for (auto _ : state) scene.world.GetPhysicsWorld().Update(kDt);
    state.counters["moving"] = double(scene.world.GetPhysicsWorld().GetMovingList().size());
}
BENCHMARK(BM_EnemyPhysics)->Arg(2000)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace
