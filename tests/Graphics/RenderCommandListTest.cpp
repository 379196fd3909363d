// The render command list and the front end that fills it.
#include "Core/Log.h"
#include "Graphics/Model.h"
#include "Graphics/RenderFrontEnd.h"
#include "support/AssertCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace grm;

namespace {

// Keeps the header pointer as well as its fields, so tests can check alignment and cast it to the
// full command.
struct Walked {
    uint8_t kind;
    uint8_t size;
    uint32_t renderFlags;
    const RenderCommandHeader* header;
};

// Steps through the buffer by each header's size byte.
std::vector<Walked> Walk(const RenderCommandList& list, uint32_t* end) {
    std::vector<Walked> commands;
    uint32_t offset = 0;
    while (offset < list.used) {
        auto* header = reinterpret_cast<const RenderCommandHeader*>(list.base + offset);
        commands.push_back({header->kind, header->size, header->renderFlags, header});
        // A size of 0 would never advance the offset, so the walk stops there.
        if (header->size == 0) break;
        offset += header->size;
    }
    *end = offset;
    return commands;
}

TEST(RenderFrontEnd, CommandsLieOn16ByteStepsInSubmissionOrder) {
    InitRenderer(nullptr);
    RenderCommandList& list = GetRenderCommandList();
    // The front end writes into the global list, so it is reset before the test to start empty.
    list.Reset();
    Model model;
    glm::mat4 transform(2.0f);
    transform[3] = glm::vec4(1, 2, 3, 1);
    DrawCube(transform, {1, 0, 0});
    DrawModel(transform, &model, {0, 1, 0});
    // A null model is recorded as a cube command, as the third expected kind shows.
    DrawModel(transform, nullptr, {0, 0, 1});
    DrawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1});

    uint32_t end = 0;
    std::vector<Walked> commands = Walk(list, &end);
    EXPECT_EQ(end, list.used);
    ASSERT_EQ(commands.size(), 4u);
    const uint8_t kinds[4] = {RenderCommandKind_Cube, RenderCommandKind_Model, RenderCommandKind_Cube,
                              RenderCommandKind_Line};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(commands[i].kind, kinds[i]) << i;
        // Sizes that are nonzero multiples of 16, starting from a 16-aligned base, put every
        // header on a 16-byte boundary.
        EXPECT_EQ(commands[i].size % 16, 0) << i;
        EXPECT_GT(commands[i].size, 0) << i;
        EXPECT_EQ(commands[i].renderFlags, 0u) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(commands[i].header) % 16, 0u) << i;
    }

    auto* modelCommand = reinterpret_cast<const RenderCommandModel*>(commands[1].header);
    EXPECT_EQ(modelCommand->model, &model);
    EXPECT_EQ(modelCommand->color, glm::vec3(0, 1, 0));
    EXPECT_EQ(modelCommand->transform, transform);
    // A null model becomes a cube with the same transform and colour.
    auto* nullModel = reinterpret_cast<const RenderCommandCube*>(commands[2].header);
    EXPECT_EQ(nullModel->color, glm::vec3(0, 0, 1));
    EXPECT_EQ(nullModel->transform, transform);
    auto* line = reinterpret_cast<const RenderCommandLine*>(commands[3].header);
    EXPECT_EQ(line->to, glm::vec3(1, 1, 1));
    list.Validate();
}

TEST(RenderCommandList, FullBufferSendsCommandsToNullDataAndSmallerOnesStillFit) {
    // A block that starts 3 bytes past a 16-byte boundary: 13 bytes go to alignment.
    alignas(16) uint8_t block[16 + 112];
    RenderCommandList list;
    // 3 + 112 + 13 = 128 bytes: the 13 bytes that reach block + 16 go to alignment, which leaves a
    // capacity of 115.
    list.Initialize(3 + 112 + 13, block + 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.base) % 16, 0u);
    EXPECT_EQ(list.base, block + 16);
    EXPECT_EQ(list.capacity, 115u);

    uint32_t allocated = 0;
    // 84 rounds up to the next multiple of 16, which is 96.
    EXPECT_EQ(list.Allocate(84, &allocated), list.base); // rounded to 96
    EXPECT_EQ(allocated, 96u);
    EXPECT_EQ(list.used, 96u);

    allocated = 12345;
    RenderCommandList::nullData[0] = 7;
    // 20 rounds to 32, which exceeds the 115 - 96 = 19 bytes left, so the caller gets the zeroed
    // nullData, and neither the out value nor used changes.
    EXPECT_EQ(list.Allocate(20, &allocated), RenderCommandList::nullData); // 32 > 19 left
    EXPECT_EQ(RenderCommandList::nullData[0], 0);
    EXPECT_EQ(allocated, 12345u); // untouched
    EXPECT_EQ(list.used, 96u);

    // A 16-byte request still fits into the 19 bytes left, bringing used to 112.
    EXPECT_EQ(list.Allocate(16, &allocated), list.base + 96);
    EXPECT_EQ(list.used, 112u);
}

TEST(RenderCommandList, MisuseIsCaughtByAssertions) {
    alignas(16) uint8_t block[64];
    RenderCommandList list;
    // block + 1 needs a 15-byte shift to reach a 16-byte boundary, and a size of 15 leaves nothing
    // after it.
    EXPECT_EQ(test::FailedAssertion([&] { list.Initialize(15, block + 1); }), "size > shiftAmount");
    list.Initialize(64, block);
    uint32_t allocated = 0;
    // An empty string means no assertion failed: 1024 bytes still fit in nullData, while 1025 do
    // not.
    EXPECT_EQ(test::FailedAssertion([&] { list.Allocate(1025, &allocated); }), "size <= sizeof(nullData)");
    EXPECT_EQ(test::FailedAssertion([&] { list.Allocate(1024, &allocated); }), "");
}

TEST(RenderCommandList, LightsBeyondTheirArraysAreDroppedWithAWarning) {
    struct Case {
        const char* warning;
        uint32_t max;
        std::function<void(float)> add;
        std::function<uint32_t()> count;
        std::function<float(uint32_t)> firstComponent;
    };
    InitRenderer(nullptr);
    RenderCommandList& list = GetRenderCommandList();
    const Case cases[] = {
        {"Exceeded maximum point lights!", MaxPointLights, [](float x) { AddPointLight({x, 0, 0}, {1, 1, 1}); },
         [&] { return list.pointLightCount; }, [&](uint32_t i) { return list.pointLights[i].positionWS.x; }},
        {"Exceeded maximum directional lights!", MaxDirectionalLights,
         [](float x) { AddDirectionalLight({0, 0, 1}, {x, 0, 0}); }, [&] { return list.directionalLightCount; },
         [&](uint32_t i) { return list.directionalLights[i].color.x; }},
        {"Exceeded maximum spot lights!", MaxSpotLights, [](float x) { AddSpotLight({x, 0, 0}, {0, 0, -1}, 30, {1, 1, 1}); },
         [&] { return list.spotLightCount; }, [&](uint32_t i) { return list.spotLights[i].positionWS.x; }},
    };
    for (const Case& c : cases) {
        list.Reset();
        test::LogCapture log;
        // The lights are numbered 1 to max, so the last one kept carries max, and the extra light
        // marked 1000 must be dropped.
        for (uint32_t i = 0; i < c.max; ++i) c.add(static_cast<float>(i + 1));
        EXPECT_EQ(log.Count(c.warning), 0);
        c.add(1000.0f);
        EXPECT_EQ(c.count(), c.max) << c.warning;
        EXPECT_EQ(log.Count(LogWarning, c.warning), 1);
        EXPECT_EQ(c.firstComponent(c.max - 1), static_cast<float>(c.max)) << "the last kept light is the max-th";
    }
}

TEST(RenderCommandList, ResetZeroesCountsAndKeepsStaleRecords) {
    InitRenderer(nullptr);
    RenderCommandList& list = GetRenderCommandList();
    list.Reset();
    AddPointLight({5, 6, 7}, {1, 1, 1});
    AddDirectionalLight({0, 0, 2}, {1, 1, 1});
    AddSpotLight({1, 2, 3}, {0, 0, -2}, 45.0f, {0.5f, 0.5f, 0.5f});
    DrawCube(glm::mat4(1.0f), {1, 1, 1});
    // Reset only zeroes used and the counts; the records below are still in the arrays.
    list.Reset();
    EXPECT_EQ(list.used, 0u);
    EXPECT_EQ(list.pointLightCount, 0u);
    EXPECT_EQ(list.directionalLightCount, 0u);
    EXPECT_EQ(list.spotLightCount, 0u);
    EXPECT_EQ(list.pointLights[0].positionWS, glm::vec4(5, 6, 7, 1));
    // (0, 0, 2) is normalised to (0, 0, 1); directions get w = 0 and positions w = 1.
    EXPECT_EQ(list.directionalLights[0].directionWS, glm::vec4(0, 0, 1, 0)); // normalised, w = 0
    const SpotLight& spot = list.spotLights[0];
    EXPECT_EQ(spot.positionWS, glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(spot.directionWS, glm::vec4(0, 0, -1, 0));
    EXPECT_EQ(spot.color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // The 45 degrees are stored in radians, at 0.017453292 (π / 180) per degree.
    EXPECT_FLOAT_EQ(spot.angle, 45.0f * 0.017453292f);
    EXPECT_EQ(spot.padding[0] + spot.padding[1] + spot.padding[2], 0.0f);
}

TEST(RenderFrontEnd, LightWithoutADirectionLightsNothingInsteadOfTurningNaN) {
    InitRenderer(nullptr);
    RenderCommandList& list = GetRenderCommandList();
    list.Reset();
    AddDirectionalLight({0, 0, 0}, {1, 1, 1});
    AddSpotLight({1, 2, 3}, {0, 0, 0}, 45.0f, {1, 1, 1});
    ASSERT_EQ(list.directionalLightCount, 1u);
    // A zero direction is stored as the zero vector, not normalised into NaN.
    EXPECT_EQ(list.directionalLights[0].directionWS, glm::vec4(0.0f));
    EXPECT_EQ(list.spotLights[0].directionWS, glm::vec4(0.0f));
}

} // namespace
