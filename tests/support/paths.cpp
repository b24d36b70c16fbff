#include "support/paths.hpp"

namespace talvine::test {

std::filesystem::path source_dir() {
    return TALVINE_SOURCE_DIR;
}

std::filesystem::path stage_dir() {
    return TALVINE_STAGE_DIR;
}

std::filesystem::path font_assets_dir() {
    return stage_dir() / "backend" / "font_assets";
}

}  // namespace talvine::test
