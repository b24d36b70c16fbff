/*
 * Keeps the theme mode, motion setting, palette and guide flag in memory and mirrors them to a
 * preference store. restore reads them once through readAs, which checks the stored type, and
 * readPalette, which falls back to the keys of older versions. The setters change the member, emit
 * changed and then write through save, so views never wait for the store.
 */
#include "desk/view_models/appearance_preferences.hpp"

#include <QPointer>
#include <QStringList>

namespace talvine::desk {
namespace {

using theme::ColorPair;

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

// A name that is neither light nor dark means System, and so does the empty one that readAs gives
// for a missing key.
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
    if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return value.value<T>();
}

// Drops the alpha byte: a stored 4281558681 is 0xFF336699 and is read as 0x336699. Such numbers
// exceed a signed 32-bit integer, hence the 64-bit type.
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

std::optional<ColorPair> readPalette(const PreferenceStore& store) {
    const auto current = readAs<QStringList>(store, kPaletteKey);
    if (!current) return std::nullopt;
    // A missing key reads as an empty list, which parsePair refuses, so the search goes on to the
    // older keys. A value of another type has already ended it above.
    if (const auto pair = parsePair(*current)) return pair;

    const auto older = readAs<QStringList>(store, kOldPaletteKey);
    if (!older) return std::nullopt;
    if (const auto pair = parsePair(*older)) return upgradeOldIris(*pair);

    // The two fallbacks are crossed on purpose. With nothing stored, the pair comes out as the
    // old, swapped default, and upgradeOldIris turns it round into today's default.
    const auto primary = readAs<qlonglong>(store, kOldPrimaryKey, theme::kDefaultSecondary);
    const auto secondary = readAs<qlonglong>(store, kOldSecondaryKey, theme::kDefaultPrimary);
    if (!primary || !secondary) return std::nullopt;
    return upgradeOldIris({opaque(*primary), opaque(*secondary)});
}

}  // namespace

AppearancePreferences::AppearancePreferences(std::shared_ptr<PreferenceStore> store,
                                             QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

void AppearancePreferences::restore() {
    takeStoredValues();
    // Whatever the reading left unknown becomes false, so guideRead has a value from here on.
    guideRead_ = guideRead_.value_or(false);
    emit changed();
}

// A value of the wrong type ends the reading; what was taken before it stays.
void AppearancePreferences::takeStoredValues() {
    const auto guideRead = readAs<bool>(*store_, kGuideKey);
    if (!guideRead) return;
    // A stored false is not copied, so it cannot undo a markGuideRead that ran before restore.
    if (*guideRead) guideRead_ = true;

    const auto palette = readPalette(*store_);
    if (!palette) return;

    const auto modeName = readAs<QString>(*store_, kModeKey);
    if (!modeName) return;
    themeMode_ = modeNamed(*modeName);

    const auto reduce = readAs<bool>(*store_, kMotionKey);
    if (!reduce) return;
    reduceMotion_ = *reduce;
    // Set last, so a mode or motion value of the wrong type also leaves the palette as it was.
    palette_ = *palette;
}

// Holds on to the store, so that a queued write outlives this object.
Task<bool> AppearancePreferences::save(QString key, QVariant value) {
    const std::shared_ptr<PreferenceStore> store = store_;
    co_return co_await store->write(key, value);
}

Task<bool> AppearancePreferences::setMode(ThemeMode mode) {
    themeMode_ = mode;
    emit changed();
    return save(kModeKey, nameOf(mode));
}

Task<bool> AppearancePreferences::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    emit changed();
    return save(kMotionKey, reduce);
}

Task<bool> AppearancePreferences::setPalette(ColorPair colors) {
    const QPointer self(this);
    const int generation = ++paletteGeneration_;
    palette_ = colors;
    emit changed();

    const QStringList texts{QString::number(colors.primary.rgba()),
                            QString::number(colors.secondary.rgba())};
    const bool saved = co_await save(kPaletteKey, texts);
    // The new colours stay in use even when saving fails. The second signal is sent only for the
    // latest call: if two calls overlap and the first one's write fails, palette_ already holds
    // the second's colours. self is tested first because the object may have gone during the
    // write.
    if (!saved && self && paletteGeneration_ == generation) emit changed();
    co_return saved;
}

Task<> AppearancePreferences::markGuideRead() {
    if (guideRead_ == true) co_return;
    guideRead_ = true;
    emit changed();
    co_await save(kGuideKey, true);
}

}  // namespace talvine::desk
