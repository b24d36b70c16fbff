/*
 * Collects the third-party notices to show: a fixed table first, then one notice for each Latin
 * font, in that order. Their texts are read from the staged tree on a background thread. A file
 * that cannot be read still gets its entry, with the error message as its text.
 */
#include "desk/services/licenses.hpp"

#include <QCoreApplication>

#include "core/fonts/latin_fonts.hpp"
#include "desk/models/convert.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

// The folder points to one of the literals below, which live as long as the program. The other two
// own their text, because the font notices are put together at run time.
struct Notice {
    std::string title;
    const char* folder;
    std::string file;
};

constexpr const char* kCode = "data/assets/licenses";
constexpr const char* kFonts = "backend/font_licenses";

const Notice kNotices[] = {
    {"Qt", kCode, "qt.txt"},
    {"Poppler (in talvine-pdf)", kCode, "poppler.txt"},
    {"QuickJS", kCode, "quickjs.txt"},
    {"QCoro", kCode, "qcoro.txt"},
    {"Boost", kCode, "boost.txt"},
    {"JSON for Modern C++", kCode, "nlohmann-json.txt"},
    {"tl::expected", kCode, "tl-expected.txt"},
    {"Material Design icons", kCode, "material-icons.txt"},
    {"晴川手书 (Jiangxi Zhuokai, Kalam)", kFonts, "晴川手书.txt"},
    {"松风手写体 (ZCOOL KuaiLe, Handlee)", kFonts, "松风手写体.txt"},
    {"浓墨楷书 (Ma Shan Zheng, Kalam)", kFonts, "浓墨楷书.txt"},
    {"疾风行书 (Zhi Mang Xing, Caveat)", kFonts, "疾风行书.txt"},
    {"霞鹜文楷 (LXGW WenKai)", kFonts, "霞鹜文楷.txt"},
    {"Script capitals (DejaVu Math TeX Gyre)", kFonts, "math_script.txt"},
    {"Mathematical symbols (DejaVu Math TeX Gyre)", kFonts, "math_symbol.txt"},
};

/// Those above, then one for each Latin font.
std::vector<Notice> notices() {
    std::vector<Notice> all(std::begin(kNotices), std::end(kNotices));
    for (const LatinFontName& font : latin_font_names) {
        // The font's key names the file and its display name is the title: a key of abc leads to
        // abc.txt.
        all.push_back({std::string(font.display_name), kFonts, std::string(font.key) + ".txt"});
    }
    return all;
}

}  // namespace

Task<std::vector<LicenseEntry>> loadBundledLicenses(QString root) {
    // Settled here, before the background work starts, which then has its own copy of the path.
    if (root.isEmpty()) root = QCoreApplication::applicationDirPath();
    return inBackground([root = toPath(root)] {
        std::vector<LicenseEntry> entries;
        for (const Notice& notice : notices()) {
            // For Qt this is data/assets/licenses/qt.txt below the root.
            const auto text = platform::read_text_file(root / notice.folder / notice.file);
            entries.push_back(
                {toQString(notice.title), toQString(text ? *text : text.error().message())});
        }
        return entries;
    });
}

}  // namespace talvine::desk
