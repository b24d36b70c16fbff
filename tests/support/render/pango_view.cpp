#include "support/render/pango_view.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>

#include "core/fonts/shipped_fonts.hpp"
#include "support/paths.hpp"

namespace talvine::test {

PangoView::PangoView(std::string_view text) {
    // With the default font as the only one that fontconfig knows, pango has to use it.
    std::filesystem::copy(font_assets_dir() / fonts::kDefaultFont, folder_.path());
    std::ofstream(folder_.path() / "fonts.conf") << fmt::format(
        "<fontconfig><dir>{0}</dir><cachedir>{0}</cachedir></fontconfig>", folder_.path().string());
    std::ofstream(folder_.path() / "page.txt") << text;
}

bool PangoView::run() const {
    const std::string command = fmt::format(
        "cd '{}' && FONTCONFIG_FILE=$PWD/fonts.conf pango-view -q --dpi=72 --font=124 --margin=50 "
        "--width=2381 --line-spacing=1.3 --wrap=char --output=page.png page.txt",
        folder_.path().string());
    return std::system(command.c_str()) == 0;
}

}  // namespace talvine::test
