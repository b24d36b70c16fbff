/*
 * Installs Qt's own Chinese texts when the interface language is not English, and removes them
 * when it is.
 */
#include "desk/app/toolkit_translation.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "desk/l10n/localization.hpp"

namespace talvine::desk {

ToolkitTranslation::ToolkitTranslation() {
    if (!chinese_.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    connect(&l10n::Localization::instance(), &l10n::Localization::changed, this,
            &ToolkitTranslation::followLanguage);
    // The signal reports only later changes, so the language already in force is applied here.
    followLanguage();
}

void ToolkitTranslation::followLanguage() {
    if (l10n::isEnglish()) {
        QCoreApplication::removeTranslator(&chinese_);
    } else {
        QCoreApplication::installTranslator(&chinese_);
    }
}

}  // namespace talvine::desk
