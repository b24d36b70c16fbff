# The staged tree: what a user runs and what a release archive holds. Programs add themselves
# through talvine_add_program; this file adds the files that are not compiled.

set(TALVINE_STAGE_DIR ${PROJECT_BINARY_DIR}/stage)

configure_file(VERSION ${TALVINE_STAGE_DIR}/backend/VERSION COPYONLY)
file(CONFIGURE OUTPUT ${TALVINE_STAGE_DIR}/data/version.json @ONLY CONTENT [[
{
  "version": "@PROJECT_VERSION@",
  "build_number": @TALVINE_BUILD_NUMBER@,
  "repository": "@TALVINE_REPOSITORY@",
  "toolkit": "Qt @Qt6_VERSION@"
}
]])

set(fonts_staged ${PROJECT_BINARY_DIR}/fonts.staged)
add_custom_command(
    OUTPUT ${fonts_staged}
    COMMAND ${CMAKE_COMMAND} -E rm -rf backend/font_assets backend/font_licenses
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TALVINE_FONT_CACHE}/font_assets backend/font_assets
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TALVINE_FONT_CACHE}/licenses backend/font_licenses
    COMMAND ${CMAKE_COMMAND} -E touch ${fonts_staged}
    WORKING_DIRECTORY ${TALVINE_STAGE_DIR}
    DEPENDS ${TALVINE_FONT_CACHE}/.stamp
    COMMENT "Staging the fonts")

add_custom_target(stage-assets DEPENDS ${fonts_staged})
add_custom_target(stage ALL)
add_dependencies(stage stage-assets)
