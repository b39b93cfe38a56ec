# The sample component library and signal library (samples/) are built the way an outside library
# is: as a project of their own against an installed SDK. The build stages the "sdk" install
# component into <build>/sdk and builds samples/ there as an external project with the same
# compiler, build type and flags (sanitizers included).
#
# For tests and the demo project:
#   VELL_SAMPLE_COMPONENTS_PATH, VELL_SAMPLE_SIGNALS_PATH  absolute paths of the two built libraries
#   samples                                                the target that builds them
# The variables are set when this file is included, before the folders, so every folder's tests can
# use them; add_dependencies(<test> samples) makes a test wait for the libraries.

set(VELL_SAMPLES_BINARY_DIR ${CMAKE_BINARY_DIR}/samples)
set(VELL_SAMPLE_COMPONENTS_PATH ${VELL_SAMPLES_BINARY_DIR}/VellSampleComponents${CMAKE_SHARED_MODULE_SUFFIX})
set(VELL_SAMPLE_SIGNALS_PATH ${VELL_SAMPLES_BINARY_DIR}/VellSampleSignals${CMAKE_SHARED_MODULE_SUFFIX})
set(VELL_SDK_STAGE_DIR ${CMAKE_BINARY_DIR}/sdk)

# Called from the top-level CMakeLists.txt after every folder that installs into the SDK.
function(vell_add_sample_libraries)
  include(ExternalProject)

  get_property(sdk_targets GLOBAL PROPERTY VELL_SDK_TARGETS)
  add_custom_target(vell_sdk_stage
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DSTAGE_DIR=${VELL_SDK_STAGE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/StageSdk.cmake
    COMMENT "Staging the SDK in ${VELL_SDK_STAGE_DIR}"
    VERBATIM)
  add_dependencies(vell_sdk_stage ${sdk_targets} vregsvr)
  if(VELL_BUILD_TESTS)
    vell_check_sdk_headers()
    add_dependencies(vell_sdk_stage vell_sdk_headers)
  endif()

  if(CMAKE_CONFIGURATION_TYPES)
    message(FATAL_ERROR "The sample libraries are built for a single-configuration generator only")
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(flags
    -DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS}
    -DCMAKE_SHARED_LINKER_FLAGS:STRING=${CMAKE_SHARED_LINKER_FLAGS}
    -DCMAKE_MODULE_LINKER_FLAGS:STRING=${CMAKE_MODULE_LINKER_FLAGS})
  # The main build's compiler cache serves this build too: without it every clean build compiled
  # the sample libraries again.
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND flags -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  if(config)
    list(APPEND flags
      -DCMAKE_CXX_FLAGS_${config}:STRING=${CMAKE_CXX_FLAGS_${config}}
      -DCMAKE_SHARED_LINKER_FLAGS_${config}:STRING=${CMAKE_SHARED_LINKER_FLAGS_${config}}
      -DCMAKE_MODULE_LINKER_FLAGS_${config}:STRING=${CMAKE_MODULE_LINKER_FLAGS_${config}})
  endif()

  ExternalProject_Add(samples
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/samples
    BINARY_DIR ${VELL_SAMPLES_BINARY_DIR}
    PREFIX ${CMAKE_BINARY_DIR}/samples-ep
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_PREFIX_PATH=${VELL_SDK_STAGE_DIR}
      -DVELL_WERROR=${VELL_WERROR}
    CMAKE_CACHE_ARGS ${flags}
    DEPENDS vell_sdk_stage
    # Always run the inner build, so that edits under samples/ and a restaged SDK rebuild it.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${VELL_SAMPLE_COMPONENTS_PATH} ${VELL_SAMPLE_SIGNALS_PATH})

  add_subdirectory(${PROJECT_SOURCE_DIR}/samples/tests ${CMAKE_BINARY_DIR}/samples-tests)
endfunction()
