#pragma once
// Turning OpenGL failures into fatal errors. Creation calls are followed by
// CheckGL("what was created"); a pending GL error then throws
// std::runtime_error with the error's name and, where the driver offers
// KHR_debug, the driver's own message:
//   "OpenGL error GL_OUT_OF_MEMORY (0x0505) creating texture "Color Render
//    Target": <driver text>"
#include "Graphics/Gfx/GLApi.h"

#include <string>

namespace grm::gfx {

// Throws if GL reports an error; `what` names the operation in the message.
void CheckGL(const std::string& what);
// The symbolic name of a GL error code ("GL_INVALID_VALUE").
const char* GLErrorName(GLenum error);
// Routes the driver's error messages into the text CheckGL throws (needs a
// current context with KHR_debug; does nothing otherwise).
void InstallDebugMessages();
// Gives an object a name that debuggers and driver messages show.
void Label(GLenum identifier, GLuint name, const char* label);

} // namespace grm::gfx
