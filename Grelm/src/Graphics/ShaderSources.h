#pragma once
// The GLSL 330 sources of Graphics/shaders/, embedded at build time
// (cmake/EmbedShaders.cmake). Each name is the file name with '.' as '_'.
namespace grm::shaders {

extern const char* const mesh_vert;    // lit and unlit meshes
extern const char* const mesh_frag;
extern const char* const present_vert; // full-screen tone-map pass
extern const char* const present_frag;

} // namespace grm::shaders
