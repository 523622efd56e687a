# Runs qmllint over every QML file of the source tree (build folders left out) and fails on any
# finding: a non-zero exit or any line of output, so that infos count as much as warnings.
#   cmake -DQMLLINT=<qmllint> -DSOURCE_DIR=<tree> -DBINARY_DIR=<build> -DIMPORT_PATHS=<a;b> -P QmlLint.cmake

file(GLOB_RECURSE found LIST_DIRECTORIES false ${SOURCE_DIR}/*.qml)
set(files)
foreach(file IN LISTS found)
  string(FIND "${file}" "${BINARY_DIR}/" in_binary_dir)
  string(FIND "${file}" "${SOURCE_DIR}/build/" in_build_folder)
  if(in_binary_dir EQUAL 0 OR in_build_folder EQUAL 0)
    continue()
  endif()
  list(APPEND files ${file})
endforeach()
if(NOT files)
  message(FATAL_ERROR "no QML file found under ${SOURCE_DIR}")
endif()

set(import_args)
foreach(path IN LISTS IMPORT_PATHS)
  list(APPEND import_args -I ${path})
endforeach()

execute_process(COMMAND ${QMLLINT} ${import_args} ${files}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
list(LENGTH files count)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "qmllint found problems in ${count} QML files (exit ${result}):\n${output}")
endif()
message(STATUS "qmllint: ${count} QML files without findings")
