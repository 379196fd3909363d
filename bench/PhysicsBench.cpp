// The physics step and ray queries on a crowded level, with Box2D's dynamic
// AABB tree doing the same step as the peer.
//
// Scene: for N = 10,000 a 4096 x 4096 level (16-unit cells) with a wall
// around it and 400 interior wall segments; N moving, blocking 16 x 16 boxes
// with random velocities of 1 to 4 units per 100 ms. Larger N keep the
// density: the level's area and the number of wall segments grow with N (at
// 100,000 a 12,960 x 12,960 level with 4,000 segments). One iteration is one step of 16 ms;
// each run starts from the same scene and takes kSteps steps.
//
//   BM_PhysicsStep/N     PhysicsWorld::Update
//   BM_Box2DTreeStep/N   the same per-axis step on a b2DynamicTree: per moving
//                        box two probe queries (x, then y) with the exact
//                        overlap test and blocking rule, contact collection,
//                        then MoveProxy to the new box
//   BM_Raycast           PhysicsWorld::Raycast, 256-unit rays from random points
#include "Core/Random.h"
#include "World/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kLevelSize = 4096.0f; // for kDensityMovers movers
constexpr int kDensityMovers = 10000;
constexpr int kWallSegments = 400; // for kDensityMovers movers
constexpr int32_t kCellSize = 16;
constexpr float kDt = 16.0f;
// Both steppers run the same number of steps from the same scene, so their
// contact counts must agree (a check that they do the same work).
constexpr int kSteps = 100;

struct SceneBox {
    glm::vec2 position;
    glm::vec2 size;
    glm::vec2 velocity;
    bool moving;
};

// The engine's generator, with draws turned into floats in [low, high).
struct Random {
    grm::XorShift32 generator{2463534242u};
    uint32_t Next() { return generator.Next(); }
    float Uniform(float low, float high) { return low + (high - low) * float(Next() >> 8) * (1.0f / 16777216.0f); }
};

// The level's edge for `moving` movers at the density of the 10,000 scene,
// in whole cells.
float LevelSizeFor(int moving) {
    const float scaled = kLevelSize * std::sqrt(float(moving) / float(kDensityMovers));
    return std::max(kLevelSize, std::round(scaled / kCellSize) * kCellSize);
}

struct Scene {
    float levelSize = kLevelSize;
    std::vector<SceneBox> boxes;
};

// Walls first, then `moving` boxes placed where they overlap nothing.
Scene MakeScene(int moving) {
    Scene scene;
    const float levelSize = scene.levelSize = LevelSizeFor(moving);
    std::vector<SceneBox>& boxes = scene.boxes;
    Random random;
    const float edge = levelSize - 16.0f;
    boxes.push_back({{0, 0}, {levelSize, 16}, {0, 0}, false});
    boxes.push_back({{0, edge}, {levelSize, 16}, {0, 0}, false});
    boxes.push_back({{0, 16}, {16, edge - 16}, {0, 0}, false});
    boxes.push_back({{edge, 16}, {16, edge - 16}, {0, 0}, false});
    const int segments = int(std::lround(double(kWallSegments) * (levelSize / kLevelSize) * (levelSize / kLevelSize)));
    for (int i = 0; i < segments; ++i) {
        float length = 16.0f * float(2 + random.Next() % 12);
        glm::vec2 size = random.Next() % 2 ? glm::vec2(length, 16) : glm::vec2(16, length);
        glm::vec2 at(std::floor(random.Uniform(32, levelSize - 32 - size.x) / 16) * 16,
                     std::floor(random.Uniform(32, levelSize - 32 - size.y) / 16) * 16);
        boxes.push_back({at, size, {0, 0}, false});
    }
    // Placement uses a physics world of its own as the overlap index.
    grm::PhysicsWorld placement;
    const uint32_t cells = uint32_t(levelSize) / kCellSize;
    placement.InitGrid(cells, cells, kCellSize);
    std::vector<glm::vec2> positions;
    positions.reserve(boxes.size() + size_t(moving));
    for (const SceneBox& box : boxes) {
        positions.push_back(box.position);
        placement.CreatePhysicsObject({}, &positions.back(), box.size, true);
    }
    while (moving > 0) {
        glm::vec2 at(random.Uniform(20, levelSize - 40), random.Uniform(20, levelSize - 40));
        if (placement.OverlapsBlocking(at - 1.0f, glm::vec2(18))) continue;
        float angle = random.Uniform(0, 6.2831853f);
        float speed = random.Uniform(1, 4);
        boxes.push_back({at, {16, 16}, speed * glm::vec2(std::cos(angle), std::sin(angle)), true});
        positions.push_back(at);
        placement.CreatePhysicsObject({}, &positions.back(), {16, 16}, true);
        --moving;
    }
    return scene;
}

class CountingListener : public grm::PhysicsListener {
public:
    void OnContact(grm::Handle, grm::Handle) override { ++contacts; }
    void OnOutOfBounds(grm::Handle) override { ++departures; }
    int64_t contacts = 0;
    int64_t departures = 0;
};

// The scene in a PhysicsWorld; entity handles are {i, i + 1}.
struct GridScene {
    explicit GridScene(const Scene& scene) : physics(&listener) {
        const std::vector<SceneBox>& boxes = scene.boxes;
        const uint32_t cells = uint32_t(scene.levelSize) / kCellSize;
        physics.InitGrid(cells, cells, kCellSize);
        positions.reserve(boxes.size());
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            positions.push_back(boxes[i].position);
            grm::Handle handle = physics.CreatePhysicsObject({i, i + 1}, &positions.back(), boxes[i].size, true);
            if (boxes[i].moving) physics.GetPhysicsObject(handle)->SetVelocity(boxes[i].velocity);
        }
    }
    CountingListener listener;
    std::vector<glm::vec2> positions; // reserved: addresses stay put
    grm::PhysicsWorld physics;
};

void BM_PhysicsStep(benchmark::State& state) {
    GridScene scene(MakeScene(int(state.range(0))));
    for (auto _ : state) scene.physics.Update(kDt);
    state.counters["contacts/step"] =
        benchmark::Counter(double(scene.listener.contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Arg(10000)->Arg(100000)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

// The same step on Box2D's dynamic tree. Coordinates are scaled to Box2D's
// metre-sized units (a 16-unit box is 1 x 1), the regime its fattening margin
// and displacement prediction are tuned for.
class TreeScene {
public:
    explicit TreeScene(const Scene& scene) : m_boxes(scene.boxes), m_levelSize(scene.levelSize) {
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            m_proxies.push_back(m_tree.CreateProxy(Aabb(m_boxes[i].position, m_boxes[i].size),
                                                   reinterpret_cast<void*>(static_cast<intptr_t>(i))));
            if (m_boxes[i].moving) m_moving.push_back(uint32_t(i));
        }
        m_contacts.reserve(24);
    }

    void Step(float dt) {
        const float step = dt * 0.01f;
        for (uint32_t self : m_moving) {
            SceneBox& box = m_boxes[self];
            m_contacts.clear();
            bool blocked[2] = {false, false};
            glm::vec2 target = box.position;
            for (int axis = 0; axis < 2; ++axis) {
                Probe probe{this, self, box.position, box.position + box.size, false};
                probe.min[axis] += box.velocity[axis] * step;
                probe.max[axis] += box.velocity[axis] * step;
                m_tree.Query(&probe, Aabb(probe.min, probe.max - probe.min));
                blocked[axis] = probe.blocked;
                if (!blocked[axis]) target[axis] += box.velocity[axis] * step;
            }
            if (!(blocked[0] && blocked[1])) {
                if (target.x < 0 || target.y < 0 || target.x > m_levelSize || target.y > m_levelSize) {
                    ++departures;
                } else {
                    const glm::vec2 displacement = (target - box.position) * kScale;
                    box.position = target;
                    m_tree.MoveProxy(m_proxies[self], Aabb(box.position, box.size), {displacement.x, displacement.y});
                }
            }
            for (uint32_t other : m_contacts) contacts += m_boxes[other].moving ? 1 : 2;
        }
    }

    int64_t contacts = 0;
    int64_t departures = 0;

private:
    static constexpr float kScale = 1.0f / 16.0f;

    struct Probe {
        TreeScene* scene;
        uint32_t self;
        glm::vec2 min, max;
        bool blocked;
        bool QueryCallback(int32 proxy) {
            const uint32_t other = uint32_t(reinterpret_cast<intptr_t>(scene->m_tree.GetUserData(proxy)));
            if (other == self) return true;
            const SceneBox& box = scene->m_boxes[other];
            const glm::vec2 otherMax = box.position + box.size;
            if (box.position.x <= max.x && otherMax.x >= min.x && box.position.y <= max.y && otherMax.y >= min.y) {
                auto& list = scene->m_contacts;
                if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
                blocked = true; // every box of the scene blocks
            }
            return true;
        }
    };

    static b2AABB Aabb(glm::vec2 position, glm::vec2 size) {
        b2AABB aabb;
        aabb.lowerBound = {position.x * kScale, position.y * kScale};
        aabb.upperBound = {(position.x + size.x) * kScale, (position.y + size.y) * kScale};
        return aabb;
    }

    std::vector<SceneBox> m_boxes;
    float m_levelSize;
    std::vector<int32> m_proxies;
    std::vector<uint32_t> m_moving;
    std::vector<uint32_t> m_contacts;
    b2DynamicTree m_tree;
};

void BM_Box2DTreeStep(benchmark::State& state) {
    TreeScene scene(MakeScene(int(state.range(0))));
    for (auto _ : state) scene.Step(kDt);
    state.counters["contacts/step"] = benchmark::Counter(double(scene.contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Box2DTreeStep)->Arg(10000)->Arg(100000)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

void BM_Raycast(benchmark::State& state) {
    GridScene scene(MakeScene(10000));
    Random random;
    std::vector<grm::Ray2D> rays(4096);
    for (grm::Ray2D& ray : rays) {
        float angle = random.Uniform(0, 6.2831853f);
        ray.origin = {random.Uniform(16, kLevelSize - 16), random.Uniform(16, kLevelSize - 16)};
        ray.direction = {std::cos(angle), std::sin(angle)};
    }
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        float t = 0.0f;
        grm::Handle hit = scene.physics.Raycast(rays[next], 256.0f, t);
        hits += hit.uid != 0;
        benchmark::DoNotOptimize(t);
        next = (next + 1) % rays.size();
    }
    state.counters["hit rate"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast);

} // namespace
