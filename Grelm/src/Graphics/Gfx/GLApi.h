#pragma once
// Which OpenGL the kit talks to, and the GL declarations it is written
// against.
//
// Two APIs:
//  - desktop OpenGL (4.5 core, else 3.3 core), the game's path on Linux;
//  - OpenGL ES 3.0, the API of WebGL 2: what a browser offers. The web build
//    knows no other (GRM_GL_ES_ONLY is 1 there and the desktop-only calls are
//    compiled out); on the desktop it is chosen at run time, so the same
//    path can be drawn and tested here on Mesa, which offers ES 3.x contexts.
//
// What the ES path does differently (each piece of the kit says where):
// multisampled renderbuffers resolved by a blit before the present pass
// (no multisample textures), depth remapped in the vertex shaders (no clip
// control), "#version 300 es" and precision lines put in front of each
// shader, RGBA uploads only (BGRA swizzled on the CPU), wireframe as lines,
// read-back through framebuffer reads and buffer mapping, no debug output,
// object labels or LOD bias, glClearDepthf.
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define GRM_GL_ES_ONLY 1
// Object kinds the kit names in calls compiled out there (labels).
#ifndef GL_PROGRAM
#define GL_PROGRAM 0x82E2
#define GL_BUFFER 0x82E0
#endif
#else
#include <epoxy/gl.h>
#define GRM_GL_ES_ONLY 0
#endif

namespace grm::gfx {

enum class GLApi : uint8_t { Desktop, ES3 };

// The API the next Device asks for. Web build: always ES3. Desktop: Desktop,
// unless the environment variable GRELM_GL is "es3" or SetRequestedGLApi
// said otherwise.
GLApi RequestedGLApi();
// Overrides the environment for Devices made from now on (tests).
void SetRequestedGLApi(GLApi api);

// True while the current context is OpenGL ES; set by the Device that made it.
bool UsingES();
// Called by Device when it makes its context current.
void SetUsingES(bool es);

// The lines an ES shader starts with, in place of its "#version" line.
inline constexpr const char* EsShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

} // namespace grm::gfx
