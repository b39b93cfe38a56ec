# Run by the build after a test program links: writes the program's test suites, one a line, to OUT,
# for the CTest entries of cmake/Vellichord.cmake (vell_add_test) to read. A program that cannot list
# its tests fails the build, which names it.
#   cmake -D EXE=program -D OUT=file -P ListTestSuites.cmake
execute_process(
  COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests exited with ${result}:\n${listing}\n${errors}")
endif()

# Suites start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."), their tests are
# indented below them. Any other line (gtest_main's "Running main() from ..." greeting) is no suite.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[A-Za-z0-9_/]+\\.( .*)?$")
    continue()
  endif()
  string(REGEX REPLACE "\\.( .*)?$" "" suite "${line}")
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  string(APPEND suites "${suite}\n")
endforeach()

# Rewritten only when the suites change, so that ctest's file is not touched by every relink.
set(previous "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" previous)
endif()
if(NOT previous STREQUAL suites)
  file(WRITE "${OUT}" "${suites}")
endif()
