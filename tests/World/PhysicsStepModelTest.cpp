// The physics step against a plain model of its rules: cell lists of handles
// (append on filing; on removal, found by UID, the last entry takes its place),
// each axis probe walking the cells of its box and the contacts listed once per
// partner in the order found. Random crowded scenes with boxes of many sizes
// that cross cell edges, block or not, rest or move, and leave the level; on
// grids whose cell size is a power of two or not, and with boxes spanning more
// cells than a span can count. After every step the positions, the contacts in
// order, the departures and every cell's list must match the model's.
#include "World/PhysicsWorld.h"

#include "Core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace {

using grm::Handle;

struct Box {
    glm::vec2 position, size, velocity;
    bool blocks;
    bool moving;
};

// The step's rules written out plainly; box n is entity n + 1.
class Model {
public:
    Model(uint32_t columns, uint32_t rows, int32_t cellSize)
        : m_columns(columns), m_rows(rows), m_cellSize(float(cellSize)), m_width(float(columns) * float(cellSize)),
          m_height(float(rows) * float(cellSize)), m_cells(size_t(columns) * rows) {}

    std::vector<Box> boxes;
    std::vector<uint32_t> moving;
    std::vector<std::pair<uint32_t, uint32_t>> contacts;
    std::vector<uint32_t> leaving;

    void Add(const Box& box) {
        boxes.push_back(box);
        m_filed.emplace_back();
        File(uint32_t(boxes.size() - 1));
        if (box.moving) moving.push_back(uint32_t(boxes.size() - 1));
    }

    const std::vector<uint32_t>& Cell(size_t i) const { return m_cells[i]; }

    void Step(float dt) {
        const float s = dt * 0.01f;
        for (uint32_t self : moving) {
            Box& box = boxes[self];
            std::vector<uint32_t> listed;
            bool blocked[2] = {false, false};
            glm::vec2 target = box.position;
            for (int axis = 0; axis < 2; ++axis) {
                glm::vec2 probe = box.position;
                probe[axis] = box.position[axis] + box.velocity[axis] * s;
                std::vector<uint32_t> seen;
                for (size_t cell : CellsOf(probe, box.size)) {
                    for (uint32_t other : m_cells[cell]) {
                        if (std::find(seen.begin(), seen.end(), other) != seen.end()) continue;
                        seen.push_back(other);
                        if (other == self) continue;
                        const Box& o = boxes[other];
                        const glm::vec2 probeMax = probe + box.size, otherMax = o.position + o.size;
                        if (!(o.position.x <= probeMax.x && otherMax.x >= probe.x && o.position.y <= probeMax.y &&
                              otherMax.y >= probe.y))
                            continue;
                        if (std::find(listed.begin(), listed.end(), other) == listed.end()) listed.push_back(other);
                        if (box.blocks && o.blocks) blocked[axis] = true;
                    }
                }
                if (!blocked[axis]) target[axis] = box.position[axis] + box.velocity[axis] * s;
            }
            if (!(blocked[0] && blocked[1])) {
                if (target.x < 0 || target.y < 0 || target.x > m_width || target.y > m_height) {
                    leaving.push_back(self + 1);
                } else {
                    Unfile(self);
                    box.position = target;
                    File(self);
                }
            }
            for (uint32_t other : listed) {
                contacts.emplace_back(self + 1, other + 1);
                if (!boxes[other].moving) contacts.emplace_back(other + 1, self + 1);
            }
        }
    }

private:
    std::vector<size_t> CellsOf(glm::vec2 p, glm::vec2 s) const {
        float minX = p.x, maxX = p.x + s.x, minY = p.y, maxY = p.y + s.y;
        if (minX < 0) {
            if (maxX < 0) return {};
            minX = 0;
        }
        if (minY < 0) {
            if (maxY < 0) return {};
            minY = 0;
        }
        if (maxX > m_width) {
            if (minX > m_width) return {};
            maxX = m_width;
        }
        if (maxY > m_height) {
            if (minY > m_height) return {};
            maxY = m_height;
        }
        const size_t x0 = size_t(std::floor(minX / m_cellSize)), x1 = size_t(std::ceil(maxX / m_cellSize));
        const size_t y0 = size_t(std::floor(minY / m_cellSize)), y1 = size_t(std::ceil(maxY / m_cellSize));
        std::vector<size_t> cells;
        for (size_t y = y0; y < y1; ++y)
            for (size_t x = x0; x < x1; ++x) cells.push_back(y * m_columns + x);
        return cells;
    }
    void File(uint32_t id) {
        m_filed[id] = CellsOf(boxes[id].position, boxes[id].size);
        for (size_t cell : m_filed[id]) m_cells[cell].push_back(id);
    }
    void Unfile(uint32_t id) {
        for (size_t cell : m_filed[id]) {
            auto& list = m_cells[cell];
            *std::find(list.begin(), list.end(), id) = list.back();
            list.pop_back();
        }
    }

    uint32_t m_columns, m_rows;
    float m_cellSize, m_width, m_height;
    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<std::vector<size_t>> m_filed;
};

class Recorder : public grm::PhysicsListener {
public:
    void OnContact(Handle entity, Handle other) override { contacts.emplace_back(entity.uid, other.uid); }
    void OnOutOfBounds(Handle entity) override { leaving.push_back(entity.uid); }
    std::vector<std::pair<uint32_t, uint32_t>> contacts;
    std::vector<uint32_t> leaving;
};

struct Scene {
    const char* what;
    uint32_t columns, rows;
    int32_t cellSize;
    int boxes;
    float largest;   // box edges from 0 to this, world units
    float fastest;   // velocity components up to this, world units per 100 ms
    glm::vec2 wide;  // size of one extra resting box at the origin (none when zero)
};

void PlayAgainstModel(const Scene& scene, uint32_t seed) {
    SCOPED_TRACE(scene.what);
    grm::XorShift32 random(seed);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    Recorder recorder;
    grm::PhysicsWorld physics(&recorder);
    physics.InitGrid(scene.columns, scene.rows, scene.cellSize);
    Model model(scene.columns, scene.rows, scene.cellSize);
    const glm::vec2 level(float(scene.columns) * float(scene.cellSize), float(scene.rows) * float(scene.cellSize));
    std::deque<glm::vec2> positions;
    std::vector<Handle> handles;
    auto add = [&](const Box& box) {
        positions.push_back(box.position);
        const uint32_t n = uint32_t(positions.size());
        handles.push_back(physics.CreatePhysicsObject({n, n}, &positions.back(), box.size, box.blocks));
        if (box.moving) physics.GetPhysicsObject(handles.back())->SetVelocity(box.velocity);
        model.Add(box);
    };
    // Stepped in place every step (a zero velocity set), so it is moved to
    // the end of every cell it covers.
    if (scene.wide.x > 0) add({{0, 0}, scene.wide, {0, 0}, true, true});
    for (int i = 0; i < scene.boxes; ++i) {
        Box box;
        box.position = {uniform(-8, level.x), uniform(-8, level.y)};
        // Some boxes on cell edges, where touching boxes share no cell.
        if (random.Next() % 4 == 0) box.position = glm::floor(box.position / float(scene.cellSize)) * float(scene.cellSize);
        box.size = {uniform(0, scene.largest), uniform(0, scene.largest)};
        box.velocity = {uniform(-scene.fastest, scene.fastest), uniform(-scene.fastest, scene.fastest)};
        if (random.Next() % 5 == 0) box.velocity[random.Next() % 2] = 0;
        box.blocks = random.Next() % 3 != 0;
        box.moving = random.Next() % 4 != 0;
        add(box);
    }
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        physics.Update(16.0f);
        model.Step(16.0f);
        ASSERT_EQ(recorder.contacts, model.contacts);
        ASSERT_EQ(recorder.leaving, model.leaving);
        for (size_t i = 0; i < handles.size(); ++i) {
            ASSERT_EQ(physics.GetPhysicsObject(handles[i])->GetPosition(), model.boxes[i].position) << "box " << i;
        }
        for (uint32_t y = 0; y < scene.rows; ++y) {
            for (uint32_t x = 0; x < scene.columns; ++x) {
                std::vector<uint32_t> filed;
                for (const Handle& handle : physics.GetCell(x, y).handles)
                    filed.push_back(physics.GetPhysicsObject(handle)->GetEntity().uid - 1);
                ASSERT_EQ(filed, model.Cell(size_t(y) * scene.columns + x)) << "cell " << x << ", " << y;
            }
        }
    }
}

TEST(PhysicsStepModel, CrowdedScenesStepAsTheRulesSay) {
    const Scene scenes[] = {
        {"power-of-two cells", 12, 10, 16, 90, 40, 30, {0, 0}},
        {"cells of 12 units", 12, 10, 12, 90, 40, 30, {0, 0}},
        {"small boxes, slow", 16, 16, 16, 200, 18, 4, {0, 0}},
        {"a box wider than a span counts", 70000, 2, 1, 60, 6, 30, {69000, 1}},
    };
    for (const Scene& scene : scenes)
        for (uint32_t seed : {1u, 2u, 3u}) PlayAgainstModel(scene, seed);
}

} // namespace
