# cmake -DBINARY_DIR=<build> -DSTAGE_DIR=<dir> -P StageSdk.cmake
# Installs the "sdk" component of the build into the stage quietly; files already up to date are
# left untouched, so an unchanged SDK does not make the sample libraries relink.
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${STAGE_DIR} --component sdk
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Staging the SDK failed:\n${output}")
endif()
