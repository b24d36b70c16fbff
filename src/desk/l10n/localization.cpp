#include "desk/l10n/localization.hpp"

#include <atomic>

namespace talvine::desk::l10n {
namespace {

// Background workers read the language when they word a failure.
std::atomic<Language> currentLanguage{Language::chinese};

}  // namespace

Language language() {
    return currentLanguage;
}

Localization& Localization::instance() {
    static Localization localization;
    return localization;
}

void Localization::setLanguage(Language language) {
    if (currentLanguage.exchange(language) != language) {
        emit changed();
    }
}

void Localization::toggleLanguage() {
    setLanguage(isEnglish() ? Language::chinese : Language::english);
}

}  // namespace talvine::desk::l10n
