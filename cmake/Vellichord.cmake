# Helpers shared by every folder's CMakeLists.txt.

# Warnings we keep clean in our own code; third-party headers come in as system includes.
function(vell_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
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
