# What a release needs from every build: the one version number (PROJECT_VERSION) as a header
# for the tool, version resources for the Windows binaries, output that does not depend on
# where or when it was built, and the install layout.


# Reproducible: no source or build path in the objects (the debug information keeps paths
# relative to the source tree), no link time stamp in the PE header.
target_compile_options(vexa_options INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>")
if(VEXA_WINDOWS)
  target_link_options(vexa_options INTERFACE -Wl,--no-insert-timestamp)
  enable_language(RC)
endif()

# vexa_add_version_resource(<target> <file description>): the Windows version resource
# (FileVersion, ProductVersion, ProductName, FileDescription, InternalName, OriginalFilename)
# that a host and the file's properties read. No effect natively.
function(vexa_add_version_resource target description)
  if(NOT VEXA_WINDOWS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(VEXA_RC_DESCRIPTION "${description}")
  set(VEXA_RC_INTERNAL_NAME "${target}")
  if(type STREQUAL "SHARED_LIBRARY")
    set(VEXA_RC_ORIGINAL_FILENAME "${target}.dll")
    set(VEXA_RC_FILE_TYPE "0x2L")  # VFT_DLL
  else()
    set(VEXA_RC_ORIGINAL_FILENAME "${target}.exe")
    set(VEXA_RC_FILE_TYPE "0x1L")  # VFT_APP
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionResource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# cmake --install: on Windows the two files a user copies, side by side, with the README;
# natively the tool in bin/ and the plug-in in lib/vexafs/, where the tool also looks for it.
if(VEXA_WINDOWS)
  set(VEXA_INSTALL_BIN .)
  set(VEXA_INSTALL_PLUGIN .)
  set(VEXA_INSTALL_DOC .)
else()
  set(VEXA_INSTALL_BIN bin)
  set(VEXA_INSTALL_PLUGIN lib/vexafs)
  set(VEXA_INSTALL_DOC share/doc/vexafs)
endif()
file(RELATIVE_PATH VEXA_PLUGIN_FROM_BIN /${VEXA_INSTALL_BIN} /${VEXA_INSTALL_PLUGIN})

# The version for the sources: build/generated/VexaVersion.h.
set(VEXA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/VexaVersion.h.in ${VEXA_GENERATED_DIR}/VexaVersion.h @ONLY)
