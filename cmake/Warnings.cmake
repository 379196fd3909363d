# Warnings are errors in our own code; third-party headers are included as
# system headers so their warnings do not stop the build.
function(grelm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()
