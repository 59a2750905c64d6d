# Tarsel::tarsel     the library that a host links
# Tarsel::simulator  the simulated head and the scene renderer
include(CMakeFindDependencyMacro)

find_dependency(Threads)
find_dependency(OpenCV 4.6)
find_dependency(Eigen3 3.4 NO_MODULE)
find_dependency(Boost 1.74)

include(${CMAKE_CURRENT_LIST_DIR}/TarselTargets.cmake)
