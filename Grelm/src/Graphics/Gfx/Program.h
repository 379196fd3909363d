#pragma once
// gfx::Program: a linked vertex + fragment program from GLSL sources, and
// gfx::BindingLayout, the binding layout a program follows (the role a root
// signature plays elsewhere): which uniform block reads which uniform-buffer
// binding point and which sampler reads which texture unit.
//
// Sources start with their "#version" line; `defines` lines are inserted
// right after it (for example "#define GRM_REMAP_DEPTH 1"). On ES that line
// is replaced by "#version 300 es" and highp precision lines (GLApi.h).
#include "Graphics/Gfx/GLObject.h"

#include <string>
#include <vector>

namespace grm::gfx {

struct BindingLayout {
    struct Block {
        const char* name;
        GLuint binding;
    };
    struct SamplerUnit {
        const char* name;
        GLint unit;
    };
    std::vector<Block> blocks;
    std::vector<SamplerUnit> samplers;
};

class Program {
public:
    // Compiles and links; fatal (std::runtime_error with the compiler's log)
    // on failure. A block or sampler of the layout the program does not use
    // is skipped (the compiler may drop unused ones).
    Program(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
            const BindingLayout& layout, const std::string& defines = "");

    GLuint Name() const { return m_program.Get(); }
    // Location of a plain uniform (-1 when the program has none of that name).
    GLint UniformLocation(const char* uniform) const { return glGetUniformLocation(Name(), uniform); }

private:
    GLObject<GLKind::Program> m_program;
};

} // namespace grm::gfx
