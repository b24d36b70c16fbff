#include "runner/system_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFontDatabase>

namespace talvine::runner {
namespace {

QString anyOutlineFontFile() {
    const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    for (int index = 0; fonts && index < fonts->nfont; ++index) {
        FcBool isOutline = FcFalse;
        FcChar8* file = nullptr;
        FcPatternGetBool(fonts->fonts[index], FC_OUTLINE, 0, &isOutline);
        FcPatternGetString(fonts->fonts[index], FC_FILE, 0, &file);
        if (isOutline && file) return QFile::decodeName(reinterpret_cast<const char*>(file));
    }
    return {};
}

}  // namespace

void reloadChangedSystemFonts() {
    if (FcConfigUptoDate(nullptr) || !FcInitReinitialize()) return;
    // Qt has no call for this, but it drops its font database whenever an application font goes.
    QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFont(anyOutlineFontFile()));
}

}  // namespace talvine::runner
