// The world's index of the cells holding boxes of one static entity type:
// kept as such entities come, move and go, never missing a cell the physics
// grid files one of them in, and answering area queries across word edges.
#include "World/StaticCellIndex.h"
#include "World/World.h"

#include "Core/Random.h"
#include "support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// kStatic is the type these tests index; kOther is a second type that must stay out of every
// index.
constexpr int32_t kStatic = 8;
constexpr int32_t kOther = 3;

grm::SpawnInfo Typed(glm::vec2 position, glm::vec2 size, int32_t type) {
    // test::Box with true as its last argument, and the type overwritten afterwards.
    grm::SpawnInfo info = test::Box(position, size, true);
    info.type = type;
    return info;
}

// Every cell the physics grid files the box in is counted by the index.
void ExpectCovers(const grm::World& world, glm::vec2 position, glm::vec2 size) {
    // Callers must have indexed kStatic already, because the result is dereferenced without a
    // check.
    const grm::StaticCellIndex& index = *world.GetStaticIndex(kStatic);
    // Every cell the physics grid returns for the box must be counted by the index, so the index
    // can never report an area empty where the grid files one of these boxes.
    for (const grm::GridCell* cell : world.GetPhysicsWorld().GetCells(position, size))
        EXPECT_GT(index.CountAt(cell->x, cell->y), 0)
            << "cell " << cell->x << ", " << cell->y << " of the box at " << position.x << ", " << position.y;
}

TEST(StaticCellIndex, FollowsTheEntitiesOfItsTypeAsTheyComeMoveAndGo) {
    test::SizedWorld world(512, 512);
    const grm::Handle before = world.CreateEntity<grm::Entity>(Typed({32, 32}, {16, 16}, kStatic), grm::SpawnRule_Always);
    world.CreateEntity<grm::Entity>(Typed({200, 200}, {16, 16}, kOther), grm::SpawnRule_Always);
    // Creating entities alone builds no index; one exists only after IndexStaticType.
    EXPECT_EQ(world.GetStaticIndex(kStatic), nullptr) << "not indexed until asked";

    world.IndexStaticType(kStatic);
    const grm::StaticCellIndex* index = world.GetStaticIndex(kStatic);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(world.GetStaticIndex(kOther), nullptr);
    EXPECT_TRUE(index->AnyIn({40, 40}, {40, 40})) << "an entity created before the index";
    EXPECT_FALSE(index->AnyIn({180, 180}, {240, 240})) << "another type is not indexed";
    EXPECT_FALSE(index->AnyIn({80, 80}, {150, 150}));

    const grm::Handle after = world.CreateEntity<grm::Entity>(Typed({96, 96}, {48, 16}, kStatic), grm::SpawnRule_Always);
    EXPECT_TRUE(index->AnyIn({130, 100}, {135, 105})) << "an entity created afterwards";
    ExpectCovers(world, {96, 96}, {48, 16});

    // SetPosition and SetSize must update the index right away, with no world update in between.
    world.GetEntity(after)->SetPosition({300, 300});
    EXPECT_FALSE(index->AnyIn({80, 80}, {150, 150})) << "moved away";
    EXPECT_TRUE(index->AnyIn({310, 305}, {310, 305}));
    world.GetEntity(after)->SetSize({16, 100});
    EXPECT_TRUE(index->AnyIn({305, 390}, {305, 390})) << "grown";

    // Deletion takes effect at the next Update, and the index follows it then.
    ASSERT_TRUE(world.DeleteEntity(before));
    EXPECT_TRUE(index->AnyIn({40, 40}, {40, 40})) << "still there until the end of the update";
    world.Update(16.0f);
    EXPECT_FALSE(index->AnyIn({0, 0}, {80, 80})) << "destroyed";

    world.GetEntity(after)->SetVelocity({0, 0});
    EXPECT_EQ(world.GetStaticIndex(kStatic), index) << "standing still keeps the index";
    world.GetEntity(after)->SetVelocity({1, 0});
    // The index is dropped here, so index from above is not read again; the lines below fetch the
    // rebuilt one.
    EXPECT_EQ(world.GetStaticIndex(kStatic), nullptr) << "a moving box cannot be indexed";
    world.IndexStaticType(kStatic);
    ASSERT_NE(world.GetStaticIndex(kStatic), nullptr) << "asked again, it is rebuilt";
    EXPECT_TRUE(world.GetStaticIndex(kStatic)->AnyIn({305, 305}, {305, 305}));
}

TEST(StaticCellIndex, NeverMissesACellTheGridFilesABoxIn) {
    // Edges on cell boundaries, boxes reaching out of the level, thin and wide ones.
    const struct {
        glm::vec2 position, size;
    } boxes[] = {
        {{16, 16}, {16, 16}},   {{15.5f, 31.9f}, {0.5f, 0.2f}}, {{0, 0}, {512, 16}}, {{-20, 100}, {40, 8}},
        {{500, 500}, {30, 30}}, {{64, 64}, {0, 0}},             {{1000, 10}, {5, 5}}, {{127.99f, 128}, {0.02f, 64}},
    };
    // Each box gets a fresh world that is indexed before the box is created, so every cell reaches
    // the index through creation.
    for (const auto& box : boxes) {
        test::SizedWorld world(512, 512);
        world.IndexStaticType(kStatic);
        world.CreateEntity<grm::Entity>(Typed(box.position, box.size, kStatic), grm::SpawnRule_Always);
        ExpectCovers(world, box.position, box.size);
    }
}

TEST(StaticCellIndex, AnswersAreasAcrossWordEdgesAndRefusesNothingUnknown) {
    // 200 columns need four 64-bit words per row. The boxes sit at the word edge between cells 63
    // and 64, and inside word 2 (cells 128..191).
    grm::StaticCellIndex index(200, 4, 16.0f); // rows of four 64-bit words
    index.Add({63 * 16, 16}, {16, 16});         // cells 63 and 64 of row 1
    index.Add({130 * 16, 48}, {1, 1});          // cell 130 of row 3
    const struct {
        float x0, x1, y;
        bool any;
    } cases[] = {
        {0, 62 * 16 + 15, 16, false},   {0, 63 * 16, 16, true},          {64 * 16, 64 * 16, 16, true},
        {65 * 16, 199 * 16, 16, false}, {10 * 16, 150 * 16, 16, true},   {10 * 16, 150 * 16, 0, false},
        {129 * 16, 129 * 16, 48, false}, {128 * 16, 191 * 16, 48, true}, {-1000, 5000, 48, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.AnyIn({c.x0, c.y}, {c.x1, c.y}), c.any) << c.x0 << " .. " << c.x1 << " at " << c.y;
    // A NaN corner answers true, so an area the index cannot place is never reported empty.
    EXPECT_TRUE(index.AnyIn({0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}));

    // Cells keep counts: after a second Add of the same box, one Remove still leaves it counted,
    // and only the second Remove empties it. Cell 130, which stays, lies outside the final query's
    // 0..100 columns.
    index.Add({63 * 16, 16}, {16, 16});
    index.Remove({63 * 16, 16}, {16, 16});
    EXPECT_TRUE(index.AnyIn({63 * 16, 16}, {63 * 16, 16})) << "one of two boxes left";
    index.Remove({63 * 16, 16}, {16, 16});
    EXPECT_FALSE(index.AnyIn({0, 0}, {100 * 16, 63}));
}

TEST(StaticCellIndex, AnyNearAnswersAsAnyInWithinItsNearReach) {
    // 150 columns (three words a row), near reach 3 cells of 16 units.
    grm::StaticCellIndex index(150, 40, 16.0f, 3);
    grm::XorShift32 random(5u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    std::vector<std::pair<glm::vec2, glm::vec2>> boxes;
    for (int i = 0; i < 12; ++i) {
        boxes.push_back({{uniform(-20, 2400), uniform(-20, 640)}, {uniform(1, 60), uniform(1, 60)}});
        index.Add(boxes.back().first, boxes.back().second);
    }
    int near = 0, far = 0;
    for (int i = 0; i < 4000; ++i) {
        const glm::vec2 at(uniform(-40, 2440), uniform(-40, 680));
        // Exactly three cells: the same cells as AnyIn; less: never fewer.
        const bool exact = index.AnyIn(at - 48.0f, at + 48.0f);
        // The exact match is checked only for points inside the grid, since outside points count
        // from the edge cell.
        const bool inside = at.x >= 0 && at.x < 2400 && at.y >= 0 && at.y < 640;
        if (inside) {
            EXPECT_EQ(index.AnyNear(at, 48.0f), exact) << at.x << ", " << at.y;
        }
        // A reach of 20 units is smaller than the near reach, so AnyNear may answer true where
        // AnyIn does not, but never false where AnyIn finds a box.
        EXPECT_TRUE(index.AnyNear(at, 20.0f) || !index.AnyIn(at - 20.0f, at + 20.0f)) << at.x << ", " << at.y;
        EXPECT_EQ(index.AnyNear(at, 80.0f), index.AnyIn(at - 80.0f, at + 80.0f)) << "beyond the near reach: AnyIn";
        near += exact;
        far += !exact;
    }
    // Both counts must exceed 400, so the random boxes yield both answers often enough for the
    // checks to mean something.
    EXPECT_GT(near, 400);
    EXPECT_GT(far, 400);

    // At the grid's edges, and gone again once every box is removed.
    index.Add({0, 0}, {1, 1});
    // The point (56, 56) lies in cell (3, 3), exactly three cells from the box in (0, 0).
    EXPECT_TRUE(index.AnyNear({3 * 16 + 8, 3 * 16 + 8}, 48.0f));
    EXPECT_TRUE(index.AnyNear({-500, -500}, 48.0f)) << "a point outside counts from the edge cell";
    for (const auto& [position, size] : boxes) index.Remove(position, size);
    // The point (72, 8) lies in cell (4, 0), one cell beyond the reach, so the box still in (0, 0)
    // is not seen.
    EXPECT_FALSE(index.AnyNear({4 * 16 + 8, 8}, 48.0f));
    index.Remove({0, 0}, {1, 1});
    // Scans the centre of every cell to prove that all counts returned to zero.
    for (float x = 8; x < 2400; x += 16)
        for (float y = 8; y < 640; y += 16) ASSERT_FALSE(index.AnyNear({x, y}, 48.0f)) << x << ", " << y;
}

TEST(StaticCellIndex, IsRebuiltWhenAskedForALargerNearReach) {
    test::SizedWorld world(512, 512);
    world.CreateEntity<grm::Entity>(Typed({256, 256}, {16, 16}, kStatic), grm::SpawnRule_Always);
    world.IndexStaticType(kStatic, 1);
    const grm::StaticCellIndex* index = world.GetStaticIndex(kStatic);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetNearReach(), 1u);
    // Asking without a reach keeps the index that is already there, since its reach of 1 already
    // serves the request.
    world.IndexStaticType(kStatic);
    EXPECT_EQ(world.GetStaticIndex(kStatic), index) << "a smaller reach is served by the one there";
    world.IndexStaticType(kStatic, 4);
    ASSERT_NE(world.GetStaticIndex(kStatic), nullptr);
    EXPECT_EQ(world.GetStaticIndex(kStatic)->GetNearReach(), 4u);
    // The rebuilt index must include the box created before it. A point 56 units left of the box
    // is within reach of 64; one 88 units away is not.
    EXPECT_TRUE(world.GetStaticIndex(kStatic)->AnyNear({256 - 56, 256}, 64.0f)) << "the box already there counts";
    EXPECT_FALSE(world.GetStaticIndex(kStatic)->AnyNear({256 - 88, 256}, 64.0f));
}

TEST(StaticCellIndex, ARayWalkMeetsAnIndexedCellWheneverItHitsAnIndexedBox) {
    test::SizedWorld world(512, 512);
    world.IndexStaticType(kStatic);
    grm::XorShift32 random(11u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    // One box in four has the other type, so rays also hit unindexed boxes.
    for (int i = 0; i < 25; ++i)
        world.CreateEntity<grm::Entity>(Typed({uniform(0, 480), uniform(0, 480)}, {uniform(4, 64), uniform(4, 32)},
                                              i % 4 == 0 ? kOther : kStatic),
                                        grm::SpawnRule_Always);
    const grm::StaticCellIndex& index = *world.GetStaticIndex(kStatic);
    const grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    int hits = 0, clear = 0;
    for (int i = 0; i < 2000; ++i) {
        const float angle = uniform(0, 6.2831853f);
        const grm::Ray2D ray{{uniform(0, 512), uniform(0, 512)}, {std::cos(angle), std::sin(angle)}};
        const float length = uniform(0, 300);
        bool hitsIndexed = false;
        // Every box here was created through CreateEntity, so each hit has an entity to look up.
        for (grm::Handle hit : physics.RaycastAll(ray, length)) hitsIndexed |= world.GetEntity(hit)->GetType() == kStatic;
        const bool meets = physics.RayMeetsIndexedCell(ray, length, index);
        // RayMeetsIndexedCell may answer true for a ray that hits nothing, but never false for a
        // ray that hits an indexed box.
        EXPECT_TRUE(meets || !hitsIndexed) << "ray from " << ray.origin.x << ", " << ray.origin.y << " at " << angle;
        hits += hitsIndexed;
        clear += !meets;
    }
    // Both counts must exceed 200, so the check sees many rays that hit and many that meet no
    // indexed cell.
    EXPECT_GT(hits, 200);
    EXPECT_GT(clear, 200);
    EXPECT_FALSE(physics.RayMeetsIndexedCell({{10, 10}, {0, 0}}, 100, index)) << "a ray without direction walks nowhere";
}

} // namespace
