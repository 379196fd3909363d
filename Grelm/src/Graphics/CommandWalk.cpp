/*
 * Turns a RenderCommandList into a FrameRecord without touching the GPU. WalkCommands steps
 * through the variable-size commands at list.base using each header's size. It records a pipeline
 * bind only when the solid/wireframe choice differs from the last bound one, and hands cubes and
 * models to Walker. Walker appends one DrawRecord per mesh primitive, resolving mesh and texture
 * handles through ResourceTables and recursing through model nodes up to MaxModelNodeDepth. Draws
 * are appended in command order.
 */
#include "Graphics/CommandWalk.h"

#include "Core/Assert.h"
#include "Core/Log.h"
#include "Graphics/RenderCommandList.h"
#include "Graphics/ResourceTables.h"

namespace grm {
namespace {

using RenderBackend::DrawRecord;
using RenderBackend::FrameRecord;
using RenderBackend::PipelineKind;

// Per-walk state: the tables to resolve against, the record being filled, and whether the current
// model command has already logged the depth limit.
struct Walker {
    const ResourceTables& tables;
    FrameRecord& record;
    bool depthWarned = false;

    void DrawMesh(uint64_t meshHandle, const Material& material, const glm::mat4& model, glm::vec3 tint,
                  uint32_t renderFlags, PipelineKind pipeline) {
        DrawRecord& draw = record.draws.emplace_back();
        draw.pipeline = pipeline;
        draw.meshHandle = meshHandle;
        // The handle is resolved to a slot once; the index count is then read from that slot's
        // mesh entry.
        draw.meshSlot = tables.ResolveMesh(meshHandle);
        draw.textureHandle = material.textureHandle;
        // A texture handle of 0 means no texture, and the draw uses the white texture instead.
        draw.textureSlot = tables.ResolveTexture(material.textureHandle != 0 ? material.textureHandle
                                                                            : tables.WhiteTexture());
        draw.indexCount = tables.MeshAt(draw.meshSlot).indexCount;
        draw.model = model;
        // The material colour is multiplied component-wise by the command's tint, and alpha is
        // fixed at 1.
        draw.diffuse = glm::vec4(material.color * tint, 1.0f);
        // Unlit if either the command's render flags or the material ask for it.
        draw.unlit = ((renderFlags & RenderFlags_Unlit) != 0 || material.unlit != 0) ? 1u : 0u;
    }

    void DrawNode(const ModelNode& node, const glm::mat4& commandTransform, const glm::mat4& parent, glm::vec3 tint,
                  uint32_t renderFlags, PipelineKind pipeline, int depth) {
        // Roots are at depth 0. A node at MaxModelNodeDepth is skipped with its whole subtree, and
        // the error is logged once per model command.
        if (depth >= MaxModelNodeDepth) {
            if (!depthWarned) {
                Log(LogError, "Model node hierarchy deeper than " + std::to_string(MaxModelNodeDepth) +
                                  " levels: the deeper nodes are not drawn");
            }
            depthWarned = true;
            return;
        }
        // nodeWorld accumulates local transforms from the root down. The axis change sits between
        // it and the command transform, so it acts on model-space positions before placement.
        glm::mat4 nodeWorld = parent * node.localTransform;
        if (node.mesh) {
            glm::mat4 model = commandTransform * ModelAxisChange() * nodeWorld;
            for (uint64_t i = 0; i < node.mesh->primitiveCount; ++i) {
                const ModelPrimitive& primitive = node.mesh->primitives[i];
                DrawMesh(primitive.meshHandle, primitive.material, model, tint, renderFlags, pipeline);
            }
        }
        for (uint64_t i = 0; i < node.childCount; ++i) {
            DrawNode(*node.children[i], commandTransform, nodeWorld, tint, renderFlags, pipeline, depth + 1);
        }
    }
};

} // namespace

const glm::mat4& ModelAxisChange() {
    static const glm::mat4 change(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(0, 1, 0, 0),
                                  glm::vec4(0, 0, 0, 1));
    return change;
}

void WalkCommands(const RenderCommandList& list, const ResourceTables& tables, FrameRecord& record) {
    // Cleared so the record holds only this frame; the walk below only appends.
    record.draws.clear();
    record.pipelineBinds.clear();
    record.pointLights = list.pointLightCount;
    record.directionalLights = list.directionalLightCount;
    record.spotLights = list.spotLightCount;

    Walker walker{tables, record};
    // The cube material's colour is white, so the command's colour alone sets a cube's tint.
    const Material cubeMaterial{0, glm::vec3(1.0f), tables.WhiteTexture()};
    // bound starts false, so the first non-line command always records a bind, whatever current
    // holds.
    bool bound = false;
    PipelineKind current = PipelineKind::Solid;

    uint32_t offset = 0;
    while (offset < list.used) {
        const auto* header = reinterpret_cast<const RenderCommandHeader*>(list.base + offset);
        GRM_ASSERT(header->kind > RenderCommandKind_None && header->kind < RenderCommandKind_COUNT,
                   "!\"Invalid default case reached!\"");
        GRM_ASSERT(header->size >= sizeof(RenderCommandHeader), "header->size >= sizeof(RenderCommandHeader)");
        // The offset advances before dispatch, so the continue for lines still moves on. A size
        // smaller than the header would stop the loop from advancing, which the assert above rules
        // out.
        offset += header->size;

        if (header->kind == RenderCommandKind_Line) {
            // Lines have no pipeline and leave the bound one as it is.
            Log(LogWarning, "RenderCommandLine not yet implemented");
            continue;
        }
        // Example: a solid cube, a solid model, a wireframe cube and a solid cube record the binds
        // Solid, Wireframe, Solid: three binds for four commands.
        PipelineKind pipeline = (header->renderFlags & RenderFlags_Wireframe) ? PipelineKind::Wireframe : PipelineKind::Solid;
        if (!bound || pipeline != current) {
            record.pipelineBinds.push_back(pipeline);
            current = pipeline;
            bound = true;
        }

        if (header->kind == RenderCommandKind_Cube) {
            const auto* cube = reinterpret_cast<const RenderCommandCube*>(header);
            walker.DrawMesh(tables.CubeMesh(), cubeMaterial, cube->transform, cube->color, header->renderFlags, pipeline);
        } else {
            const auto* command = reinterpret_cast<const RenderCommandModel*>(header);
            // Reset for each model command, so every model can log its own depth warning once.
            walker.depthWarned = false;
            // A null model draws nothing, but its pipeline bind has already been recorded.
            for (uint64_t i = 0; command->model && i < command->model->rootCount; ++i) {
                walker.DrawNode(*command->model->roots[i], command->transform, glm::mat4(1.0f), command->color,
                                header->renderFlags, pipeline, 0);
            }
        }
    }
}

} // namespace grm
