# vexa_check_layer(<target> <folder> ALLOWED <folder or header>...)
# Makes <target> depend on a check that every quoted include in <folder> (relative to the
# source root) names a header of <folder> itself or of ALLOWED, so that an include that runs
# up the layers fails the build. The check reruns whenever one of the folder's files changes.
function(vexa_check_layer target folder)
  cmake_parse_arguments(LAYER "" "" "ALLOWED" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  string(REPLACE "/" "_" name "${folder}")
  # The stamp's folder is made here: not every generator makes the folders of its outputs.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks)
  set(stamp ${CMAKE_BINARY_DIR}/layer-checks/${name}.checked)
  set(allowed ${folder} ${LAYER_ALLOWED})
  string(REPLACE ";" "|" allowed_arg "${allowed}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_SOURCE_DIR}/${folder} "-DALLOWED=${allowed_arg}"
            -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    COMMENT "Checking the includes of ${folder}/" VERBATIM)
  add_custom_target(${name}_layer_check DEPENDS ${stamp})
  add_dependencies(${target} ${name}_layer_check)
endfunction()
