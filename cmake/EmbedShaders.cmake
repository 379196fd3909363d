# Writes every shader source of SHADER_DIR (*.vert, *.frag) into OUTPUT as a
# C++ string constant grm::shaders::<file name with '.' replaced by '_'>.
# Run at build time (cmake -P) whenever a shader changes.
file(GLOB shaders ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
list(SORT shaders)
set(text "// Generated from Grelm/src/Graphics/shaders at build time. Do not edit.\n")
string(APPEND text "#include \"Graphics/ShaderSources.h\"\n\nnamespace grm::shaders {\n")
foreach(shader ${shaders})
  get_filename_component(name ${shader} NAME)
  string(REPLACE "." "_" symbol ${name})
  file(READ ${shader} source)
  string(APPEND text "const char* const ${symbol} = R\"grm_shader(${source})grm_shader\";\n")
endforeach()
string(APPEND text "} // namespace grm::shaders\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
