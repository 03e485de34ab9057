# Dependencies of the Windows cross build, which Debian ships only as sources or
# headers: fmt header-only from libfmt-dev's headers, GoogleTest built from the
# googletest package's sources.

# fmt: only the fmt/ folder of the host's headers may reach the MinGW compiler
# (the rest of the host's include folder is glibc's), so it is copied apart.
find_path(TARNWICK_FMT_INCLUDE fmt/format.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_fmt_copy ${CMAKE_BINARY_DIR}/fmt-headers)
file(COPY ${TARNWICK_FMT_INCLUDE}/fmt DESTINATION ${_fmt_copy})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${_fmt_copy})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# GoogleTest, built with the project (about 15 s).
if(TARNWICK_BUILD_TESTS)
  set(TARNWICK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TARNWICK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(_t gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${_t})
      add_library(GTest::${_t} ALIAS ${_t})
    endif()
  endforeach()
endif()
