# Helpers shared by every folder's CMakeLists.txt.

# Warnings we keep clean in our own code; third-party headers come in as system includes.
function(vell_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers for the test programs (VELL_PCH, off by default): each test source parses
# GoogleTest and much of the standard library. One program precompiles them and the tests reuse its
# header (REUSE_FROM); it links what every test links so that both compile with the same flags (GCC
# refuses a header precompiled with other -fPIC/-fPIE or debug settings). Measured with g++ 12 and
# the sanitizers, the header comes to over 100 MB and loading it costs about what parsing saves, so
# it stays off; a header precompiled for the libraries made them slower still.
set(VELL_PCH_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <cstdint> <cstring> <filesystem> <functional> <memory> <optional>
  <string> <string_view> <utility> <vector>)

function(vell_use_test_pch target)
  if(NOT VELL_PCH)
    return()
  endif()
  set(holder vell_pch_test)
  if(NOT TARGET ${holder})
    set(source ${PROJECT_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${holder} ${source})
    target_link_libraries(${holder} PRIVATE GTest::gmock GTest::gtest)
    target_precompile_headers(${holder} PRIVATE ${VELL_PCH_TEST_HEADERS})
    vell_target_warnings(${holder})
    _vell_pch_ccache_options(${holder})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
  _vell_pch_ccache_options(${target})
endfunction()

# ccache hashes a precompiled header only when the preprocessor output names it (-fpch-preprocess);
# the launcher sets the sloppiness that lets it cache such compiles (CMakeLists.txt).
function(_vell_pch_ccache_options target)
  if(VELL_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# vell_add_library(name [STATIC|SHARED] SOURCES ... [LIBS ...])
# Headers are included from the repository root ("platform/base/CString.h").
function(vell_add_library name)
  cmake_parse_arguments(ARG "STATIC;SHARED" "" "SOURCES;LIBS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/vellichord>)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  vell_target_warnings(${name})
endfunction()

# vell_use_samples(target): the target is built after the sample libraries and vregsvr and knows
# their paths as VELL_SAMPLE_COMPONENTS_PATH, VELL_SAMPLE_SIGNALS_PATH and VREGSVR_PATH.
function(vell_use_samples target)
  add_dependencies(${target} samples vregsvr)
  target_compile_definitions(${target} PRIVATE
    VELL_SAMPLE_COMPONENTS_PATH="${VELL_SAMPLE_COMPONENTS_PATH}"
    VELL_SAMPLE_SIGNALS_PATH="${VELL_SAMPLE_SIGNALS_PATH}"
    VREGSVR_PATH="$<TARGET_FILE:vregsvr>")
endfunction()

# vell_add_test(name SOURCES ... [LIBS ...] [ENVIRONMENT ...] [NEEDS_SAMPLES])
# One CTest entry per test program. NEEDS_SAMPLES: the test registers or loads the sample libraries
# (vell_use_samples).
function(vell_add_test name)
  if(NOT VELL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NEEDS_SAMPLES" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  vell_target_warnings(${name})
  vell_use_test_pch(${name})
  if(ARG_NEEDS_SAMPLES)
    vell_use_samples(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# vell_add_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir] [NEEDS_SAMPLES])
# With clang and VELL_BUILD_FUZZ a libFuzzer binary, and a dependency of the target "fuzzers", which
# builds them all (scripts/check-fuzz-build compiles what it needs). Whatever the compiler, the same
# entry point is also built into a test that replays the corpus, so the target stays compiled and its
# seeds pass. NEEDS_SAMPLES as for vell_add_test, for both builds.
function(vell_add_fuzzer name)
  cmake_parse_arguments(ARG "NEEDS_SAMPLES" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(VELL_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    vell_target_warnings(${name})
    if(NOT TARGET fuzzers)
      add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${name})
    if(ARG_NEEDS_SAMPLES)
      vell_use_samples(${name})
    endif()
  endif()
  if(VELL_BUILD_TESTS AND ARG_CORPUS)
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    vell_target_warnings(${name}_replay)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
    if(ARG_NEEDS_SAMPLES)
      vell_use_samples(${name}_replay)
    endif()
  endif()
endfunction()

# vell_install_library(target folder): installs the library and the headers of its folder (keeping
# the "platform/base/CString.h" include form) for libraries built outside this tree. Both belong to
# the install component "sdk", which the build also stages for the sample libraries (Samples.cmake);
# the global property VELL_SDK_TARGETS lists the libraries so installed.
function(vell_install_library target folder)
  install(TARGETS ${target} EXPORT VellichordTargets
    LIBRARY DESTINATION lib COMPONENT sdk
    ARCHIVE DESTINATION lib COMPONENT sdk
    RUNTIME DESTINATION bin COMPONENT sdk)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION include/vellichord/${folder} COMPONENT sdk
    FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE PATTERN "tests" EXCLUDE PATTERN "fuzz" EXCLUDE)
  # Installed libraries find each other beside themselves, whatever the linker's defaults.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_property(GLOBAL APPEND PROPERTY VELL_SDK_TARGETS ${target})
endfunction()
