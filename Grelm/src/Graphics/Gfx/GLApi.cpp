/*
 * Holds two process-wide settings in function-local statics: an optional API override, and whether
 * the current context is ES, which the ES-only build pins to true.
 */
#include "Graphics/Gfx/GLApi.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace grm::gfx {
namespace {

std::optional<GLApi>& Requested() {
    static std::optional<GLApi> api;
    return api;
}

bool& CurrentIsES() {
    static bool es = GRM_GL_ES_ONLY != 0;
    return es;
}

} // namespace

GLApi RequestedGLApi() {
    if (GRM_GL_ES_ONLY) return GLApi::ES3;
    // An override beats GRELM_GL; anything but exactly "es3" means Desktop.
    if (Requested()) return *Requested();
    const char* name = std::getenv("GRELM_GL");
    return name && std::strcmp(name, "es3") == 0 ? GLApi::ES3 : GLApi::Desktop;
}

void SetRequestedGLApi(GLApi api) { Requested() = api; }

bool UsingES() { return CurrentIsES(); }

void SetUsingES(bool es) { CurrentIsES() = es || GRM_GL_ES_ONLY; }

} // namespace grm::gfx
