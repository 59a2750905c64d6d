# What find_package(Tarsel) reads after an installation.
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Tarsel)
write_basic_package_version_file(TarselConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT TarselTargets NAMESPACE Tarsel:: DESTINATION ${package_folder})
install(FILES cmake/TarselConfig.cmake ${PROJECT_BINARY_DIR}/TarselConfigVersion.cmake
        DESTINATION ${package_folder})
