# Everything third-party, as installed by scripts/setup.

if(NOT "$ENV{TALVINE_CACHE_DIR}" STREQUAL "")
    set(TALVINE_CACHE_DIR $ENV{TALVINE_CACHE_DIR})
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(TALVINE_CACHE_DIR $ENV{XDG_CACHE_HOME}/talvine)
else()
    set(TALVINE_CACHE_DIR $ENV{HOME}/.cache/talvine)
endif()
set(TALVINE_NODE_MODULES ${TALVINE_CACHE_DIR}/npm/node_modules)
set(TALVINE_FONT_CACHE ${TALVINE_CACHE_DIR}/fonts)
set(quickjs_version 2025.04.26)
set(quickjs_dir ${TALVINE_CACHE_DIR}/quickjs-${quickjs_version})
if(NOT EXISTS ${quickjs_dir} OR NOT EXISTS ${TALVINE_FONT_CACHE})
    message(FATAL_ERROR "Dependencies are missing from ${TALVINE_CACHE_DIR}: run scripts/setup.")
endif()

find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(tl-expected REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Boost 1.81 REQUIRED CONFIG)
if(TALVINE_SANITIZE MATCHES thread AND CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC warns that the sanitizer ignores fences. Asio's only repeat what its mutex already orders.
    target_compile_options(Boost::headers INTERFACE -Wno-tsan)
elseif(TALVINE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC inlines the `new` of Asio's coroutine frames but not their `delete`, and sees a mismatch.
    target_compile_options(Boost::headers INTERFACE -Wno-mismatched-new-delete)
endif()
find_package(Qt6 6.4 REQUIRED COMPONENTS Concurrent DBus Network Svg Test Widgets)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(GTest REQUIRED CONFIG)
find_package(benchmark REQUIRED)
find_program(TALVINE_NODE node REQUIRED)

# Each of these is the target PkgConfig::<name>.
find_package(PkgConfig REQUIRED)
foreach(name expat fontconfig freetype2 harfbuzz icu-uc libarchive libcrypto libisal libjpeg libpng
             libtiff-4 libwebp libwebpdemux libzip poppler sqlite3 zlib)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${name})
endforeach()

# giflib ships no pkg-config file.
find_package(GIF REQUIRED)

set(quickjs_sources quickjs.c libregexp.c libunicode.c cutils.c dtoa.c)
list(TRANSFORM quickjs_sources PREPEND ${quickjs_dir}/)
add_library(quickjs STATIC ${quickjs_sources})
add_library(talvine::quickjs ALIAS quickjs)
target_include_directories(quickjs SYSTEM INTERFACE ${quickjs_dir})
target_compile_definitions(quickjs PRIVATE _GNU_SOURCE CONFIG_VERSION="${quickjs_version}")
target_compile_options(quickjs PRIVATE -w -fwrapv -fno-sanitize=undefined,float-cast-overflow)
target_link_libraries(quickjs PRIVATE m Threads::Threads)
