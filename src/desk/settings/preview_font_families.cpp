/*
 * Tracks the latest font choice: each new one starts resolve(), which reports at once and, if a
 * load has to wait, again after both have ended.
 */
#include "desk/settings/preview_font_families.hpp"

#include <QPointer>

namespace talvine::desk {

QString FontChoice::displayName() const {
    return formatFontDisplayName(upload ? upload->name() : fontOption.value_or(QString()));
}

PreviewFontFamilies::PreviewFontFamilies(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {}

void PreviewFontFamilies::choose(const FontChoice& choice) {
    if (choice == choice_) return;
    choice_ = choice;
    resolve();
}

FontFamily PreviewFontFamilies::main() const {
    return FontPreviewLoader::instance().cachedPrimaryFamily(choice_.upload, choice_.fontOption);
}

FontFamily PreviewFontFamilies::latin() const {
    return FontPreviewLoader::instance().cachedLatinFamily(choice_.latinFontOption);
}

Task<> PreviewFontFamilies::resolve() {
    const QPointer alive(this);
    const FontChoice asked = choice_;
    Task<FontFamily> mainLoad =
        FontPreviewLoader::instance().loadPrimaryFont(asked.upload, asked.fontOption);
    Task<FontFamily> latinLoad = FontPreviewLoader::instance().loadLatinFont(asked.latinFontOption);
    // Loads that are ready at once lead to a single report and no wait.
    loading_ = !mainLoad.isReady() || !latinLoad.isReady();
    changed_();
    if (!loading_) co_return;

    co_await mainLoad;
    co_await latinLoad;
    // If B is chosen while A loads, A's run ends here and leaves loading_ to B's. The alive test
    // comes first because choice_ belongs to this object.
    if (!alive || asked != choice_) co_return;
    loading_ = false;
    changed_();
}

}  // namespace talvine::desk
