#include "desk/l10n/localization.hpp"

#include <atomic>

namespace talvine::desk::l10n {
namespace {

// Background workers read the language when they word a failure.
std::atomic<Language> currentLanguage{Language::Chinese};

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
    setLanguage(isEnglish() ? Language::Chinese : Language::English);
}

}  // namespace talvine::desk::l10n
