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

if(GRELM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GRELM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(box2d REQUIRED)
endif()
