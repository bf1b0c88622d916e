# Helpers shared by every CMakeLists of the project.

# Warnings for our own targets (third-party headers are included as SYSTEM by
# their imported targets, so they stay quiet).
add_library(ludo_warnings INTERFACE)
target_compile_options(ludo_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${LUDO_WERROR}>:-Werror>)
# GCC 12 at -O2 and above reports -Wrestrict on string concatenations that
# cannot overlap (GCC bug 105329): there it stays a warning, not an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ludo_warnings INTERFACE -Wno-error=restrict)
endif()

# ludo_library(NAME SOURCES... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of src/ whose headers are included as "platform/core/Time.h".
function(ludo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ludo_warnings ${ARG_PRIVATE_LIBS})
endfunction()

# ludo_test(NAME LABEL SOURCES... LIBS ...)
# One GoogleTest program; each test case becomes a ctest test with the label
# (unit, integration or e2e). Fixtures are found through LUDO_FIXTURES.
function(ludo_test name)
  cmake_parse_arguments(ARG "POSTGRES" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main ludo_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE LUDO_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # POSTGRES: the test runs on the cluster of the `postgres` fixture too
  # (tests/server/CMakeLists.txt), whose URL is in LUDO_TEST_POSTGRES_DIR.
  target_compile_definitions(${name} PRIVATE LUDO_TEST_POSTGRES_DIR="${CMAKE_BINARY_DIR}/postgres")
  set(extra "")
  if(ARG_POSTGRES)
    set(extra FIXTURES_REQUIRED postgres)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ${extra})
endfunction()

# ludo_test_on_postgres(NAME): the tests of NAME (a ludo_test) once more,
# named ".../Postgres", with LUDO_TEST_ENGINE=postgres: their fixture then
# opens a schema of the `postgres` fixture's cluster instead of SQLite.
function(ludo_test_on_postgres name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "" ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_SUFFIX /Postgres
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} FIXTURES_REQUIRED postgres
      ENVIRONMENT LUDO_TEST_ENGINE=postgres)
endfunction()

# ludo_picture_test(NAME [LABEL L] [TIMEOUT S] SOURCES... LIBS ...): a test
# that draws with the real renderer and the built-in content catalogue
# (LUDO_CONTENT_DIR) and saves pictures under its build folder
# (LUDO_TEST_OUTPUT); it may read the source tree (LUDO_SOURCE_DIR).
function(ludo_picture_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_image CONFIG REQUIRED)
  set(extra "")
  if(ARG_LABEL)
    list(APPEND extra LABEL ${ARG_LABEL})
  endif()
  if(ARG_TIMEOUT)
    list(APPEND extra TIMEOUT ${ARG_TIMEOUT})
  endif()
  ludo_test(${name} ${extra} SOURCES ${ARG_SOURCES}
    LIBS ${ARG_LIBS} ludo_render ludo_content SDL2::SDL2 SDL2_image::SDL2_image)
  add_dependencies(${name} ludo_assets)
  target_compile_definitions(${name} PRIVATE
    LUDO_CONTENT_DIR="${LUDO_CONTENT_DIR}"
    LUDO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUDO_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# ludo_bench(NAME SOURCES... LIBS ...)
function(ludo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ludo_warnings)
endfunction()

# ludo_fuzzer(NAME SOURCES... LIBS ...)
function(ludo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ludo_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
