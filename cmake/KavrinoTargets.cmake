# Helpers shared by every directory.

# Globbed so that a new source file needs no CMake edit.
function(kavrino_glob_sources out_var)
    file(GLOB _sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(sub IN LISTS ARGN)
        file(GLOB _more CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h")
        list(APPEND _sources ${_more})
    endforeach()
    set(${out_var} ${_sources} PARENT_SCOPE)
endfunction()

set(KAVRINO_TEST_TIMEOUT 180 CACHE STRING "Seconds before CTest stops one test")

# kavrino_add_test(name SOURCES ... LIBS ... [LABELS e2e ...])
# Unit and widget tests run offscreen with a private XDG_CONFIG_HOME and no display;
# e2e tests run inside scripts/test-desktop and get its display and buses.
function(kavrino_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-temp-config $<TARGET_FILE:${name}>)
    set(labels ${ARG_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${KAVRINO_TEST_TIMEOUT})
    if(NOT "e2e" IN_LIST labels)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVRINO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
    else()
        # One desktop for all: focus, pointer and keyboard are shared, so e2e tests take turns.
        set_tests_properties(${name} PROPERTIES
            RESOURCE_LOCK test_desktop
            ENVIRONMENT "KAVRINO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KAVRINO_BINARY_DIR=${CMAKE_BINARY_DIR}")
    endif()
endfunction()

# kavrino_add_bench(name SOURCES ... LIBS ...): a program that prints its figures.
function(kavrino_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
endfunction()
