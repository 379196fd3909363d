// What the headless backend's Render records: pipelines, line commands,
// model nodes with the axis change, materials and handle resolution.
#include "Containers/SlotMap.h"
#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderCommandList.h"
#include "support/AssertCapture.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

using namespace grm;
using RenderBackend::PipelineKind;

namespace {

// A command list over its own buffer, filled command by command with any
// render flags.
class CommandBuffer {
public:
    // The list is handed the vector's storage and decides for itself where inside it the first
    // command starts.
    CommandBuffer() : m_block(64 * 1024) { list.Initialize(m_block.size(), m_block.data()); }

    void Cube(uint32_t flags, glm::vec3 color = glm::vec3(1.0f), glm::mat4 transform = glm::mat4(1.0f)) {
        auto* command = Append<RenderCommandCube>(RenderCommandKind_Cube, flags);
        command->color = color;
        command->transform = transform;
    }
    void ModelCommand(const Model* model, uint32_t flags, glm::vec3 color = glm::vec3(1.0f),
                      glm::mat4 transform = glm::mat4(1.0f)) {
        auto* command = Append<RenderCommandModel>(RenderCommandKind_Model, flags);
        command->color = color;
        command->model = model;
        command->transform = transform;
    }
    void Line() { Append<RenderCommandLine>(RenderCommandKind_Line, 0); }
    // Writes a line-sized command under any kind byte, so tests can feed the walker kinds it does
    // not handle.
    void Raw(uint8_t kind) { Append<RenderCommandLine>(static_cast<RenderCommandKind>(kind), 0); }

    RenderCommandList list;

private:
    template <class T>
    T* Append(RenderCommandKind kind, uint32_t flags) {
        uint32_t size = 0;
        // Allocate reports the rounded size through its out parameter, and storing that size in
        // the header is what lets the walker step to the next command.
        auto* command = static_cast<T*>(list.Allocate(sizeof(T), &size));
        command->header = {kind, static_cast<uint8_t>(size), 0, flags};
        return command;
    }
    std::vector<uint8_t> m_block;
};

class CommandWalk : public ::testing::Test {
protected:
    // Each test starts from fresh tables, so the default handles and slot indices it expects hold.
    void SetUp() override { RenderBackend::InitializeHeadless(); }
    void TearDown() override { RenderBackend::Shutdown(); }

    const RenderBackend::FrameRecord& Walk() {
        RenderBackend::Render(buffer.list);
        return RenderBackend::LastFrame();
    }

    CommandBuffer buffer;
};

TEST_F(CommandWalk, PipelineFollowsTheWireframeFlagAndIsBoundOnlyOnChange) {
    test::LogCapture log;
    buffer.Cube(0);
    buffer.Cube(RenderFlags_Unlit);
    buffer.Cube(RenderFlags_Wireframe);
    // Line commands neither bind a pipeline nor add a draw, so these seven commands give five
    // draws.
    buffer.Line(); // no pipeline: the wireframe one stays bound
    buffer.Cube(RenderFlags_Wireframe | RenderFlags_Unlit);
    buffer.Line();
    buffer.Cube(0);
    const RenderBackend::FrameRecord& frame = Walk();

    // Trace: the first cube binds Solid; the unlit cube keeps it, because unlit only sets a
    // per-draw value; Wireframe binds once for both wireframe cubes across the lines; the last
    // cube binds Solid again.
    EXPECT_EQ(frame.pipelineBinds,
              (std::vector<PipelineKind>{PipelineKind::Solid, PipelineKind::Wireframe, PipelineKind::Solid}));
    ASSERT_EQ(frame.draws.size(), 5u);
    const PipelineKind pipelines[5] = {PipelineKind::Solid, PipelineKind::Solid, PipelineKind::Wireframe,
                                       PipelineKind::Wireframe, PipelineKind::Solid};
    const uint32_t unlit[5] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frame.draws[i].pipeline, pipelines[i]) << i;
        EXPECT_EQ(frame.draws[i].unlit, unlit[i]) << i;
    }
    // Each of the two line commands logs the warning once.
    EXPECT_EQ(log.Count(LogWarning, "RenderCommandLine not yet implemented"), 2);
}

TEST_F(CommandWalk, CubesUseTheCubeMeshAndWhiteTextureTintedByTheirColour) {
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), {3, 4, 5});
    buffer.Cube(0, {0.5f, 0.25f, 1.0f}, transform);
    // The lights are only counted in the frame record and add no draws.
    buffer.list.AddPointLight({});
    buffer.list.AddSpotLight({});
    const RenderBackend::FrameRecord& frame = Walk();
    ASSERT_EQ(frame.draws.size(), 1u);
    const RenderBackend::DrawRecord& draw = frame.draws[0];
    EXPECT_EQ(draw.meshHandle, RenderBackend::CubeMesh());
    EXPECT_EQ(draw.meshSlot, SlotKey_Index(RenderBackend::CubeMesh()));
    // 36 indices: the cube mesh's 6 faces, each of 2 triangles of 3 indices.
    EXPECT_EQ(draw.indexCount, 36u);
    // With the white texture, the command colour (alpha 1) alone sets the cube's diffuse.
    EXPECT_EQ(draw.textureSlot, SlotKey_Index(RenderBackend::WhiteTexture()));
    EXPECT_EQ(draw.diffuse, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(draw.model, transform);
    EXPECT_EQ(frame.pointLights, 1u);
    EXPECT_EQ(frame.spotLights, 1u);
    EXPECT_EQ(frame.directionalLights, 0u);
}

// root (mesh: 2 primitives) -> [child (mesh), empty -> grandchild (mesh)]
struct TreeModel {
    ModelPrimitive rootPrimitives[2];
    ModelPrimitive childPrimitive;
    ModelPrimitive grandchildPrimitive;
    ModelMesh rootMesh{}, childMesh{}, grandchildMesh{};
    ModelNode root{}, child{}, empty{}, grandchild{};
    // These arrays point into this same object, so a copy of a TreeModel would still point at the
    // original's nodes.
    ModelNode* rootChildren[2] = {&child, &empty};
    ModelNode* emptyChildren[1] = {&grandchild};
    ModelNode* roots[1] = {&root};
    Model model;

    TreeModel() {
        rootMesh = {{}, 2, rootPrimitives};
        childMesh = {{}, 1, &childPrimitive};
        grandchildMesh = {{}, 1, &grandchildPrimitive};
        root.mesh = &rootMesh;
        root.childCount = 2;
        root.children = rootChildren;
        root.localTransform = glm::translate(glm::mat4(1.0f), {1, 0, 0});
        child.mesh = &childMesh;
        child.localTransform = glm::scale(glm::mat4(1.0f), {2, 2, 2});
        empty.childCount = 1;
        empty.children = emptyChildren;
        empty.localTransform = glm::translate(glm::mat4(1.0f), {0, 10, 0});
        grandchild.mesh = &grandchildMesh;
        model.rootCount = 1;
        model.roots = roots;
    }
};

TEST_F(CommandWalk, ModelNodesAreDrawnDepthFirstInEngineAxes) {
    const uint8_t texel[4] = {1, 2, 3, 4};
    TextureHandle texture = RenderBackend::CreateTexture({1, 1, texel, TextureFormat_RGBA8, 0});
    const Vertex vertex{};
    const uint16_t index = 0;
    MeshHandle mesh = RenderBackend::CreateMesh({1, &vertex, 1, &index});

    TreeModel tree;
    tree.rootPrimitives[0] = {mesh, {0, {1, 0, 0}, texture}};
    // A null mesh and a null texture resolve to the cube mesh and the white texture, as
    // expected[1] shows; its material's 1 shows up as unlit 1.
    tree.rootPrimitives[1] = {0, {1, {0, 1, 0}, 0}};                         // null mesh, no texture
    // Both handles name slots that were never created, so each resolves to slot 0.
    tree.childPrimitive = {SlotKey_Make(200, 0), {0, {0, 0, 1}, SlotKey_Make(300, 0)}}; // stale both
    tree.grandchildPrimitive = {mesh, {0, {1, 1, 1}, texture}};
    glm::mat4 command = glm::translate(glm::mat4(1.0f), {100, 200, 300});
    // Each diffuse is the material colour times this 0.5 colour, e.g. (1, 0, 0) becomes (0.5, 0,
    // 0) with alpha 1.
    buffer.ModelCommand(&tree.model, 0, {0.5f, 0.5f, 0.5f}, command);
    const RenderBackend::FrameRecord& frame = Walk();
    // Four draws: two for the root's primitives, one for the child and one for the grandchild; the
    // empty node draws nothing but still passes its transform down.
    ASSERT_EQ(frame.draws.size(), 4u);

    // A model-space point (x, y, z) lands at (-x, z, y) before the command's transform.
    auto place = [&](const RenderBackend::DrawRecord& draw, glm::vec3 p) { return glm::vec3(draw.model * glm::vec4(p, 1)); };
    // Trace: the root's +1 in model x becomes -1 in engine x, and 100 - 1 = 99.
    EXPECT_EQ(place(frame.draws[0], {0, 0, 0}), glm::vec3(99, 200, 300));   // root moved +1 in x
    EXPECT_EQ(place(frame.draws[0], {0, 1, 0}), glm::vec3(99, 200, 301));   // model y is up
    EXPECT_EQ(place(frame.draws[0], {0, 0, 1}), glm::vec3(99, 201, 300));   // model z is engine y
    EXPECT_EQ(frame.draws[1].model, frame.draws[0].model);                 // same node, second primitive
    // The point (1, 0, 0) is scaled to 2 by the child and then moved +1 by the root, giving 3 in
    // model x, or -3 in engine x: 100 - 3 = 97.
    EXPECT_EQ(place(frame.draws[2], {1, 0, 0}), glm::vec3(97, 200, 300));   // child: scaled by 2 under the root
    // The empty node's +10 in model y becomes +10 in engine z, so 300 + 10 = 310, while the root
    // still sets x to 99.
    EXPECT_EQ(place(frame.draws[3], {0, 0, 0}), glm::vec3(99, 200, 310));   // grandchild: under the empty node

    struct Expect {
        uint16_t meshSlot;
        uint16_t textureSlot;
        glm::vec4 diffuse;
        uint32_t unlit;
    };
    const uint16_t cube = SlotKey_Index(RenderBackend::CubeMesh()), white = SlotKey_Index(RenderBackend::WhiteTexture());
    const Expect expected[4] = {{SlotKey_Index(mesh), SlotKey_Index(texture), {0.5f, 0, 0, 1}, 0},
                                {cube, white, {0, 0.5f, 0, 1}, 1},
                                {0, 0, {0, 0, 0.5f, 1}, 0},
                                {SlotKey_Index(mesh), SlotKey_Index(texture), {0.5f, 0.5f, 0.5f, 1}, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.draws[i].meshSlot, expected[i].meshSlot) << i;
        EXPECT_EQ(frame.draws[i].textureSlot, expected[i].textureSlot) << i;
        EXPECT_EQ(frame.draws[i].diffuse, expected[i].diffuse) << i;
        EXPECT_EQ(frame.draws[i].unlit, expected[i].unlit) << i;
    }
    // Slot 0 holds the defaults, so the stale primitive still draws a cube
    // with the checkerboard.
    EXPECT_EQ(frame.draws[2].indexCount, 36u);
}

// The node's only child is itself, so walking the hierarchy never reaches a leaf.
TEST_F(CommandWalk, CyclicModelIsCutOffWithAnError) {
    ModelPrimitive primitive{0, {0, {1, 1, 1}, 0}};
    ModelMesh mesh{{}, 1, &primitive};
    ModelNode node{};
    ModelNode* self[1] = {&node};
    node.mesh = &mesh;
    node.childCount = 1;
    node.children = self;
    ModelNode* roots[1] = {&node};
    Model model{1, roots};
    test::LogCapture log;
    buffer.ModelCommand(&model, 0);
    buffer.ModelCommand(&model, 0);
    const RenderBackend::FrameRecord& frame = Walk();
    // Each command draws one primitive for each of 64 levels and is then cut off: 2 × 64 draws and
    // one error per command.
    EXPECT_EQ(frame.draws.size(), 2u * 64u);
    EXPECT_EQ(log.Count(LogError, "Model node hierarchy deeper than 64 levels: the deeper nodes are not drawn"), 2);
}

TEST_F(CommandWalk, UnknownCommandKindIsAProgrammingError) {
    buffer.Raw(RenderCommandKind_COUNT);
    // RenderCommandKind_COUNT lies past every handled kind, so Render reaches its default case;
    // FailedAssertion returns the text of the assertion that failed.
    EXPECT_EQ(test::FailedAssertion([&] { RenderBackend::Render(buffer.list); }), "!\"Invalid default case reached!\"");
}

} // namespace
