#pragma once
// Dear ImGui's OpenGL3 renderer binding built for OpenGL ES 3 (WebGL 2),
// under its own names so that it links beside the desktop one
// (cmake/Dependencies.cmake compiles it). The web build has only this
// binding, under the library's own names.
struct ImDrawData;

bool ImGui_ImplOpenGL3ES_Init(const char* glslVersion);
void ImGui_ImplOpenGL3ES_Shutdown();
void ImGui_ImplOpenGL3ES_NewFrame();
void ImGui_ImplOpenGL3ES_RenderDrawData(ImDrawData* drawData);
