# Writes the source file behind icon_files.hpp: the SVG of each enumerator in `header`, and the logo.
function(talvine_embed_icons header output)
    set(logo_file ${PROJECT_SOURCE_DIR}/assets/logo.svg)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header} ${logo_file})

    file(STRINGS ${header} names REGEX "^    [A-Za-z]+,$")
    set(icons "")
    foreach(name IN LISTS names)
        string(REGEX MATCHALL "[A-Z][a-z]*" words "${name}")
        list(JOIN words _ name)
        string(TOLOWER ${name} name)
        file(READ ${TALVINE_NODE_MODULES}/@material-design-icons/svg/outlined/${name}.svg svg)
        string(APPEND icons "        R\"svg(${svg})svg\",\n")
    endforeach()
    file(READ ${logo_file} logo)

    file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [[
#include "desk/kit/icon_files.hpp"

const char* talvine::desk::kit::iconFile(int index) {
    static constexpr const char* files[] = {
@icons@    };
    return files[index];
}

const char* talvine::desk::kit::logoFile() {
    return R"svg(@logo@)svg";
}
]])
endfunction()
