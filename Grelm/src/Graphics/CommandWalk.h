#pragma once
// The part of a frame that needs no GPU, shared by the GL and the headless
// backend: walking the command list in submission order, choosing each
// command's pipeline (bound only when it changes), expanding models into
// their primitives with the fixed axis change, and resolving every mesh and
// texture handle to its table slot.
#include "Graphics/RenderBackend.h"

namespace grm {

struct RenderCommandList;
class ResourceTables;

// Replaces record.draws and record.pipelineBinds with this frame's, and
// copies the light counts. Logs "RenderCommandLine not yet implemented"
// (warning) for every line command; a command kind outside 1..3 is fatal.
// Node hierarchies deeper than MaxModelNodeDepth (Graphics/Model.h) are cut
// off, logged once per model command.
void WalkCommands(const RenderCommandList& list, const ResourceTables& tables, RenderBackend::FrameRecord& record);

// The fixed axis change applied to every model node: (x, y, z) -> (-x, z, y).
const glm::mat4& ModelAxisChange();

} // namespace grm
