# How many jobs the scripts' builds and test runs use at once. Sourced by the scripts that build.
#   vell_build_jobs: CMAKE_BUILD_PARALLEL_LEVEL when the user set it (CMake's own setting for
#     builds), else one per core.
#   vell_test_jobs: CTEST_PARALLEL_LEVEL when set (ctest's own), else one per core.
vell_cores() {
  nproc 2>/dev/null || echo 2
}

vell_build_jobs() {
  if [[ ${CMAKE_BUILD_PARALLEL_LEVEL:-} =~ ^[1-9][0-9]*$ ]]; then
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
  else
    vell_cores
  fi
}

vell_test_jobs() {
  if [[ ${CTEST_PARALLEL_LEVEL:-} =~ ^[1-9][0-9]*$ ]]; then
    echo "$CTEST_PARALLEL_LEVEL"
  else
    vell_cores
  fi
}
