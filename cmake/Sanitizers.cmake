# -DGRELM_SANITIZE=ON builds every target with ASan and UBSan; UBSan findings
# abort so a test run cannot pass over them.
if(GRELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
