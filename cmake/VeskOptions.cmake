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
    # gtest_discover_tests flattens list-valued PROPERTIES ("core;e2e" would keep only "core", and ENVIRONMENT only
    # its first entry), so the properties are set by a script CTest reads after the discovered test list.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_LIST ${name}_TESTS)
    set(environment TZ=Europe/Berlin LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen ${ARG_ENV})
    set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${properties_file}
        "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${environment}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# Gives a target its include prefix: "<prefix>/X.h" names X.h in the folder that calls this. The prefix is a link
# in a folder of the target's own, so a library sees only the prefixes of what it links.
function(vesk_include_root target prefix)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
