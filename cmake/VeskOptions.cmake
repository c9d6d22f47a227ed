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

# Adds one GoogleTest program as one CTest test, labelled by library, with a fixed locale, zone and Qt platform.
# (Per-case discovery would flatten the label and environment lists.)
function(vesk_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vesk_options GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "TZ=Europe/Berlin;LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8;QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()
