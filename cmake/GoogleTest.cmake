# GoogleTest and GoogleMock as a package: GTest::gtest and GTest::gmock.
# Natively they are the system's (libgtest-dev, libgmock-dev). No package holds them for the
# Windows build, so its first configure builds the system's GoogleTest sources with this
# build's toolchain and installs them inside the build folder, where the package is found.
if(CMAKE_CROSSCOMPILING)
  set(VEXA_GTEST_PREFIX ${CMAKE_BINARY_DIR}/googletest)
  set(VEXA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for a cross build")
  if(NOT EXISTS ${VEXA_GTEST_PREFIX}/lib/cmake/GTest/GTestConfig.cmake)
    message(STATUS "Building GoogleTest for ${CMAKE_SYSTEM_NAME} from ${VEXA_GTEST_SOURCE}")
    set(work ${CMAKE_BINARY_DIR}/googletest-build)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${VEXA_GTEST_SOURCE} -B ${work} -G ${CMAKE_GENERATOR}
              -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
              "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DCMAKE_INSTALL_PREFIX=${VEXA_GTEST_PREFIX}
              -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
      OUTPUT_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
      # (Four sources: gtest, gtest_main, gmock, gmock_main.)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${work} --target install -j 4
                      OUTPUT_QUIET RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "GoogleTest could not be built for ${CMAKE_SYSTEM_NAME} (see ${work})")
    endif()
    file(REMOVE_RECURSE ${work})
  endif()
  # The toolchain looks for packages only below its own roots.
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEXA_GTEST_PREFIX})
endif()
find_package(GTest REQUIRED)
