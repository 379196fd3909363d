# -DGRELM_SANITIZE=ON builds every target with ASan and UBSan; UBSan findings
# abort so a test run cannot pass over them.
if(GRELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# What every test of a sanitizer build runs with (the scripts source the same
# from scripts/sanitizer-env): leak reports from system libraries are
# suppressed by scripts/lsan.supp; our own leaks and every other finding fail.
set(GRELM_SANITIZER_ENV "")
if(GRELM_SANITIZE)
  set(GRELM_SANITIZER_ENV
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Processes that load the OpenGL driver (the render and input tests, the real
# game in the end-to-end tests) run without the leak check: Mesa unloads its
# driver before the check runs, so the blocks the driver keeps are reported
# with no frame that names it, and no suppression can match them. Address
# and undefined-behaviour checks stay on there, and every headless test (the
# engine, the game and the autopilot) keeps the leak check.
set(GRELM_SANITIZER_GL_ENV "")
if(GRELM_SANITIZE)
  set(GRELM_SANITIZER_GL_ENV "ASAN_OPTIONS=detect_leaks=0")
endif()
