# Writes a C++ source holding compiled SPIR-V modules as word arrays, with a look-up by name.
# Run as: cmake -DOUTPUT=<file.cpp> -DMODULES=<name>=<file.spv>;... -DHEADER=<include>
#               -DNAMESPACE=<namespace> -DFUNCTION=<name> -P embed_shaders.cmake
set(body "")
set(table "")
foreach(entry IN LISTS MODULES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR remainder "${hex_length} % 8")
  if(NOT remainder EQUAL 0)
    message(FATAL_ERROR "${file} is not a whole number of 32-bit words")
  endif()
  # SPIR-V words are little-endian: reverse the byte order of each group of four.
  string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1u," words "${hex}")
  string(APPEND body "constexpr std::uint32_t ${name}_words[] = {${words}};\n")
  string(APPEND table "    {\"${name}\", ${name}_words},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from GLSL sources at build time.\n"
"#include \"${HEADER}\"\n\n"
"#include <cstdint>\n#include <optional>\n#include <span>\n#include <string_view>\n#include <utility>\n\n"
"namespace ${NAMESPACE} {\nnamespace {\n${body}\n"
"const std::pair<std::string_view, std::span<const std::uint32_t>> modules[] = {\n${table}};\n"
"}  // namespace\n\n"
"std::optional<std::span<const std::uint32_t>> ${FUNCTION}(std::string_view name) {\n"
"  for (const auto& [module_name, words] : modules) {\n"
"    if (module_name == name) return words;\n"
"  }\n"
"  return std::nullopt;\n"
"}\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
