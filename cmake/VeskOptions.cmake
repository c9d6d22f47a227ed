# Shared compile settings for every target of the project.
add_library(vesk_options INTERFACE)
target_compile_options(vesk_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
    target_compile_options(vesk_options INTERFACE -Werror)
endif()
if(VESK_SANITIZE)
    target_compile_options(vesk_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(vesk_options INTERFACE -fsanitize=address,undefined)
endif()
if(VESK_FUZZ)
    target_compile_options(vesk_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(vesk_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds one GoogleTest program whose cases CTest lists one by one, labelled by library.
function(vesk_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vesk_options GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
    set(environment TZ=Europe/Berlin LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen ${ARG_ENV})
    vesk_discover_gtests(${name} LABELS ${ARG_LABELS} ENV ${environment})
endfunction()

# Adds a GoogleTest program of Qt parts: its main() (vesk-qt-test-main, from tests/platform) makes the Qt
# application object and pins the environment. With WRAPPER, every case (and the listing) runs through that
# command, such as the private-bus script.
function(vesk_add_qt_test name)
    cmake_parse_arguments(ARG "" "MAIN" "SOURCES;LIBS;LABELS;WRAPPER" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN vesk-qt-test-main)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    if(ARG_WRAPPER)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_WRAPPER}")
    endif()
    target_link_libraries(${name} PRIVATE vesk_options ${ARG_MAIN} GTest::gtest GTest::gmock Qt6::Test
        ${ARG_LIBS})
    vesk_discover_gtests(${name} LABELS ${ARG_LABELS})
endfunction()

# Lets CTest list the cases of a GoogleTest program one by one, each with the labels and environment given.
# gtest_discover_tests flattens list-valued PROPERTIES ("core;e2e" would keep only "core", and ENVIRONMENT only
# its first entry), so the properties are set by a script CTest reads after the discovered test list.
function(vesk_discover_gtests name)
    cmake_parse_arguments(ARG "" "" "LABELS;ENV" ${ARGN})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_LIST ${name}_TESTS)
    set(properties "LABELS \"${ARG_LABELS}\"")
    if(ARG_ENV)
        string(APPEND properties " ENVIRONMENT \"${ARG_ENV}\"")
    endif()
    set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${properties_file}
        "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# Makes the calling folder visible to <target> (and to whoever links it) as <prefix>/, so that its headers are
# included as "<prefix>/Name.h" from inside and outside alike. Each target gets its own root holding only this
# link, so nothing sees a folder it does not link.
function(vesk_include_root target prefix)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
