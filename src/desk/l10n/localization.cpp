#include "desk/l10n/localization.hpp"

#include <atomic>

namespace talvine::desk::l10n {
namespace {

// Background workers read the language when they word a failure.
std::atomic<Language> current_language{Language::chinese};

}  // namespace

Language language() {
    return current_language;
}

Localization& Localization::instance() {
    static Localization localization;
    return localization;
}

void Localization::set_language(Language language) {
    if (current_language.exchange(language) != language) {
        emit changed();
    }
}

void Localization::toggle_language() {
    set_language(is_english() ? Language::chinese : Language::english);
}

}  // namespace talvine::desk::l10n
