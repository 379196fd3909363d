// The uniform grid, the per-axis step with its contacts, and the ray queries.
#include "World/PhysicsWorld.h"

#include "Core/Log.h"
#include "Core/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <span>
#include <limits>
#include <utility>
#include <vector>

namespace {

using grm::Handle;

// Contact records one OnContact call as the pair of entity UIDs, in call order. The defaulted
// equality lets whole vectors of contacts be compared, order and duplicates included, with a
// single EXPECT_EQ.
struct Contact {
    uint32_t entity;
    uint32_t other;
    friend bool operator==(const Contact&, const Contact&) = default;
};

// With this printer gtest shows a mismatched contact list as readable pairs instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Contact& c) {
    return out << "{" << c.entity << " touched " << c.other << "}";
}

// A physics world on a grid of 16-unit cells (8 x 8 cells unless given) whose
// boxes belong to pretend entities: the entity UID of the n-th box is n.
class Physics : public ::testing::Test, public grm::PhysicsListener {
protected:
    void SetUp() override { Reset(); }
    // A fresh, empty 8 x 8 grid.
    void Reset() {
        // The old world is destroyed before positions is cleared, because its objects hold
        // pointers into positions and must not outlive them.
        world.reset();
        positions.clear();
        contacts.clear();
        leaving.clear();
        // The fixture is its own listener, so every contact and out-of-bounds report lands in
        // contacts and leaving. Eight cells of 16 units make a 128 x 128 level.
        world = std::make_unique<grm::PhysicsWorld>(this);
        world->InitGrid(8, 8, 16);
    }

    // Adds a box and returns its physics handle.
    Handle Add(glm::vec2 position, glm::vec2 size, bool blocks) {
        // The position is appended before the handle is built, so the n-th box gets UID n
        // (counting from 1). A deque keeps existing elements in place on push_back, so every
        // pointer handed out earlier stays valid until Reset.
        positions.push_back(position);
        Handle entity{uint32_t(positions.size()), uint32_t(positions.size())};
        return physics().CreatePhysicsObject(entity, &positions.back(), size, blocks);
    }
    // The handle is not checked. Tests only pass handles of boxes that are still alive.
    grm::PhysicsObject& Object(Handle handle) { return *physics().GetPhysicsObject(handle); }
    glm::vec2 Position(Handle handle) { return Object(handle).GetPosition(); }
    // Contacts and leaving record entity UIDs, so tests use EntityOf to turn a physics handle into
    // the value they expect to see there.
    uint32_t EntityOf(Handle handle) { return Object(handle).GetEntity().uid; }

    void OnContact(Handle entity, Handle other) override { contacts.push_back({entity.uid, other.uid}); }
    void OnOutOfBounds(Handle entity) override { leaving.push_back(entity.uid); }

    std::deque<glm::vec2> positions; // stable addresses, like entity fields
    std::unique_ptr<grm::PhysicsWorld> world;
    grm::PhysicsWorld& physics() { return *world; }
    std::vector<Contact> contacts;
    std::vector<uint32_t> leaving;
};

using Cells = std::vector<std::pair<uint32_t, uint32_t>>;

// Filed copies a cell's list so it can be compared in order, since the filing order is part of
// what these tests check.
std::vector<Handle> Filed(const grm::GridCell& cell) { return std::vector<Handle>(cell.handles.begin(), cell.handles.end()); }

// The pairs keep GetCells' own order, so expectations also pin down that order (rows outer, x
// inner).
Cells CellsOf(const std::vector<const grm::GridCell*>& cells) {
    Cells result;
    for (const grm::GridCell* cell : cells) result.emplace_back(cell->x, cell->y);
    return result;
}

TEST_F(Physics, FilesBoxesInTheCellsTheyCover) {
    struct Case {
        const char* what;
        glm::vec2 position, size;
        Cells cells;
    };
    // Worked cases with 16-unit cells: {8, 24} of size 16 spans x 8..24 and y 24..40, so it takes
    // columns 0 and 1 in rows 1 and 2. {16, 0} ends at x 32, which lies on a boundary, so it takes
    // column 1 only. {16, 16} of zero size sits on a corner and takes no cell. Boxes reaching past
    // 0 or 128 are clipped to the grid.
    const Case cases[] = {
        {"one cell", {0, 0}, {16, 16}, {{0, 0}}},
        {"edge on a boundary stays out of the next cell", {16, 0}, {16, 16}, {{1, 0}}},
        {"straddling four cells, rows outer", {8, 24}, {16, 16}, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {"zero size inside a cell", {5, 5}, {0, 0}, {{0, 0}}},
        {"zero size on a boundary", {16, 16}, {0, 0}, {}},
        {"partly outside below and left", {-8, -8}, {16, 16}, {{0, 0}}},
        {"partly outside above and right", {120, 120}, {16, 16}, {{7, 7}}},
        {"wholly outside", {-20, 40}, {16, 16}, {}},
        {"wholly beyond the width", {129, 40}, {16, 16}, {}},
        {"non-finite", {std::numeric_limits<float>::quiet_NaN(), 0}, {16, 16}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GetCells is asked before the box exists, and the box's own filing is then checked
        // against it, so both paths must follow the same boundary rules.
        EXPECT_EQ(CellsOf(physics().GetCells(c.position, c.size)), c.cells);
        Handle handle = Add(c.position, c.size, false);
        EXPECT_EQ(Object(handle).GetCellIndices().size(), c.cells.size());
        for (const auto& [x, y] : c.cells) {
            const auto& filed = physics().GetCell(x, y).handles;
            EXPECT_NE(std::find(filed.begin(), filed.end(), handle), filed.end());
        }
        // Each case deletes its box, so later cases start from empty cells. The loop below then
        // proves that deletion unfiled everything.
        physics().DeletePhysicsObject(handle);
    }
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_TRUE(physics().GetCell(x, y).handles.empty()) << "unfiled on delete";
}

// Many boxes crowded into a few cells, created, moved, resized, stepped and
// deleted in a pseudo-random order. Against a plain model of the cell lists
// (append on filing; on removal, found by UID, the last entry takes its
// place), every cell must hold exactly the live boxes that cover it, in the
// model's order: a removal that took the wrong entry, or an entry moved to
// the end of its cell without its neighbour taking its place, shows up as a
// handle lost, duplicated or out of order.
TEST_F(Physics, CellListsStayExactUnderChurnInCrowdedCells) {
    // A fixed seed replays the same 3000 operations on every run, so a failure reported at
    // operation N can be reproduced.
    grm::XorShift32 random(7u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    // One list per cell of the 8 x 8 grid, indexed y * 8 + x. This matches the cell % 8, cell / 8
    // reads below.
    std::vector<std::vector<Handle>> model(64);
    auto cellsOf = [&](Handle handle) { return Object(handle).GetCellIndices(); };
    // unfile reads the box's current GetCellIndices. It must therefore run before SetPosition,
    // SetSize or deletion change or drop those cells. ASSERT_NE returns only from this lambda, but
    // the failure still fails the test.
    auto unfile = [&](Handle handle) {
        for (uint32_t cell : cellsOf(handle)) {
            auto& list = model[cell];
            auto found = std::find(list.begin(), list.end(), handle);
            ASSERT_NE(found, list.end());
            *found = list.back();
            list.pop_back();
        }
    };
    // file appends to the end of every covered cell, the same place the grid puts a newly filed
    // handle.
    auto file = [&](Handle handle) {
        for (uint32_t cell : cellsOf(handle)) model[cell].push_back(handle);
    };
    // Boxes within the four cells at the grid's corner, most of them 4 x 4.
    auto place = [&] { return glm::vec2(uniform(0, 28), uniform(0, 28)); };
    auto extent = [&] { return random.Next() % 4 == 0 ? glm::vec2(uniform(0, 20), uniform(0, 20)) : glm::vec2(4); };

    std::vector<Handle> live;
    for (int op = 0; op < 3000; ++op) {
        const uint32_t roll = random.Next() % 10;
        // Keeping at least 20 live boxes guarantees deletes and edits always have a pick and keeps
        // the cells crowded. Otherwise the rolls split as: 0-2 add, 3-4 delete, 5 move, 6 resize,
        // 7-8 velocity, 9 step.
        if (live.size() < 20 || roll < 3) {
            // About half the boxes block, so steps exercise both blocking and pass-through
            // contacts.
            live.push_back(Add(place(), extent(), random.Next() % 2 == 0));
            file(live.back());
        } else if (roll < 5) {
            const size_t pick = random.Next() % live.size();
            // Unfiling comes before deletion, because the deleted object's cell indices are no
            // longer readable.
            unfile(live[pick]);
            physics().DeletePhysicsObject(live[pick]);
            // live is swap-removed, so picks stay uniform without shifting the vector.
            live[pick] = live.back();
            live.pop_back();
        } else if (roll < 7) {
            const Handle pick = live[random.Next() % live.size()];
            // The box is unfiled under its old cells and filed again under its new ones. So the
            // model expects it at the end of each cell it now covers, even a cell it never left.
            unfile(pick);
            if (roll == 5) Object(pick).SetPosition(place());
            else Object(pick).SetSize(extent());
            file(pick);
        } else if (roll < 9) {
            // A velocity alone changes no cell lists until a step, so the model is left as is.
            Object(live[random.Next() % live.size()]).SetVelocity({uniform(-20, 20), uniform(-20, 20)});
        } else {
            // The step moves boxes by its own rules; the model takes the
            // grid's order after checking what it holds.
            physics().Update(16.0f);
            for (uint32_t cell = 0; cell < 64; ++cell) {
                std::vector<Handle> filed = Filed(physics().GetCell(cell % 8, cell / 8));
                std::vector<Handle> covering;
                // covering is rebuilt from every live box's current cell indices, so a box missing
                // from a cell it covers, or filed in one it left, fails here.
                for (Handle handle : live)
                    for (uint32_t c : cellsOf(handle))
                        if (c == cell) covering.push_back(handle);
                std::vector<Handle> sorted = filed;
                auto byUid = [](Handle a, Handle b) { return a.uid < b.uid; };
                std::sort(sorted.begin(), sorted.end(), byUid);
                std::sort(covering.begin(), covering.end(), byUid);
                ASSERT_EQ(sorted, covering) << "cell " << cell << " after a step, operation " << op;
                model[cell] = filed;
            }
            // Boxes that left the level stay where they were; the test removes them.
            for (uint32_t uid : leaving)
                for (size_t i = 0; i < live.size(); ++i)
                    if (EntityOf(live[i]) == uid) {
                        unfile(live[i]);
                        physics().DeletePhysicsObject(live[i]);
                        live[i] = live.back();
                        live.pop_back();
                        break;
                    }
            // leaving is cleared so the next step's reports are not applied twice.
            leaving.clear();
        }
        // After every operation, each cell must match the model exactly, order included.
        for (uint32_t cell = 0; cell < 64; ++cell)
            ASSERT_EQ(Filed(physics().GetCell(cell % 8, cell / 8)), model[cell]) << "cell " << cell << ", operation " << op;
    }
    // Deleting the survivors must leave all 64 cells empty.
    for (Handle handle : live) physics().DeletePhysicsObject(handle);
    for (uint32_t cell = 0; cell < 64; ++cell) EXPECT_TRUE(physics().GetCell(cell % 8, cell / 8).handles.empty());
}

TEST(PhysicsGrid, CellsOfAnyWidth) {
    // A second world with no listener, of 10 x 10 cells of 12 units, checks that cell maths does
    // not assume a size of 16 or a power of two.
    grm::PhysicsWorld physics;
    physics.InitGrid(10, 10, 12);
    EXPECT_EQ(CellsOf(physics.GetCells({12, 0}, {12, 12})), (Cells{{1, 0}})) << "edges on boundaries";
    // x 35.9..36.1 crosses the boundary at 36 = 3 * 12, so the box takes columns 2 and 3.
    EXPECT_EQ(CellsOf(physics.GetCells({35.9f, 0}, {0.2f, 1})), (Cells{{2, 0}, {3, 0}}));
    // 110..130 is cut at the 120-unit level edge, leaving only column 9 (108..120).
    EXPECT_EQ(CellsOf(physics.GetCells({110, 110}, {20, 20})), (Cells{{9, 9}})) << "clipped at 120";
}

// GetHandlesInCells walks cells in order and drops a handle only if it equals the one just added.
// (0,0)=[wide] then (1,0)=[wide, small] gives wide, small. Once first joins (0,0), the two wides
// are no longer adjacent, so both appear.
TEST_F(Physics, HandlesInCellsDropOnlyAdjacentRepeats) {
    Handle wide = Add({8, 8}, {16, 4}, false);  // cells (0,0) and (1,0)
    Handle small = Add({20, 4}, {2, 2}, false); // cell (1,0), after wide
    auto cells = physics().GetCells({0, 0}, {32, 16});
    EXPECT_EQ(physics().GetHandlesInCells(cells), (std::vector<Handle>{wide, small}));
    Handle first = Add({4, 4}, {2, 2}, false); // cell (0,0), after wide
    EXPECT_EQ(physics().GetHandlesInCells(cells), (std::vector<Handle>{wide, first, wide, small}));
}

TEST_F(Physics, SetVelocityDecidesMovingListMembership) {
    Handle a = Add({0, 0}, {8, 8}, false);
    Handle b = Add({32, 0}, {8, 8}, false);
    Handle c = Add({64, 0}, {8, 8}, false);
    Object(a).SetVelocity({0.05f, 0});
    EXPECT_EQ(physics().GetMovingList(), std::vector<Handle>{a}) << "even a tiny velocity starts a resting object";
    Object(a).SetVelocity({0.05f, 0});
    EXPECT_TRUE(physics().GetMovingList().empty()) << "a near-zero velocity stops a moving one";
    Object(a).SetVelocity({0, 0});
    Object(b).SetVelocity({1, 0});
    Object(b).SetVelocity({0, -3});
    Object(c).SetVelocity({0, 0.1f});
    EXPECT_EQ(physics().GetMovingList(), (std::vector<Handle>{a, b, c})) << "joins once";
    Object(a).SetVelocity({0, 0});
    // Removing a from slot 0 moves the last entry, c, into that slot, giving {c, b}.
    EXPECT_EQ(physics().GetMovingList(), (std::vector<Handle>{c, b})) << "the last entry fills the gap";
    // Deleting an object also takes it off the moving list.
    physics().DeletePhysicsObject(c);
    EXPECT_EQ(physics().GetMovingList(), std::vector<Handle>{b});

    test::LogCapture log;
    // A non-finite velocity is refused, the earlier (0, -3) is kept, and exactly one warning is
    // logged while log is in scope.
    Object(b).SetVelocity({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(Object(b).GetVelocity(), glm::vec2(0, -3));
    EXPECT_EQ(log.Count(grm::LogWarning, "PhysicsObject::SetVelocity refused a non-finite velocity"), 1);
}

TEST_F(Physics, StepsByVelocityTimesDtInHundredthsAndRefiles) {
    Handle a = Add({2, 2}, {4, 4}, false);
    Handle b = Add({8, 2}, {4, 4}, false);
    Handle c = Add({2, 8}, {4, 4}, false);
    Object(a).SetVelocity({0.5f, 0});
    // Displacement is velocity * dt / 100: 0.5 * 100 / 100 = 0.5, so a moves from x 2 to 2.5.
    physics().Update(100.0f);
    EXPECT_EQ(Position(a), glm::vec2(2.5f, 2));
    // Re-filing removes a from [a, b, c], where c takes its slot, giving [c, b]. Appending a then
    // gives [c, b, a].
    EXPECT_EQ(Filed(physics().GetCell(0, 0)), (std::vector<Handle>{c, b, a}))
        << "re-filed: the last handle takes its place and it goes to the end";

    Object(a).SetVelocity({1, 0.5f});
    // (1, 0.5) * 1000 / 100 = (10, 5), so a goes to (12.5, 7). Its x span 12.5..16.5 crosses 16,
    // so it is also filed in (1,0).
    physics().Update(1000.0f);
    EXPECT_EQ(Position(a), glm::vec2(12.5f, 7)) << "10 units per second at (1, 0.5)";
    EXPECT_EQ(Filed(physics().GetCell(0, 0)), (std::vector<Handle>{c, b, a}));
    EXPECT_EQ(Filed(physics().GetCell(1, 0)), std::vector<Handle>{a}) << "moved into the next cell too";
    EXPECT_EQ(Object(a).GetCellIndices().size(), 2u);
}

TEST_F(Physics, ADiagonalMoveIntoAWallSlidesAlongIt) {
    Handle wall = Add({40, 0}, {16, 128}, true);
    Handle box = Add({30, 30}, {8, 8}, true);
    Object(box).SetVelocity({5, 5});
    // The box spans x 30..38 and the wall starts at 40. The x probe at 35..43 overlaps the wall
    // and is refused, while y moves freely from 30 to 35. One contact is reported from each side.
    physics().Update(100.0f);
    EXPECT_EQ(Position(box), glm::vec2(30, 35)) << "x is blocked, y slides";
    EXPECT_EQ(contacts, (std::vector<Contact>{{EntityOf(box), EntityOf(wall)}, {EntityOf(wall), EntityOf(box)}}));
}

TEST_F(Physics, BlockedOnBothAxesStaysAndReportsEachPartnerOnce) {
    // A wall the box already touches (touching counts, so both probes hit
    // it), and two walls that one probe each hits.
    struct Case {
        const char* what;
        std::vector<std::pair<glm::vec2, glm::vec2>> walls;
    };
    const Case cases[] = {
        {"a wall touching its right edge", {{{36, 20}, {16, 32}}}},
        {"a wall per axis", {{{38, 20}, {16, 16}}, {{20, 38}, {16, 16}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        std::vector<uint32_t> walls;
        // Walls are created before the box, so their UIDs come first. The expected contacts follow
        // wall creation order.
        for (const auto& [position, size] : c.walls) walls.push_back(EntityOf(Add(position, size, true)));
        Handle box = Add({28, 28}, {8, 8}, true);
        Object(box).SetVelocity({4, 4});
        physics().Update(100.0f);
        // Case one: the box's right edge sits at x 36, where the wall begins, so both the x probe
        // and the y probe overlap the same wall. That wall is still reported only once per side.
        // Case two: the x probe 32..40 meets the wall at x 38, and the y probe meets the wall at y
        // 38.
        EXPECT_EQ(Position(box), glm::vec2(28, 28));
        std::vector<Contact> expected;
        for (uint32_t wall : walls) {
            expected.push_back({EntityOf(box), wall});
            expected.push_back({wall, EntityOf(box)});
        }
        EXPECT_EQ(contacts, expected);
    }
}

TEST_F(Physics, EachPartnerIsReportedOncePerStepFromEachSide) {
    struct Case {
        const char* what;
        glm::vec2 start, velocity;
    };
    // A non-blocking pick-up at [40, 56] x [40, 56] and a blocking box of 8.
    const Case cases[] = {
        {"both probes overlap it", {36, 36}, {4, 4}},
        {"only the x probe overlaps it", {30, 50}, {20, 20}},
        {"resting on it with a zero velocity", {44, 44}, {0, 0}},
    };
    // The pick-up does not block, yet it is reported. Case two: the x probe spans 50..58 x 50..58
    // and overlaps the pick-up, while the y probe at x 30..38 misses it. In every case exactly one
    // pair is expected, however many probes overlap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        uint32_t pickUp = EntityOf(Add({40, 40}, {16, 16}, false));
        Handle box = Add(c.start, {8, 8}, true);
        Object(box).SetVelocity(c.velocity);
        physics().Update(100.0f);
        EXPECT_EQ(contacts, (std::vector<Contact>{{EntityOf(box), pickUp}, {pickUp, EntityOf(box)}}));
    }
}

TEST_F(Physics, AMovingPartnerHearsOfAContactOnlyFromItsOwnProbe) {
    Handle a = Add({40, 40}, {8, 8}, false);
    Handle b = Add({44, 44}, {8, 8}, false);
    Object(a).SetVelocity({0, 0});
    Object(b).SetVelocity({0, 0});
    physics().Update(16.0f);
    // Both boxes move and overlap in 44..48. Had each box's probe reported both sides, this list
    // would hold four entries instead of two.
    EXPECT_EQ(contacts, (std::vector<Contact>{{EntityOf(a), EntityOf(b)}, {EntityOf(b), EntityOf(a)}}));
}

TEST_F(Physics, TouchingBoxesOverlapOnlyWhenTheyShareACell) {
    // wall spans 20..28 and a spans 28..32, both inside cell (1,1), so a touching edge counts
    // there. The aligned box ends at 80, on a boundary, while b sits only in (5,4). The two share
    // no cell, so their touching edges report nothing.
    Handle wall = Add({20, 20}, {8, 8}, false);   // edges inside cells
    Add({64, 64}, {16, 16}, false);                 // edges on boundaries
    Handle a = Add({28, 20}, {4, 4}, false);       // touches wall's right edge in cell (1, 1)
    Handle b = Add({80, 64}, {4, 4}, false);       // touches aligned's right edge from cell (5, 4)
    Object(a).SetVelocity({0, 0});
    Object(b).SetVelocity({0, 0});
    physics().Update(16.0f);
    EXPECT_EQ(contacts, (std::vector<Contact>{{EntityOf(a), EntityOf(wall)}, {EntityOf(wall), EntityOf(a)}}));
}

TEST_F(Physics, LeavingTheLevelIsReportedAndTheBoxStays) {
    struct Case {
        const char* what;
        glm::vec2 start, velocity;
        bool leaves;
    };
    // The level is 128 x 128; only the lower-left corner is tested.
    const Case cases[] = {
        {"left", {2, 50}, {-5, 0}, true},
        {"down", {50, 1}, {0, -2}, true},
        {"right", {126, 50}, {5, 0}, true},
        {"up", {50, 127}, {0, 2}, true},
        {"corner to exactly the width", {120, 50}, {8, 0}, false},
        {"box overhanging the top edge", {50, 120}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // There is no Reset per case, so leaving is cleared here and each box is deleted at the
        // end of its case.
        leaving.clear();
        Handle box = Add(c.start, {8, 8}, true);
        Object(box).SetVelocity(c.velocity);
        test::LogCapture log;
        physics().Update(100.0f);
        if (c.leaves) {
            EXPECT_EQ(leaving, std::vector<uint32_t>{EntityOf(box)});
            EXPECT_EQ(log.Count(grm::LogWarning, "Entity moved out of bounds. Deleting..."), 1);
            EXPECT_EQ(Position(box), c.start);
        } else {
            EXPECT_TRUE(leaving.empty());
            EXPECT_EQ(Position(box), c.start + c.velocity);
        }
        physics().DeletePhysicsObject(box);
    }
}

TEST_F(Physics, RaycastSkipsTheOriginsCellAndFindsTheNearestHit) {
    // The ray starts in cell (0,0), which this box fills. The walk skips the origin's cell, so mid
    // is hit first, at x 50 - 8 = 42.
    Handle near = Add({2, 2}, {12, 12}, true); // fills the origin's cell
    Handle mid = Add({50, 4}, {8, 8}, true);
    Handle far = Add({96, 4}, {8, 8}, true);
    float t = -1.0f;
    Handle hit = physics().Raycast({{8, 8}, {1, 0}}, 200.0f, t);
    EXPECT_EQ(hit, Object(mid).GetEntity()) << "never the origin's cell, even from inside a wall";
    EXPECT_FLOAT_EQ(t, 42.0f);

    EXPECT_EQ(physics().RaycastAll({{8, 8}, {1, 0}}, 200.0f),
              (std::vector<Handle>{Object(mid).GetEntity(), Object(far).GetEntity()}));
    // Distance 30 reaches x 38, short of column 3 (48..64), where mid is filed.
    EXPECT_EQ(physics().Raycast({{8, 8}, {1, 0}}, 30.0f, t), grm::NullHandle) << "cells beyond the distance are not walked";
    EXPECT_EQ(physics().Raycast({{8, 8}, {0, 1}}, 200.0f, t), grm::NullHandle);
    // Going left from (60, 8), mid shares the origin's cell (3,0) and is skipped. near's right
    // face at 14 gives t = 60 - 14 = 46.
    EXPECT_EQ(physics().Raycast({{60, 8}, {-1, 0}}, 100.0f, t), Object(near).GetEntity()) << "walks to the left";
    EXPECT_FLOAT_EQ(t, 46.0f);
}

TEST_F(Physics, RaycastTieGoesToTheBoxFiledFirstInTheCell) {
    // Two boxes stacked on the ray's line y = 8, both entered at x = 40
    // (t = 32) in the same cell; created in either order.
    for (bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst);
        Reset();
        const glm::vec2 lower{40, 2}, upper{40, 8};
        // Both boxes span x 40..48 in cell (2,0) and touch y = 8, one with its top and one with
        // its bottom. The expected winner is whichever was filed first, not the lower one.
        const Handle first = Add(lowerFirst ? lower : upper, {8, 6}, true);
        Add(lowerFirst ? upper : lower, {8, 6}, true);
        float t = -1.0f;
        EXPECT_EQ(physics().Raycast({{8, 8}, {1, 0}}, 200.0f, t), Object(first).GetEntity());
        EXPECT_FLOAT_EQ(t, 32.0f);
    }
}

TEST_F(Physics, RaycastAllListsHitsCellByCellAlongTheWalk) {
    // long_ spans 20..50, so it is filed in columns 1, 2 and 3. The walk lists l from column 1,
    // then l and s from column 2 in filing order, then l from column 3.
    Handle long_ = Add({20, 40}, {30, 8}, true); // cells x 1..3, row 2
    Handle small = Add({40, 42}, {4, 4}, false); // cell (2, 2), filed after long_
    std::vector<Handle> hits = physics().RaycastAll({{2, 44}, {2, 0}}, 60.0f);
    const Handle l = Object(long_).GetEntity(), s = Object(small).GetEntity();
    EXPECT_EQ(hits, (std::vector<Handle>{l, l, s, l})) << "a box in several cells is listed once per cell";
    float t = 0.0f;
    EXPECT_EQ(physics().Raycast({{2, 44}, {2, 0}}, 60.0f, t), l);
    // t is measured in units of the direction (2, 0): the entry at x 20 gives (20 - 2) / 2 = 9.
    EXPECT_FLOAT_EQ(t, 9.0f) << "distance in multiples of the direction";
}

TEST_F(Physics, RaycastCellsHandsOverTheWalkOfRaycastAllCellByCell) {
    // Random scenes of small, large and overlapping boxes (some with no
    // entity), random rays, some of them axis-aligned or ending inside.
    grm::XorShift32 random(11u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    // Each scene gets a fresh world, so boxes from one scene never appear in another.
    for (int scene = 0; scene < 20; ++scene) {
        Reset();
        for (int i = 0; i < 40; ++i) {
            const glm::vec2 at(uniform(-8, 128), uniform(-8, 128));
            const glm::vec2 size = random.Next() % 5 == 0 ? glm::vec2(uniform(1, 40), uniform(1, 40)) : glm::vec2(6);
            const bool blocks = random.Next() % 2 == 0;
            if (random.Next() % 8 == 0) { // a box of no entity
                positions.push_back(at);
                // An empty handle as the entity, so some filed boxes carry no entity.
                physics().CreatePhysicsObject({}, &positions.back(), size, blocks);
            } else {
                Add(at, size, blocks);
            }
        }
        for (int r = 0; r < 50; ++r) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << ", ray " << r);
            const float angle = uniform(0, 6.2831853f);
            glm::vec2 direction(std::cos(angle), std::sin(angle));
            // Every tenth ray is axis-aligned, alternating between +x and -y, to cover walks that
            // never change row or column.
            if (r % 10 == 0) direction = {r % 20 == 0 ? 1.0f : 0.0f, r % 20 == 0 ? 0.0f : -1.0f};
            const grm::Ray2D ray{{uniform(0, 128), uniform(0, 128)}, direction};
            const float length = uniform(0, 160);

            std::vector<Handle> all;
            std::vector<std::vector<grm::RayHit>> cells;
            // Returning false from the callback keeps the walk going. RaycastCells then returns
            // false, and each per-cell span, joined in order, must equal RaycastAll.
            const bool ended = physics().RaycastCells(ray, length, [&](std::span<const grm::RayHit> hits) {
                cells.emplace_back(hits.begin(), hits.end());
                for (const grm::RayHit& hit : hits) all.push_back(hit.entity);
                return false;
            });
            EXPECT_FALSE(ended);
            EXPECT_EQ(all, physics().RaycastAll(ray, length));

            // The nearest hit of the first cell with hits is Raycast's answer.
            float t = -1.0f;
            const Handle first = physics().Raycast(ray, length, t);
            if (cells.empty()) {
                EXPECT_EQ(first, grm::NullHandle);
                continue;
            }
            // The strict < keeps the earliest entry among ties, matching the filed-first rule of
            // the tie test.
            const grm::RayHit* nearest = &cells.front().front();
            for (const grm::RayHit& hit : cells.front())
                if (hit.t < nearest->t) nearest = &hit;
            EXPECT_EQ(nearest->entity, first);
            EXPECT_EQ(nearest->t, t);

            // Ending the walk at the k-th cell with hits visits no more.
            const size_t stopAt = random.Next() % cells.size();
            size_t visited = 0;
            EXPECT_TRUE(physics().RaycastCells(ray, length, [&](std::span<const grm::RayHit>) { return visited++ == stopAt; }));
            EXPECT_EQ(visited, stopAt + 1);
        }
    }
    const grm::Ray2D still{{8, 8}, {0, 0}};
    // A zero direction walks no cell, so the callback never runs and the result is false.
    EXPECT_FALSE(physics().RaycastCells(still, 100.0f, [](std::span<const grm::RayHit>) { return true; }));
}

TEST_F(Physics, RayBoxNormalNamesTheFaceHit) {
    // The box spans x 40..60 and y 40..50.
    Handle box = Add({40, 40}, {20, 10}, true);
    struct Case {
        const char* what;
        grm::Ray2D ray;
        bool hit;
        float t;
        glm::vec2 normal;
    };
    // From the right, the face at x 60 is 40 units away with speed 2, so t = 20. Above: the top
    // face y 50 is 20 units below at speed 1, and x = 45 + 10 = 55 lies within the face. Pointing
    // away: the line meets the right face behind the origin, at t = (60 - 0) / -1 = -60. A ray
    // grazing the bottom face still counts as a hit.
    const Case cases[] = {
        {"from the left", {{0, 45}, {1, 0}}, true, 40, {-1, 0}},
        {"from the right", {{100, 44}, {-2, 0}}, true, 20, {1, 0}},
        {"from below", {{50, 0}, {0, 4}}, true, 10, {0, -1}},
        {"from above, slanted", {{45, 70}, {0.5f, -1}}, true, 20, {0, 1}},
        {"along a face", {{0, 40}, {1, 0}}, true, 40, {-1, 0}},
        {"a miss", {{0, 60}, {1, 0}}, false, 0, {0, 0}},
        {"pointing away", {{0, 45}, {-1, 0}}, true, -60, {1, 0}},
        {"a zero direction", {{0, 45}, {0, 0}}, false, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float t = 0.0f;
        glm::vec2 normal(0.0f);
        ASSERT_EQ(grm::PhysicsWorld::RayBoxNormal(Object(box), c.ray, t, normal), c.hit);
        // t and normal are checked only for hits.
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_EQ(normal, c.normal);
    }
}

TEST_F(Physics, RaysThatReachFarOutsideTheGridEndCleanly) {
    Add({40, 40}, {8, 8}, true);
    const float inf = std::numeric_limits<float>::infinity();
    float t = 0.0f;
    // The box spans 40..48 on both axes. These rays cross it with distances of infinity and 3e38,
    // where the walk must still end at the grid's edge.
    EXPECT_NE(physics().Raycast({{8, 44}, {1, 0}}, inf, t), grm::NullHandle) << "an unlimited distance";
    EXPECT_NE(physics().Raycast({{44, 8}, {0, 1}}, 3.0e38f, t), grm::NullHandle);
    // The origin lies far left of the grid and the distance still reaches the box, yet nothing is
    // found.
    EXPECT_EQ(physics().Raycast({{-1.0e30f, 44}, {1, 0}}, 1.0e31f, t), grm::NullHandle) << "starts outside the grid";
    EXPECT_TRUE(physics().RaycastAll({{8, 44}, {0, 0}}, 100.0f).empty());
}

} // namespace
