# Package entry for libraries built against an installed Vellichord (outside component and server
# libraries): find_package(Vellichord) then link Vellichord::vell_com.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("${CMAKE_CURRENT_LIST_DIR}/VellichordTargets.cmake")
