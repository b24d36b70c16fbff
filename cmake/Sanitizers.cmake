# The flags of a sanitized build, and how its test run comes to hear of every report.

set(TALVINE_SANITIZE "" CACHE STRING "The value of -fsanitize, or empty for none")
option(TALVINE_LIBFUZZER "Instrument for libFuzzer and link the fuzz targets to it (Clang only)" OFF)
if(NOT TALVINE_SANITIZE)
    return()
endif()

add_compile_options(-O1 -g1 -fsanitize=${TALVINE_SANITIZE} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${TALVINE_SANITIZE})
if(TALVINE_SANITIZE MATCHES undefined)
    # The sanitizers miss an index within a container's capacity, and an empty optional's value.
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

add_library(sanitizer-suppressions OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizers/suppressions.cpp)
link_libraries(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer-suppressions>>")

if(TALVINE_LIBFUZZER)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fsanitize=fuzzer-no-link>")
    return()
endif()

# Tests start programs with an environment of their own, discard what those print, and often expect
# them to fail. So the options are linked into every program and send its reports to one folder,
# which CTest empties before a run and must find empty after it.
set(reports ${PROJECT_BINARY_DIR}/reports)
add_library(sanitizer-options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizers/options.cpp)
target_compile_definitions(sanitizer-options PRIVATE TALVINE_REPORT_DIR="${reports}")
link_libraries(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer-options>>")

file(MAKE_DIRECTORY ${reports})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CTestCustom.cmake @ONLY CONTENT [[
set(CTEST_CUSTOM_PRE_TEST [=[find "@reports@" -type f -delete]=])
set(CTEST_CUSTOM_POST_TEST [=["@CMAKE_CURRENT_LIST_DIR@/sanitizers/check-reports" "@reports@"]=])
]])
