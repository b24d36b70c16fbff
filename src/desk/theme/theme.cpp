/*
 * Holds the look in force and signals its changes. `setAppearance` announces the change, swaps the
 * appearance, brings its pair to the front of a short list of derived palettes and only then
 * reports the change; `palette` reads that front entry. Themed colours are functions run on each
 * read, so they follow the theme without being updated.
 */
#include "desk/theme/theme.hpp"

#include <algorithm>

namespace talvine::desk::theme {
namespace {

constexpr std::size_t kKeptPairs = 4;

}  // namespace

Theme& Theme::instance() {
    static Theme theme;
    return theme;
}

Theme::Theme() {
    // Fills the list at once, because `palette` needs a front entry.
    bringToFront(appearance_.colors);
}

void Theme::setAppearance(const Appearance& appearance) {
    if (appearance == appearance_) return;
    emit appearanceAboutToChange();
    appearance_ = appearance;
    bringToFront(appearance.colors);
    emit changed();
}

void Theme::bringToFront(const ColorPair& colors) {
    const auto known = std::ranges::find(recent_, colors, &DerivedPair::colors);
    if (known != recent_.end()) {
        // With A B C D, finding C gives C A B D, so the last entry stays the least recently used.
        // Entries move, so a reference from `palette` must not be kept across a change.
        std::rotate(recent_.begin(), known, std::next(known));
        return;
    }
    // Both looks are derived together, so switching only the brightness computes nothing.
    recent_.push_front({colors, {Brightness::Light, colors}, {Brightness::Dark, colors}});
    if (recent_.size() > kKeptPairs) recent_.pop_back();
}

const HandwritingPalette& Theme::palette() const {
    return appearance_.brightness == Brightness::Dark ? recent_.front().dark
                                                      : recent_.front().light;
}

void Theme::setReduceMotion(bool reduce) {
    if (std::exchange(reduceMotion_, reduce) != reduce) emit reduceMotionChanged();
}

void Theme::setTextScale(double scale) {
    if (std::exchange(textScale_, scale) != scale) emit changed();
}

const ColorScheme& colors() {
    return Theme::instance().palette().scheme;
}

double scaled(double length) {
    return length * Theme::instance().textScale();
}

ThemedColor faded(ThemedColor color, double alpha) {
    return [color = std::move(color), alpha](const ColorScheme&) {
        return withAlpha(color.value(), alpha);
    };
}

ThemedColor byBrightness(ThemedColor light, ThemedColor dark) {
    return [light = std::move(light), dark = std::move(dark)](const ColorScheme& scheme) {
        return (scheme.isDark() ? dark : light).value();
    };
}

}  // namespace talvine::desk::theme
