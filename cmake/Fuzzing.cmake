# -DGRELM_BUILD_FUZZERS=ON (with clang; scripts/fuzz sets it up): every target
# gets libFuzzer's coverage instrumentation, and warnings stay warnings, so a
# warning only clang reports cannot stop the fuzzing build.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "GRELM_BUILD_FUZZERS needs clang (CXX=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link)

function(grelm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
