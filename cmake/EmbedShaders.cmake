# tarn_embed_shaders(<target> FUNCTION <namespace>::<name> HEADER <include>
#                    SHADERS <module>=<source> ...)
# Compiles each GLSL source (a path from the calling list file's folder) to SPIR-V with glslc and
# adds to <target> a generated source that defines, in <namespace>,
#   std::optional<std::span<const std::uint32_t>> <name>(std::string_view module)
# giving the modules by name; <include> is the header that declares it.
set(TARN_EMBED_SHADERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_shaders.cmake)

function(tarn_embed_shaders target)
  cmake_parse_arguments(ARG "" "FUNCTION;HEADER" "SHADERS" ${ARGN})
  find_package(Vulkan REQUIRED COMPONENTS glslc)
  string(REGEX MATCH "^(.*)::([^:]+)$" matched "${ARG_FUNCTION}")
  if(NOT matched)
    message(FATAL_ERROR "tarn_embed_shaders: FUNCTION must be <namespace>::<name>")
  endif()
  set(namespace ${CMAKE_MATCH_1})
  set(function ${CMAKE_MATCH_2})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/shaders/${target})
  set(modules "")
  set(spirv_files "")
  foreach(entry IN LISTS ARG_SHADERS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    set(spirv ${folder}/${name}.spv)
    add_custom_command(
      OUTPUT ${spirv}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND Vulkan::glslc --target-env=vulkan1.0 -Werror -O
              ${CMAKE_CURRENT_LIST_DIR}/${source} -o ${spirv}
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${source}
      COMMENT "Compiling shader ${source}")
    list(APPEND modules "${name}=${spirv}")
    list(APPEND spirv_files ${spirv})
  endforeach()
  set(generated ${folder}/embedded_shaders.cpp)
  string(REPLACE ";" "\\;" modules_arg "${modules}")
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${generated} "-DMODULES=${modules_arg}"
            -DHEADER=${ARG_HEADER} -DNAMESPACE=${namespace} -DFUNCTION=${function}
            -P ${TARN_EMBED_SHADERS_SCRIPT}
    DEPENDS ${spirv_files} ${TARN_EMBED_SHADERS_SCRIPT}
    COMMENT "Embedding the shaders of ${target}")
  target_sources(${target} PRIVATE ${generated})
endfunction()
