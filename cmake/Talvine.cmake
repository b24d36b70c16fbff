# How a folder declares its targets. Sources are found by globbing, so adding a file edits no list.

include(GoogleTest)

# Adds every folder below `root` that has a CMakeLists.txt, parents first.
function(talvine_add_subdirectories root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "")
    list(SORT lists)
    foreach(folder IN LISTS lists)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# The sources of this folder and below, except main.cpp and folders with a CMakeLists.txt of
# their own.
function(talvine_glob_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         *.cpp *.hpp CMakeLists.txt)
    set(nested ${sources})
    list(FILTER nested INCLUDE REGEX "/CMakeLists.txt$")
    list(TRANSFORM nested REPLACE "CMakeLists.txt$" "")
    foreach(folder IN LISTS nested)
        list(FILTER sources EXCLUDE REGEX "^${folder}")
    endforeach()
    list(FILTER sources EXCLUDE REGEX "(^|/)(CMakeLists.txt|main.cpp)$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Precompiles the standard library for `target`, and the heavy headers of each further set named:
# json, qt, widgets, gtest.
function(talvine_precompile target)
    set(std algorithm array atomic chrono cmath filesystem functional map memory mutex optional
            ranges set span string unordered_map variant vector fmt/format.h tl/expected.hpp)
    set(json nlohmann/json.hpp)
    set(qt QCoreApplication QImage QObject QPointer QTimer)
    set(widgets ${qt} QApplication QBoxLayout QKeyEvent QPainter QPainterPath QWidget)
    set(gtest gtest/gtest.h)
    foreach(set std ${ARGN})
        list(TRANSFORM ${set} REPLACE "(.+)" "<\\1>" OUTPUT_VARIABLE headers)
        target_precompile_headers(${target} PRIVATE ${headers})
    endforeach()
endfunction()

# talvine_add_library(name [QT] [PUBLIC lib...] [PRIVATE lib...] [PRECOMPILE set...])
# A static library of this folder's sources. QT runs moc.
function(talvine_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "PUBLIC;PRIVATE;PRECOMPILE")
    talvine_glob_sources(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_QT} OPTIMIZE_DEPENDENCIES ON)
    # CMake 3.25 does not run moc again for a header that the glob has newly found.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    talvine_precompile(${name} ${arg_PRECOMPILE})
endfunction()

# talvine_add_program(name STAGE folder [SOURCES file...] LINK lib...)
# A program of the staged tree, by default from this folder's main.cpp.
function(talvine_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "STAGE" "SOURCES;LINK")
    if(NOT arg_SOURCES)
        set(arg_SOURCES main.cpp)
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${TALVINE_STAGE_DIR}/${arg_STAGE})
    add_dependencies(${name} stage-assets)
    add_dependencies(stage ${name})
endfunction()

# talvine_add_test(name [QT] [MAIN lib] LINK lib... [DEPENDS target...] [PRECOMPILE set...])
# A GoogleTest program of this folder's sources; each of its tests is one CTest test.
function(talvine_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "MAIN" "LINK;DEPENDS;PRECOMPILE")
    if(NOT arg_MAIN)
        set(arg_MAIN GTest::gtest_main)
    endif()
    talvine_glob_sources(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${arg_LINK} talvine-test-support ${arg_MAIN})
    # Optimising test bodies doubles their build time and saves nothing.
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_QT})
    # These headers take gigabytes for all test programs, too much for each further build folder.
    if(NOT TALVINE_SANITIZE)
        talvine_precompile(${name} gtest ${arg_PRECOMPILE})
    endif()
    add_dependencies(${name} stage-assets ${arg_DEPENDS})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# Registers each *.test.mjs of this folder as a test run by Node. The scripts find the staged tree
# in TALVINE_STAGE_DIR, and npm packages through `createRequire`.
function(talvine_add_node_tests prefix)
    file(GLOB scripts CONFIGURE_DEPENDS *.test.mjs)
    foreach(script IN LISTS scripts)
        get_filename_component(stem ${script} NAME_WE)
        add_test(NAME ${prefix}.${stem} COMMAND ${TALVINE_NODE} ${script})
        set_tests_properties(${prefix}.${stem} PROPERTIES ENVIRONMENT
            "TALVINE_STAGE_DIR=${TALVINE_STAGE_DIR};NODE_PATH=${TALVINE_NODE_MODULES}")
    endforeach()
endfunction()

# talvine_add_benchmark(name LINK lib... [DEPENDS target...])
# A Google Benchmark program of this folder's sources.
function(talvine_add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;DEPENDS")
    talvine_glob_sources(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${arg_LINK} talvine-test-support benchmark::benchmark_main)
    add_dependencies(${name} stage-assets ${arg_DEPENDS})
endfunction()
