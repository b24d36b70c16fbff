/*
 * Keeps the appearance settings in memory and mirrors them to an asynchronous store. Setters
 * change the member, raise its revision and emit the signal before they save, so the interface
 * never waits for the store. A restore compares revisions from before and after its wait to leave
 * newer choices alone. Saves queue on one chain, and code that resumes after a wait must check
 * that the object still exists before it touches a member.
 */
#include "desk/theme/appearance_preferences.hpp"

#include <QPointer>
#include <QStringList>

namespace talvine::desk::theme {
namespace {

constexpr auto kModeKey = "talvine.themeMode";
constexpr auto kMotionKey = "talvine.reduceMotion";
constexpr auto kGuideKey = "talvine.quickStartRead";
constexpr auto kPaletteKey = "talvine.themePalette.v2";
// Written by older versions only.
constexpr auto kOldPaletteKey = "talvine.themePalette";
constexpr auto kOldPrimaryKey = "talvine.themeColor";
constexpr auto kOldSecondaryKey = "talvine.secondaryThemeColor";

QString nameOf(ThemeMode mode) {
    return mode == ThemeMode::Light ? "light" : mode == ThemeMode::Dark ? "dark" : "system";
}

// Reverses nameOf for the two explicit modes. Any other text, including the empty string of a
// missing key, means System.
ThemeMode modeNamed(const QString& name) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        if (name == nameOf(mode)) return mode;
    }
    return ThemeMode::System;
}

/// The stored value, `missing` when there is none, and nothing when it is of another type.
template <class T>
std::optional<T> readAs(const PreferenceStore& store, const char* key, T missing = {}) {
    const QVariant value = store.read(key);
    if (!value.isValid()) return missing;
    // The type must match exactly and nothing is converted: the string "true" does not pass for a
    // bool.
    if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return value.value<T>();
}

// Only the low 24 bits count, so a stored 0xFF112233 and 0x112233 give the same opaque colour.
QColor opaque(qlonglong stored) {
    return QColor::fromRgb(static_cast<QRgb>(stored & 0xFFFFFF));
}

std::optional<ColorPair> parsePair(const QStringList& texts) {
    if (texts.size() != 2) return std::nullopt;
    bool primaryOk = false;
    bool secondaryOk = false;
    const ColorPair pair{opaque(texts[0].toLongLong(&primaryOk)),
                         opaque(texts[1].toLongLong(&secondaryOk))};
    return primaryOk && secondaryOk ? std::optional(pair) : std::nullopt;
}

/// Older versions stored the default palette with its two colours the other way round.
ColorPair upgradeOldIris(const ColorPair& pair) {
    const ColorPair swapped{pair.secondary, pair.primary};
    return swapped.isDefault() ? swapped : pair;
}

// Tries the newest format first. A missing or malformed list falls through to the next older key,
// while a value of the wrong type stops the search. Only pairs from the older keys go through the
// swap, because the same order under the current key is a deliberate choice.
std::optional<ColorPair> readPalette(const PreferenceStore& store) {
    const auto current = readAs<QStringList>(store, kPaletteKey);
    if (!current) return std::nullopt;
    if (const auto pair = parsePair(*current)) return pair;

    const auto older = readAs<QStringList>(store, kOldPaletteKey);
    if (!older) return std::nullopt;
    if (const auto pair = parsePair(*older)) return upgradeOldIris(*pair);

    // The fallbacks are crossed on purpose: with neither key stored they form the old reversed
    // default, which upgradeOldIris then turns round.
    const auto primary = readAs<qlonglong>(store, kOldPrimaryKey, kDefaultSecondary);
    const auto secondary = readAs<qlonglong>(store, kOldSecondaryKey, kDefaultPrimary);
    if (!primary || !secondary) return std::nullopt;
    return upgradeOldIris({opaque(*primary), opaque(*secondary)});
}

}  // namespace

AppearancePreferences::AppearancePreferences(std::shared_ptr<PreferenceStore> store,
                                             QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

Task<> AppearancePreferences::restore() {
    const QPointer self(this);
    // A copy from before the wait; a setter that runs during it makes the numbers differ.
    const Revisions atStart = revisions_;
    const std::shared_ptr<PreferenceStore> store = store_;
    const bool usable = co_await store->open();
    if (!self) co_return;

    if (usable) takeStoredValues(atStart);
    // Even an unusable store settles the question, so guideRead() has a value from here on. A true
    // set during the wait is kept.
    guideRead_ = guideRead_.value_or(false);
    emit changed();
}

// A value of the wrong type ends the reading; what was taken before it stays.
void AppearancePreferences::takeStoredValues(const Revisions& atStart) {
    const auto guideRead = readAs<bool>(*store_, kGuideKey);
    if (!guideRead) return;
    // A stored false is not copied, since it could undo a markGuideRead that ran during the wait.
    if (*guideRead) guideRead_ = true;

    // Read ahead of the mode and motion but assigned last, so a palette of the wrong type also
    // keeps those two from being taken.
    const auto palette = readPalette(*store_);
    if (!palette) return;

    if (revisions_.mode == atStart.mode) {
        const auto name = readAs<QString>(*store_, kModeKey);
        if (!name) return;
        themeMode_ = modeNamed(*name);
    }
    if (revisions_.motion == atStart.motion) {
        const auto reduce = readAs<bool>(*store_, kMotionKey);
        if (!reduce) return;
        reduceMotion_ = *reduce;
    }
    if (revisions_.palette == atStart.palette) palette_ = *palette;
}

// Touches no member after its first wait, so queued writes outlive the object.
Task<bool> AppearancePreferences::save(QString key, QVariant value) {
    const std::shared_ptr<PreferenceStore> store = store_;
    // The turn lives until the coroutine ends, so it spans both the opening and the write. The key
    // and value are taken by value because they must survive these waits.
    const SerialChain::Turn turn = co_await writes_.turn();
    const bool usable = co_await store->open();
    if (!usable) co_return false;
    co_return co_await store->write(key, value);
}

Task<bool> AppearancePreferences::setMode(ThemeMode mode) {
    themeMode_ = mode;
    ++revisions_.mode;
    emit changed();
    return save(kModeKey, nameOf(mode));
}

Task<bool> AppearancePreferences::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    ++revisions_.motion;
    emit changed();
    return save(kMotionKey, reduce);
}

Task<bool> AppearancePreferences::setPalette(ColorPair colors) {
    const QPointer self(this);
    const int revision = ++revisions_.palette;
    palette_ = colors;
    emit changed();

    // Two decimal ARGB numbers in one list, the form parsePair reads; a single key keeps both
    // colours together.
    const QStringList texts{QString::number(colors.primary.rgba()),
                            QString::number(colors.secondary.rgba())};
    const bool saved = co_await save(kPaletteKey, texts);
    // The test of self must come before revisions_ is read. Equal revisions mean that no later
    // call has replaced this palette.
    if (!saved && self && revisions_.palette == revision) emit changed();
    co_return saved;
}

Task<> AppearancePreferences::markGuideRead() {
    // An unknown state does not equal true, so a call before restore has finished still marks and
    // saves. Repeated calls do nothing.
    if (guideRead_ == true) co_return;
    guideRead_ = true;
    emit changed();
    co_await save(kGuideKey, true);
}

}  // namespace talvine::desk::theme
