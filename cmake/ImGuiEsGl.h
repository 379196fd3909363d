// Forced include of the OpenGL ES 3 build of Dear ImGui's OpenGL3 binding
// (cmake/Dependencies.cmake): libepoxy's declarations in place of
// GLES3/gl3.h, less the desktop-only names the binding tests for with
// #ifdef, so it compiles as it does against the ES header (WebGL 2).
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
#undef GL_CLIP_ORIGIN
