/*
 * Checks that appearance preferences cope with old formats, a store that opens late and one that
 * refuses writes. Store keeps its values in memory, and its open() waits until the test completes
 * opened, so each test decides whether choices are made before or after the stored values can be
 * read. settle() then lets the pending work run before results are checked.
 */
#include "desk/theme/appearance_preferences.hpp"

#include <gtest/gtest.h>

#include "support/ui/test_window.hpp"

namespace talvine::desk::theme {
namespace {

using test::settle;

struct Store : PreferenceStore {
    explicit Store(QVariantHash stored = {}) : values(std::move(stored)) {}

    Task<bool> open() override { return opened.wait(); }
    QVariant read(const QString& key) const override { return values.value(key); }
    Task<bool> write(QString key, QVariant value) override {
        // A refused write reports false and leaves the stored value as it was.
        if (accepts) values[key] = value;
        co_return bool(accepts);
    }

    QVariantHash values;
    Completion<bool> opened;
    bool accepts = true;
};

TEST(AppearancePreferences, ReadsEveryStoredFormOfThePalette) {
    const QString green = QString::number(kDefaultSecondary);
    const QString violet = QString::number(kDefaultPrimary);
    // Colours are stored as decimal text. The same pair is kept under the v2 key but gives the
    // default palette under the older one. An unreadable v2 list falls back to the older key, and
    // the alpha is forced to opaque: "1" becomes 0xFF000001, and 0x80112233 becomes 0xFF112233.
    const std::pair<QVariantHash, ColorPair> cases[] = {
        {{}, {}},
        {{{"talvine.themePalette.v2", QStringList{green, violet}}},
         {argb(kDefaultSecondary), argb(kDefaultPrimary)}},
        {{{"talvine.themePalette", QStringList{green, violet}}}, {}},
        {{{"talvine.themePalette.v2", QStringList{"1", "x"}},
          {"talvine.themePalette", QStringList{"1", "2"}}},
         {argb(0xFF000001), argb(0xFF000002)}},
        {{{"talvine.themeColor", 0x80112233LL}}, {argb(0xFF112233), argb(kDefaultPrimary)}},
        {{{"talvine.themePalette.v2", true}, {"talvine.themeColor", 5LL}}, {}},
    };
    for (const auto& [stored, expected] : cases) {
        const auto store = std::make_shared<Store>(stored);
        // Opened beforehand, so restore() can read the values at once and the checks need no
        // settle().
        store->opened.complete(true);
        AppearancePreferences preferences(store);
        preferences.restore();
        EXPECT_EQ(preferences.palette(), expected) << stored.keys().join(' ').toStdString();
        EXPECT_EQ(preferences.guideRead(), false);
    }
}

TEST(AppearancePreferences, ChoicesMadeWhileRestoringWinAndAreSavedEvenAfterDeletion) {
    const auto store = std::make_shared<Store>(
        QVariantHash{{"talvine.themeMode", "light"}, {"talvine.reduceMotion", true}});
    {
        AppearancePreferences preferences(store);
        preferences.restore();
        // Chosen while the store is still closed, so it must win over the stored "light" once that
        // is read. Reduced motion is not touched and takes its stored value.
        preferences.setMode(ThemeMode::Dark);
        preferences.markGuideRead();
        store->opened.complete(true);
        settle();
        EXPECT_EQ(preferences.themeMode(), ThemeMode::Dark);
        EXPECT_TRUE(preferences.reduceMotion());
        EXPECT_EQ(preferences.guideRead(), true);

        preferences.setPalette(namedPalettes()[1].colors);
        // Both palettes are set just before the preferences are destroyed. The pending saves must
        // still reach the shared store, in order, so that the last choice is the one left there.
        preferences.setPalette({});
    }
    settle();
    EXPECT_EQ(store->values["talvine.themeMode"], "dark");
    EXPECT_EQ(store->values["talvine.themePalette.v2"], QStringList({"4287327669", "4281159702"}));
}

TEST(AppearancePreferences, AnUnsavedPaletteStaysInForceAndOnlyTheNewestNotifiesAgain) {
    const auto store = std::make_shared<Store>();
    store->accepts = false;
    AppearancePreferences preferences(store);
    int notifications = 0;
    QObject::connect(&preferences, &AppearancePreferences::changed, [&] { ++notifications; });
    preferences.setPalette(namedPalettes()[1].colors);
    preferences.setPalette(namedPalettes()[2].colors);
    store->opened.complete(true);
    settle();
    // Two notifications come from the choices and one from the failed save of the newest. The
    // failure of the replaced palette stays silent.
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(preferences.palette(), namedPalettes()[2].colors);
}

}  // namespace
}  // namespace talvine::desk::theme
