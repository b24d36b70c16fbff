/*
 * Tests how the appearance preferences are restored from a store, applied and written back. The
 * store holds back its writes until the test releases them, while reads are not delayed, so a test
 * can look at the state between a choice and its save, or delete the preferences in that gap.
 */
#include "desk/view_models/appearance_preferences.hpp"

#include <gtest/gtest.h>

#include "support/desk/fake_host.hpp"
#include "support/desk/waiting.hpp"

namespace talvine::desk {
namespace {

using namespace theme;

/// A store whose writes end only once the test lets them.
struct Store : test::MemoryPreferenceStore {
    explicit Store(QVariantHash stored = {}) { values = std::move(stored); }

    // Key and value are taken by value because the coroutine's frame has to keep them while it
    // waits, long after the caller has returned.
    Task<bool> write(QString key, QVariant value) override {
        co_await released.wait();
        co_return co_await MemoryPreferenceStore::write(key, value);
    }

    Completion<> released;
};

TEST(AppearancePreferences, ReadsEveryStoredFormOfThePalette) {
    const QString green = QString::number(kDefaultSecondary);
    const QString violet = QString::number(kDefaultPrimary);
    // The newest key is taken as it stands, but the same pair under the older key reads as the
    // default. A newest list that cannot be parsed gives way to the older one, whose small numbers
    // become opaque: 1 turns into 0xFF000001. A single color loses its alpha, 0x80112233 becoming
    // 0xFF112233, and is joined by the default primary. A newest entry of the wrong type gives the
    // default even though a single color is stored.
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
        AppearancePreferences preferences(std::make_shared<Store>(stored));
        preferences.restore();
        EXPECT_EQ(preferences.palette(), expected) << stored.keys().join(' ').toStdString();
        EXPECT_EQ(preferences.guideRead(), false);
    }
}

TEST(AppearancePreferences, ChoicesApplyAtOnceAndAreSavedEvenAfterDeletion) {
    const auto store = std::make_shared<Store>(
        QVariantHash{{"talvine.themeMode", "light"}, {"talvine.reduceMotion", true}});
    {
        AppearancePreferences preferences(store);
        preferences.restore();
        preferences.setMode(ThemeMode::Dark);
        preferences.markGuideRead();
        EXPECT_EQ(preferences.themeMode(), ThemeMode::Dark);
        EXPECT_TRUE(preferences.reduceMotion());
        EXPECT_EQ(preferences.guideRead(), true);

        preferences.setPalette(namedPalettes()[1].colors);
        preferences.setPalette({});
    }
    store->released.complete();
    test::waitUntil([&] { return store->writtenKeys.size() == 4; });
    EXPECT_EQ(store->values["talvine.themeMode"], "dark");
    // The default pair was chosen last, so it has to be the one that stays. Colors are stored as
    // decimal text: 4287327669 is 0xFF8B6DB5.
    EXPECT_EQ(store->values["talvine.themePalette.v2"], QStringList({"4287327669", "4281159702"}));
}

TEST(AppearancePreferences, AnUnsavedPaletteStaysInForceAndOnlyTheNewestNotifiesAgain) {
    const auto store = std::make_shared<Store>();
    store->refusesWrites = true;
    AppearancePreferences preferences(store);
    int notifications = 0;
    QObject::connect(&preferences, &AppearancePreferences::changed, [&] { ++notifications; });
    preferences.setPalette(namedPalettes()[1].colors);
    Task<bool> newest = preferences.setPalette(namedPalettes()[2].colors);
    store->released.complete();
    EXPECT_FALSE(test::finish(std::move(newest)));
    // One for each of the two choices and one for the newest failure; the older failure adds none.
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(preferences.palette(), namedPalettes()[2].colors);
}

}  // namespace
}  // namespace talvine::desk
