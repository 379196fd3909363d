# Every dependency is a Debian package (scripts/install-deps installs them).
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(TinyGLTF REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(Threads REQUIRED)

# stb (image decode and write): Debian's headers and its compiled libstb,
# which tinygltf also links.
find_library(STB_LIBRARY NAMES stb REQUIRED)
add_library(grelm_stb INTERFACE)
target_include_directories(grelm_stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(grelm_stb INTERFACE ${STB_LIBRARY})

# Dear ImGui ships as a static library with its SDL2 and OpenGL3 backends.
# Its font rasteriser (stb_truetype, stb_rect_pack) comes from libstb.
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
add_library(grelm_imgui INTERFACE)
target_include_directories(grelm_imgui SYSTEM INTERFACE /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(grelm_imgui INTERFACE ${IMGUI_LIBRARY} grelm_stb SDL2::SDL2 PkgConfig::EPOXY ${CMAKE_DL_LIBS})

# The same OpenGL3 renderer binding compiled for OpenGL ES 3 (what the web
# build uses), for the renderer's ES path on the desktop: from the binding's
# source that libimgui-dev ships, through libepoxy (whose header stands in
# for GLES3/gl3.h, cmake/ImGuiEsGl.h), its functions renamed
# ImGui_ImplOpenGL3ES_* so both bindings link into one program
# (Graphics/Gfx/ImGuiEsBinding.h).
set(IMGUI_BACKEND_SOURCES /usr/share/doc/libimgui-dev/examples/backends)
add_library(grelm_imgui_es STATIC ${IMGUI_BACKEND_SOURCES}/imgui_impl_opengl3.cpp)
target_compile_options(grelm_imgui_es PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/ImGuiEsGl.h -w)
set(IMGUI_ES_RENAMES "")
foreach(name Data Init Shutdown NewFrame RenderDrawData CreateFontsTexture DestroyFontsTexture CreateDeviceObjects
             DestroyDeviceObjects GetBackendData SetupRenderState)
  list(APPEND IMGUI_ES_RENAMES ImGui_ImplOpenGL3_${name}=ImGui_ImplOpenGL3ES_${name})
endforeach()
target_compile_definitions(grelm_imgui_es PRIVATE IMGUI_IMPL_OPENGL_ES3 __gles2_gl3_h_ ${IMGUI_ES_RENAMES})
target_link_libraries(grelm_imgui_es PUBLIC grelm_imgui)

if(GRELM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GRELM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(box2d REQUIRED)
endif()
