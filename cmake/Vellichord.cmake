# Helpers shared by every folder's CMakeLists.txt.

# Warnings we keep clean in our own code; third-party headers come in as system includes.
function(vell_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers (VELL_PCH, off by default) for the test programs, whose sources parse GoogleTest
# and much of the standard library, and for the targets on Qt Widgets, whose sources parse Qt's
# headers. A few targets precompile them (one per kind of header) and the others reuse theirs
# (REUSE_FROM); each links what its users link so that both compile with the same flags (GCC refuses
# a header precompiled with other -fPIC/-fPIE or debug settings). They stay off because they do not
# pay with g++ 12, the sanitizers and -g: a header is 100 MB for GoogleTest and 190-220 MB with Qt,
# and loading it costs a Qt source about 3 s (mostly page faults), about what not parsing Qt saves.
# Measured building vell_qt and qt_test from clean, without ccache, 4 jobs: 103 s and 289 CPU
# seconds without, 114 s and 356 CPU seconds with (single Qt sources from 6 s faster to 5 s slower);
# a header precompiled for the libraries made them slower still. ccache caches the compiles that use
# them (a second build tree: 95 % hits), but hashes the whole header for each.
set(VELL_PCH_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <cstdint> <cstring> <filesystem> <functional> <memory> <optional>
  <string> <string_view> <utility> <vector>)
set(VELL_PCH_QT_HEADERS
  <QAction> <QApplication> <QDialog> <QImage> <QKeyEvent> <QMenu> <QMouseEvent> <QPainter> <QPointer>
  <QString> <QTimer> <QWidget>)

# One target per kind of header that precompiles it for the targets that reuse it: holder is made
# once with the given sources' kind (EXECUTABLE or STATIC, so that -fPIE or -fPIC match), links libs
# and precompiles headers.
function(_vell_pch_holder holder kind libs headers)
  if(TARGET ${holder})
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/${holder}.cpp)
  if(kind STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${holder} ${source})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "// Only here to precompile the header.\n")
    add_library(${holder} STATIC ${source})
  endif()
  target_link_libraries(${holder} PRIVATE ${libs})
  target_precompile_headers(${holder} PRIVATE ${headers})
  vell_target_warnings(${holder})
  _vell_pch_ccache_options(${holder})
endfunction()

function(_vell_reuse_pch target holder)
  # A property, not target_precompile_headers: a Qt test program trades the test header it was
  # given for the one with Qt.
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${holder})
  add_dependencies(${target} ${holder})
  _vell_pch_ccache_options(${target})
endfunction()

function(vell_use_test_pch target)
  if(NOT VELL_PCH)
    return()
  endif()
  _vell_pch_holder(vell_pch_test EXECUTABLE "GTest::gmock;GTest::gtest" "${VELL_PCH_TEST_HEADERS}")
  _vell_reuse_pch(${target} vell_pch_test)
endfunction()

# vell_use_qt_pch(target): with VELL_PCH the target, a library or a test program on Qt Widgets,
# compiles with the Qt headers precompiled (test programs with GoogleTest's as well). Every Qt
# target calls it once it is made, so that all of them share two headers.
function(vell_use_qt_pch target)
  if(NOT VELL_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    _vell_pch_holder(vell_pch_qt_test EXECUTABLE "GTest::gmock;GTest::gtest;Qt6::Widgets"
      "${VELL_PCH_TEST_HEADERS};${VELL_PCH_QT_HEADERS}")
    _vell_reuse_pch(${target} vell_pch_qt_test)
  else()
    _vell_pch_holder(vell_pch_qt_library STATIC "Qt6::Widgets" "${VELL_PCH_QT_HEADERS}")
    _vell_reuse_pch(${target} vell_pch_qt_library)
  endif()
endfunction()

# ccache hashes a precompiled header only when the preprocessor output names it (-fpch-preprocess);
# the launcher sets the sloppiness that lets it cache such compiles (CMakeLists.txt).
function(_vell_pch_ccache_options target)
  if(VELL_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# vell_check_layering_at_build(): the target vell_layering runs scripts/check-layering over the
# source tree, again whenever a source, a header or a CMakeLists.txt changes; every library waits for
# it, so an include or a link line that a folder's row does not allow fails the build before anything
# compiles. Call it once, before the folders are added.
function(vell_check_layering_at_build)
  file(GLOB children LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/*")
  set(inputs "")
  foreach(child IN LISTS children)
    get_filename_component(name "${child}" NAME)
    if(NOT IS_DIRECTORY "${child}" OR name MATCHES "^(build|\\.)")
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${child}/*.h" "${child}/*.hpp" "${child}/*.cpp" "${child}/*.cc"
         "${child}/*.c" "${child}/*.inl" "${child}/CMakeLists.txt")
    list(APPEND inputs ${found})
  endforeach()
  set(stamp "${PROJECT_BINARY_DIR}/layering.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-layering" "${PROJECT_SOURCE_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${PROJECT_SOURCE_DIR}/scripts/check-layering" ${inputs}
    COMMENT "Checking which folders include and link which"
    VERBATIM)
  add_custom_target(vell_layering DEPENDS "${stamp}")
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
  add_dependencies(${name} vell_layering)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/vellichord>)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  vell_target_warnings(${name})
endfunction()

# vell_test_paths(target NAME path [NAME path ...]): the target's code reaches each path as
# vell::test::paths::NAME(), declared in testsupport/TestPaths.h; paths may be generator expressions.
# They go into one small source generated for the target, never into its compile flags: ccache's
# base directory does not rewrite a -D value, so on a fresh checkout such a flag cost every source of
# the target its direct cache hit and every source using the path a compile, not only this file.
function(vell_test_paths target)
  list(LENGTH ARGN count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "vell_test_paths(${target}): expected pairs of a name and a path")
  endif()
  set(definitions "")
  while(ARGN)
    list(POP_FRONT ARGN name path)
    # A raw string: the path is only known once generator expressions are evaluated.
    string(APPEND definitions "const char* ${name}()\n{\n    return R\"vell_path(${path})vell_path\";\n}\n\n")
  endwhile()
  # One file per call, so that a target may take paths from more than one helper.
  get_property(sources TARGET ${target} PROPERTY VELL_TEST_PATH_SOURCES)
  list(LENGTH sources index)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths${index}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
"// Generated by the build (vell_test_paths): where this program finds what it drives.
#include \"testsupport/TestPaths.h\"

namespace vell::test::paths {

${definitions}} // namespace vell::test::paths
")
  # A few lines that a precompiled header would only slow down.
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  set_property(TARGET ${target} APPEND PROPERTY VELL_TEST_PATH_SOURCES ${source})
  target_sources(${target} PRIVATE ${source})
endfunction()

# vell_use_samples(target): the target is built after the sample libraries and vregsvr and knows
# their paths as VELL_SAMPLE_COMPONENTS_PATH, VELL_SAMPLE_SIGNALS_PATH and VREGSVR_PATH
# (testsupport/TestPaths.h).
function(vell_use_samples target)
  add_dependencies(${target} samples vregsvr)
  vell_test_paths(${target}
    SampleComponents "${VELL_SAMPLE_COMPONENTS_PATH}"
    SampleSignals "${VELL_SAMPLE_SIGNALS_PATH}"
    Vregsvr "$<TARGET_FILE:vregsvr>")
endfunction()

# With VELL_UNITY_BUILD a test program compiles its sources in batches: each batch is one translation
# unit that includes several of them, so GoogleTest's, Qt's and our headers are parsed and their
# templates instantiated once a batch rather than once a file (a batch of four tool tests compiles in
# less than half the time of the four). Tests of one program therefore share a namespace per batch:
# helpers in anonymous namespaces need names of their own. The batches include the sources by their
# path from the repository root, never by an absolute path, so that a fresh clone elsewhere still
# hits the compiler cache. A source whose SKIP_UNITY_BUILD_INCLUSION property is set (before
# vell_add_test) compiles alone: one whose helpers share names with its neighbours'. Sets out_var to
# the sources to compile.
set(VELL_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources compiled together in one translation unit")
function(_vell_unity_sources name out_var)
  set(sources ${ARGN})
  if(NOT VELL_UNITY_BUILD)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(batched "")
  set(kept "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(FIND "${path}" "${PROJECT_BINARY_DIR}/" generated)
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT relative MATCHES "^\\.\\." AND NOT generated EQUAL 0 AND NOT alone)
      list(APPEND batched ${relative})
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  # A source listed twice compiled once before batching, and must still.
  list(REMOVE_DUPLICATES batched)
  list(LENGTH batched count)
  set(index 0)
  set(batch 0)
  while(index LESS count)
    set(content "// Generated by the build: one translation unit of ${name}'s sources.\n")
    set(taken 0)
    while(index LESS count AND taken LESS VELL_UNITY_BATCH_SIZE)
      list(GET batched ${index} relative)
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR index "${index} + 1")
      math(EXPR taken "${taken} + 1")
    endwhile()
    set(unity ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/batch${batch}.cpp)
    file(CONFIGURE OUTPUT ${unity} CONTENT "${content}")
    list(APPEND kept ${unity})
    math(EXPR batch "${batch} + 1")
  endwhile()
  set(${out_var} ${kept} PARENT_SCOPE)
endfunction()

# vell_add_test(name SOURCES ... [LIBS ...] [ENVIRONMENT ...] [NEEDS_SAMPLES])
# One CTest entry per test suite of the program, "name.Suite" (label "name"), so that ctest spreads a
# program's suites over the cores and a slow suite names itself. The build lists the suites once the
# program links (cmake/ListTestSuites.cmake); ctest reads that list when it runs. NEEDS_SAMPLES: the
# test registers or loads the sample libraries (vell_use_samples).
function(vell_add_test name)
  if(NOT VELL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NEEDS_SAMPLES" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  _vell_unity_sources(${name} sources ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  vell_target_warnings(${name})
  # Test sources are most of the build; unoptimised they compile in less than half the time, and the
  # code under test (in the libraries) keeps the configuration's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Test>:-O0>)
  if(VELL_UNITY_BUILD)
    # A fixture in an anonymous namespace of an included source is private to its batch, as it was
    # to its file: nothing to warn about.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  vell_use_test_pch(${name})
  if(ARG_NEEDS_SAMPLES)
    vell_use_samples(${name})
  endif()
  _vell_add_suite_tests(${name} "${ARG_ENVIRONMENT}")
endfunction()

function(_vell_add_suite_tests name environment)
  set(environment ${VELL_TEST_ENVIRONMENT} ${environment})
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}.suites)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${suites}
            -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # Read by ctest in this folder's build directory, where the entries run. Until the program is
  # built, one entry says so instead of the suites.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  # A suite whose name starts with "XDisplay" checks what the X display shows: it runs on a virtual X
  # server of its own with Qt's xcb platform (as the walks do), labelled x_display as well.
  file(GENERATE OUTPUT ${include} CONTENT
"if(EXISTS [==[${suites}]==])
  file(STRINGS [==[${suites}]==] suites)
  foreach(suite IN LISTS suites)
    if(suite MATCHES [==[^XDisplay]==])
      add_test(\"${name}.\${suite}\" [==[${PROJECT_SOURCE_DIR}/scripts/tests/on-virtual-x]==]
               [==[$<TARGET_FILE:${name}>]==] \"--gtest_filter=\${suite}.*\")
      set_tests_properties(\"${name}.\${suite}\" PROPERTIES LABELS [==[${name};x_display]==]
                           ENVIRONMENT [==[${environment};VELL_TEST_PLATFORM=xcb]==])
      continue()
    endif()
    add_test(\"${name}.\${suite}\" [==[$<TARGET_FILE:${name}>]==] \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"${name}.\${suite}\" PROPERTIES LABELS ${name} ENVIRONMENT [==[${environment}]==])
  endforeach()
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "${VELL_TEST_ENVIRONMENT}")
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
    FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE PATTERN "tests" EXCLUDE PATTERN "fuzz" EXCLUDE
    PATTERN "testing" EXCLUDE)
  # Installed libraries find each other beside themselves, whatever the linker's defaults. Their
  # names carry the version, so libraries of two major versions can be installed side by side.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN"
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY VELL_SDK_TARGETS ${target})
  # The headers so installed, for the check that each compiles alone (vell_check_sdk_headers).
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER headers EXCLUDE REGEX "(_p\\.h$|/tests/|/fuzz/|/testing/)")
  set_property(GLOBAL APPEND PROPERTY VELL_SDK_HEADERS ${headers})
endfunction()

# vell_check_sdk_headers(): the target vell_sdk_headers compiles every header the SDK installs in a
# translation unit of its own, with the SDK's libraries' flags and warnings as errors, so an outside
# library may include any of them first. The SDK's staging waits for it when tests are built.
function(vell_check_sdk_headers)
  get_property(headers GLOBAL PROPERTY VELL_SDK_HEADERS)
  get_property(sdk_targets GLOBAL PROPERTY VELL_SDK_TARGETS)
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(source ${PROJECT_BINARY_DIR}/sdk-headers/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(vell_sdk_headers OBJECT EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(vell_sdk_headers PRIVATE ${sdk_targets})
  # Only parsing matters here: no optimisation, no debug information, no sanitizers.
  target_compile_options(vell_sdk_headers PRIVATE -O0 -g0 -fno-sanitize=all -Wall -Wextra -Wno-unused-parameter -Werror)
endfunction()

# vell_check_version_header(header): the version macros a library sees in the header are the
# project's version, or the configuration fails.
function(vell_check_version_header header)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} major REGEX "^#define VELLICHORD_VERSION_MAJOR ")
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} minor REGEX "^#define VELLICHORD_VERSION_MINOR ")
  string(REGEX REPLACE ".* " "" major "${major}")
  string(REGEX REPLACE ".* " "" minor "${minor}")
  if(NOT "${major}.${minor}" STREQUAL "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    message(FATAL_ERROR "${header} says version ${major}.${minor}, the project ${PROJECT_VERSION}")
  endif()
endfunction()

# vell_test_environment(): the environment every test sees, defined once in
# testsupport/test-environment.in and written to BUILD/test-environment: ctest hands it to each entry
# (VELL_TEST_ENVIRONMENT), and the walks read the file, so those that scripts/test starts outside ctest
# (the memory check on the Release build) see what the ctest entries see. Every build writes it, with
# tests or without. Its fonts: a fontconfig file of the build that knows only the DejaVu faces of
# fonts-dejavu-core and fonts-dejavu-extra (which the scripts install) and names each face the program
# asks for, so that a desktop's URW, Liberation or Noto fonts never stand in for them and change a
# compared picture or move what a walk clicks. Call it before the folders.
function(vell_test_environment)
  set(VELL_TEST_FONT_DIR /usr/share/fonts/truetype/dejavu)
  foreach(face DejaVuSans.ttf DejaVuSerif.ttf DejaVuSansMono.ttf DejaVuSans-Oblique.ttf)
    if(NOT EXISTS ${VELL_TEST_FONT_DIR}/${face})
      message(FATAL_ERROR "The tests draw with the DejaVu fonts, and ${VELL_TEST_FONT_DIR}/${face} is missing: "
        "install fonts-dejavu-core and fonts-dejavu-extra (the scripts do).")
    endif()
  endforeach()
  set(VELL_TEST_FONT_CACHE ${PROJECT_BINARY_DIR}/test-fonts/cache)
  set(VELL_TEST_FONTS_CONF ${PROJECT_BINARY_DIR}/test-fonts/fonts.conf)
  configure_file(${PROJECT_SOURCE_DIR}/testsupport/fonts/fonts.conf.in ${VELL_TEST_FONTS_CONF} @ONLY)
  set(file ${PROJECT_BINARY_DIR}/test-environment)
  configure_file(${PROJECT_SOURCE_DIR}/testsupport/test-environment.in ${file} @ONLY)
  file(STRINGS ${file} variables REGEX "^[A-Za-z_][A-Za-z0-9_]*=")
  set(VELL_TEST_ENVIRONMENT ${variables} PARENT_SCOPE)
endfunction()
