#include "Graphics/Gfx/PipelineState.h"

namespace grm::gfx {

void PipelineState::Bind() const {
    glUseProgram(m_desc.program->Name());
#if !GRM_GL_ES_ONLY
    // ES has no polygon mode: there a wireframe pipeline draws the mesh's edges as lines.
    if (!UsingES()) glPolygonMode(GL_FRONT_AND_BACK, m_desc.fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
#endif
    if (m_desc.cull == CullMode::Back) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glFrontFace(m_desc.frontFace == FrontFace::CounterClockwise ? GL_CCW : GL_CW);
    if (m_desc.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glDisable(GL_BLEND);
}

} // namespace grm::gfx
