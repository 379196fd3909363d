/*
 * Builds a GL program from a vertex and a fragment source. Each source is first adapted to the
 * context, then given the extra define lines, then compiled, and the two stages are linked. After
 * a successful link the shaders are detached. The layout's uniform blocks and samplers are then
 * tied to their binding points and texture units once, so draws only need to bind buffers and
 * textures. Compile and link failures throw with the driver's log.
 */
#include "Graphics/Gfx/Program.h"

#include "Graphics/Gfx/GLCheck.h"

#include <stdexcept>

namespace grm::gfx {
namespace {

// Inserts the defines after the first line, because GLSL needs the #version line to come first.
// For example, "#version 330\nvoid main(){}" with "#define A 1" becomes "#version 330\n#define A
// 1\nvoid main(){}". A one-line source with no newline gets the defines appended after a newline.
std::string WithDefines(const std::string& source, const std::string& defines) {
    if (defines.empty()) return source;
    size_t lineEnd = source.find('\n');
    if (lineEnd == std::string::npos) return source + "\n" + defines + "\n";
    return source.substr(0, lineEnd + 1) + defines + "\n" + source.substr(lineEnd + 1);
}

// On ES the desktop "#version" line gives way to ES's version and precision
// lines (the shaders are written in the GLSL both accept).
std::string ForContext(const std::string& source) {
    // A source is rewritten only on an ES context and only when it starts with "#version";
    // anything else passes through unchanged.
    if (!UsingES() || source.rfind("#version", 0) != 0) return source;
    size_t lineEnd = source.find('\n');
    return EsShaderHeader + (lineEnd == std::string::npos ? std::string() : source.substr(lineEnd + 1));
}

GLObject<GLKind::Shader> Compile(const char* name, GLenum stage, const std::string& source) {
    GLObject<GLKind::Shader> shader(glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader.Get(), 1, &text, nullptr);
    glCompileShader(shader.Get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(shader.Get(), sizeof(log), nullptr, log);
        throw std::runtime_error(std::string("Cannot compile the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader of \"" + name + "\": " + log);
    }
    return shader;
}

} // namespace

Program::Program(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                 const BindingLayout& layout, const std::string& defines) {
    // ForContext runs before WithDefines, so the defines land after the first line of whichever
    // header ends up in place.
    GLObject<GLKind::Shader> vertex = Compile(name, GL_VERTEX_SHADER, WithDefines(ForContext(vertexSource), defines));
    GLObject<GLKind::Shader> fragment = Compile(name, GL_FRAGMENT_SHADER, WithDefines(ForContext(fragmentSource), defines));
    m_program = GLObject<GLKind::Program>(glCreateProgram());
    glAttachShader(Name(), vertex.Get());
    glAttachShader(Name(), fragment.Get());
    glLinkProgram(Name());
    GLint ok = GL_FALSE;
    glGetProgramiv(Name(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(Name(), sizeof(log), nullptr, log);
        throw std::runtime_error(std::string("Cannot link the program \"") + name + "\": " + log);
    }
    // Once detached after linking, the shader objects are no longer attached to the program that
    // outlives them.
    glDetachShader(Name(), vertex.Get());
    glDetachShader(Name(), fragment.Get());

    for (const BindingLayout::Block& block : layout.blocks) {
        GLuint index = glGetUniformBlockIndex(Name(), block.name);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(Name(), index, block.binding);
    }
    // glUniform1i sets a uniform of the current program, so the program is made current for the
    // sampler loop and then unbound; the previous binding is not restored.
    glUseProgram(Name());
    for (const BindingLayout::SamplerUnit& sampler : layout.samplers) {
        GLint location = glGetUniformLocation(Name(), sampler.name);
        if (location >= 0) glUniform1i(location, sampler.unit);
    }
    glUseProgram(0);
    Label(GL_PROGRAM, Name(), name);
    CheckGL(std::string("creating the program \"") + name + "\"");
}

} // namespace grm::gfx
