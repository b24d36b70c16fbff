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
    get_property(shared GLOBAL PROPERTY talvine_precompiled_shared)
    if(shared)
        message(FATAL_ERROR "talvine_precompile(${target}) comes too late: the precompiled headers "
                            "are shared out as soon as every folder has declared its targets")
    endif()
    if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        set_property(GLOBAL APPEND PROPERTY talvine_precompiling ${target})
        set_property(TARGET ${target} PROPERTY talvine_precompile std ${ARGN})
    endif()
endfunction()

# Each precompiled header takes 100 to 200 MB, so the targets that would make the same one share it,
# made once by an object library of their kind. GCC uses a header only with the optimisation, the
# -fPIC or -fPIE and every macro of the command line that made it, so a kind is a type of target,
# its own options, its sets, and which of the libraries that bring such flags it links: fmt
# (FMT_SHARED), the sets' own, and Qt (which compiles programs -fPIC too). The object library links
# just those. The macros and options of the target, of its folder and of the project's own libraries
# that it links are part of its kind too, and the object library copies them. Other libraries'
# macros are left out: should GCC find a header "not used because" of one (Clang does not look), add
# that library to the links of its set. This runs once every folder has declared its targets and
# what they link.
function(talvine_share_precompiled_headers)
    set(std algorithm array atomic chrono cmath filesystem functional map memory mutex optional
            ranges set span string unordered_map variant vector fmt/format.h tl/expected.hpp)
    set(json nlohmann/json.hpp)
    set(qt QCoreApplication QImage QObject QPointer QTimer)
    set(widgets ${qt} QApplication QBoxLayout QKeyEvent QPainter QPainterPath QWidget)
    set(gtest gtest/gtest.h)
    set(std_links fmt::fmt tl::expected Qt6::Core)
    set(json_links nlohmann_json::nlohmann_json)
    set(qt_links Qt6::Gui)
    set(widgets_links Qt6::Widgets)
    set(gtest_links GTest::gtest)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/precompiled.cpp CONTENT "")
    get_property(targets GLOBAL PROPERTY talvine_precompiling)
    get_property(everywhere DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_DEFINITIONS)
    foreach(target IN LISTS targets)
        get_target_property(sets ${target} talvine_precompile)
        set(headers "")
        set(links "")
        foreach(set IN LISTS sets)
            list(TRANSFORM ${set} REPLACE "(.+)" "<\\1>" OUTPUT_VARIABLE set_headers)
            list(APPEND headers ${set_headers})
            list(APPEND links ${${set}_links})
        endforeach()
        get_property(options TARGET ${target} PROPERTY COMPILE_OPTIONS)
        get_property(definitions TARGET ${target} PROPERTY COMPILE_DEFINITIONS)
        get_property(folder TARGET ${target} PROPERTY SOURCE_DIR)
        get_property(folder_definitions DIRECTORY ${folder} PROPERTY COMPILE_DEFINITIONS)
        foreach(definition IN LISTS folder_definitions)
            if(NOT definition IN_LIST everywhere)
                list(APPEND definitions ${definition})
            endif()
        endforeach()
        # Walks what the target links, and what each of those links publicly.
        get_target_property(queue ${target} LINK_LIBRARIES)
        set(seen "")
        set(linked "")
        while(queue)
            list(POP_FRONT queue library)
            if(library IN_LIST links AND NOT library IN_LIST linked)
                list(APPEND linked ${library})
            endif()
            if(TARGET ${library} AND NOT library IN_LIST seen)
                list(APPEND seen ${library})
                get_target_property(imported ${library} IMPORTED)
                if(NOT imported)
                    get_property(more TARGET ${library} PROPERTY INTERFACE_COMPILE_DEFINITIONS)
                    list(APPEND definitions ${more})
                    get_property(more TARGET ${library} PROPERTY INTERFACE_COMPILE_OPTIONS)
                    list(APPEND options ${more})
                endif()
                get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
                if(more)
                    list(APPEND queue ${more})
                endif()
            endif()
        endwhile()
        list(SORT linked)
        get_target_property(type ${target} TYPE)
        set(kind "${type} ${options} ${linked}")
        if(definitions)
            string(APPEND kind " ${definitions}")
        endif()
        string(MD5 kind "${kind}")
        string(SUBSTRING ${kind} 0 8 kind)
        list(JOIN sets - name)
        set(donor talvine-precompiled-${name}-${kind})
        if(NOT TARGET ${donor})
            add_library(${donor} OBJECT ${PROJECT_BINARY_DIR}/precompiled.cpp)
            target_link_libraries(${donor} PRIVATE ${linked})
            if(options)
                target_compile_options(${donor} PRIVATE ${options})
            endif()
            if(definitions)
                target_compile_definitions(${donor} PRIVATE ${definitions})
            endif()
            if(type STREQUAL EXECUTABLE)
                # An object library is compiled as for a shared library, a program as a program.
                set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
                target_compile_options(${donor} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
            endif()
            target_precompile_headers(${donor} PRIVATE ${headers})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endforeach()
    set_property(GLOBAL PROPERTY talvine_precompiled_shared ON)
endfunction()
cmake_language(DEFER CALL talvine_share_precompiled_headers)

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
    # These headers take a gigabyte, too much for each further build folder.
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
