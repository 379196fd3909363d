#pragma once
// gfx::PipelineState: everything a draw's fixed-function state depends on,
// bound in one call: the program, fill mode, culling, which winding faces
// the front, the depth test and the sample count it was built for.
#include "Graphics/Gfx/Program.h"

#include <cstdint>
#include <memory>

namespace grm::gfx {

enum class FillMode : uint8_t { Solid, Wireframe };
enum class CullMode : uint8_t { None, Back };
enum class FrontFace : uint8_t { CounterClockwise, Clockwise };

struct PipelineDesc {
    std::shared_ptr<const Program> program;
    FillMode fill = FillMode::Solid;
    CullMode cull = CullMode::Back;
    FrontFace frontFace = FrontFace::CounterClockwise;
    bool depthTest = true; // less-than, with depth writes
    uint32_t samples = 1;  // of the target it draws into
};

class PipelineState {
public:
    explicit PipelineState(PipelineDesc desc) : m_desc(std::move(desc)) {}

    // Makes this pipeline's program and state current.
    void Bind() const;
    const Program& GetProgram() const { return *m_desc.program; }
    // ES draws a Wireframe pipeline's meshes as their edge lines (Mesh::EdgeVertexArray).
    FillMode Fill() const { return m_desc.fill; }

private:
    PipelineDesc m_desc;
};

} // namespace grm::gfx
