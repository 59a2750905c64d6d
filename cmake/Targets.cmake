# tarsel_add_library(<name> INTERFACE|SHARED [source...])
#
# Defines and installs Tarsel::<name>, whose public headers are those under ./include.
function(tarsel_add_library name type)
    set(target tarsel_${name})
    set(scope PUBLIC)
    if(type STREQUAL INTERFACE)
        set(scope INTERFACE)
    endif()

    add_library(${target} ${type} ${ARGN})
    add_library(Tarsel::${name} ALIAS ${target})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS include/*.hpp)
    target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS include FILES ${headers})
    target_compile_features(${target} ${scope} cxx_std_20)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} VERIFY_INTERFACE_HEADER_SETS ON)
    if(type STREQUAL SHARED)
        set_target_properties(${target} PROPERTIES
            VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
        # The library calls its own copies of inline functions. Those of a host that is built for
        # another processor expect another alignment of Eigen's types. Variables stay shared.
        target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
    endif()
    install(TARGETS ${target} EXPORT TarselTargets FILE_SET HEADERS)
endfunction()

# tarsel_add_tests(<name> LABEL <label> LIBRARIES <target>... [SOURCES <file>...])
#
# Builds SOURCES (by default ./tests/*_test.cpp) into <name>_tests and registers each test with CTest.
function(tarsel_add_tests name)
    if(NOT TARSEL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "" LABEL "LIBRARIES;SOURCES")
    if(NOT arg_SOURCES)
        file(GLOB arg_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
    endif()
    add_executable(${name}_tests ${arg_SOURCES})
    target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARIES} tarsel_testing)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${arg_LABEL} TIMEOUT 600)
endfunction()
