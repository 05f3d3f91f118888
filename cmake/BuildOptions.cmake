# vexa_options: how every target of ours is compiled and linked (warnings, the Win32 view,
# sanitizers, the static runtime). Each target links it PRIVATE, so none of it reaches
# GoogleTest or other third-party code; its link options travel with our static libraries
# to the DLL and the programs that link them, and nowhere else.
add_library(vexa_options INTERFACE)
# (Compile options for C and C++ only: the Windows resource compiler takes none of them.)
set(vexa_code "$<COMPILE_LANGUAGE:C,CXX>")
target_compile_options(vexa_options INTERFACE "$<${vexa_code}:-Wall;-Wextra>")

if(VEXA_WINDOWS)
  # One view of the Win32 API for all our code.
  target_compile_definitions(vexa_options INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # Everything statically linked: the DLL and the programs import only system DLLs.
  target_link_options(vexa_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

if(VEXA_FUZZ)
  # Everything the fuzz targets reach is instrumented for coverage and checked.
  target_compile_options(vexa_options INTERFACE "$<${vexa_code}:-fsanitize=fuzzer-no-link>")
endif()
if(VEXA_SANITIZE STREQUAL "thread")
  target_compile_options(vexa_options INTERFACE "$<${vexa_code}:-fsanitize=thread;-fno-omit-frame-pointer>")
  target_link_options(vexa_options INTERFACE -fsanitize=thread)
elseif(VEXA_SANITIZE)
  target_compile_options(vexa_options INTERFACE
    "$<${vexa_code}:-fsanitize=address,undefined;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined>")
  target_link_options(vexa_options INTERFACE -fsanitize=address,undefined)
endif()
