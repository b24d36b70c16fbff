/*
 * Lays out and paints the top bar, adapting it to the width class of the window. Construction
 * builds all the buttons once; afterwards each state change renews the title and the actions,
 * which show, hide or mark existing widgets and create none. Metrics are applied again only when
 * the width class differs from the last one shown. Painting puts the background and ornaments on
 * the bar itself, beneath its child widgets.
 */
#include "desk/workbench/frame/masthead.hpp"

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/l10n/localization.hpp"
#include "desk/theme/ornaments.hpp"
#include "desk/workbench/frame/destination_names.hpp"
#include "desk/workbench/frame/guide_unread_badge.hpp"
#include "desk/workbench/frame/preferences_sheet.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// One set of sizes for the compact bar and one for both wider classes; refreshTitle applies a
// whole set at a time.
struct Metrics {
    int height;
    int leftInset;
    int rightInset;
    int iris;
    int titleGap;
    TextStyle title;
};

constexpr Metrics kCompact{64, 6, 3, 48, 7, type::kHeadlineLarge.sized(22).leading(1.1)};
constexpr Metrics kRoomy{84, 18, 16, 78, 12, type::kHeadlineLarge.sized(37).leading(1.1).spaced(1)};

constexpr int kWaveHeight = 7;
constexpr QRectF kTendrils(425, 0, 340, 84);
/// Kept free of the tendrils for the actions.
constexpr int kActionsRoom = 355;
constexpr QRgb kGold = 0xFFC9A227;

bool hasDefaultPalette() {
    return theme::Theme::instance().appearance().colors.isDefault();
}

/// With the default palette the ornaments keep their own colours.
const ColorScheme* ornamentScheme() {
    // A null scheme tells the painters to use their built-in colours; otherwise they get the
    // current scheme. It is looked up on every paint, so a new palette shows at the next repaint.
    return hasDefaultPalette() ? nullptr : &colors();
}

// Passed as a function to withDot, so the accent is worked out from a scheme supplied later and
// not fixed when the dot is made.
QColor badgeAccent(const ColorScheme& scheme) {
    return hasDefaultPalette() ? theme::argb(kGold) : scheme.secondary;
}

Button* actionButton(Graphic graphic, const Text& label, Action action) {
    return iconButton(std::move(graphic), label)
        ->color(&ColorScheme::onSurface)
        ->onClick(std::move(action));
}

}  // namespace

Masthead::Masthead(WorkbenchState& state)
    : state_(state),
      iris_(canvas({},
                   [](QPainter& painter, const QRectF& box) {
                       theme::paintAtelierIris(painter, box, ornamentScheme());
                   })),
      title_(label()->maxLines(1)->id("masthead-title")),
      sourceLink_(row(padding(8, 0, 0, 0),
                      surface({.fill = theme::faded(&ColorScheme::onSurface, 0.07), .radius = 32},
                              row(padding(4, 0), sourceLink(&ColorScheme::onSurface))))) {
    // The call to actions() fills the button pointers, so it has to run before a change signal can
    // reach refreshActions.
    bar_ = row(iris_, flexible(title_), sourceLink_, stretch(), actions());
    bar_.attachTo(this);
    connect(&state, &WorkbenchState::changed, this, [this] {
        refreshTitle();
        refreshActions();
    });
}

Layout Masthead::actions() {
    const auto opens = [this](Destination destination) {
        return [this, destination] { state_.selectDestination(destination); };
    };
    // Starts with an empty graphic; refreshActions supplies the book, with or without its dot.
    guide_ =
        actionButton({}, nameOf(Destination::Guide), opens(Destination::Guide))->id("open-guide");
    about_ = actionButton(Icon::Info, nameOf(Destination::About), opens(Destination::About))
                 ->id("open-about");
    preferences_ = textButton({"App settings", "应用设置"})
                       ->id("app-preferences")
                       ->graphicSize(20)
                       ->onClick([this] { showPreferencesSheet(state_); });
    quickToggles_ =
        row(actionButton(Icon::Translate, {"Change language", "切换语言"},
                         [] { l10n::Localization::instance().toggleLanguage(); })
                ->id("toggle-language"),
            actionButton(Icon::Contrast, {"Toggle light/dark theme", "切换明暗主题"}, [this] {
                state_.toggleTheme();
            })->id("toggle-theme"));
    return row(guide_, about_, preferences_, quickToggles_);
}

void Masthead::refreshTitle() {
    const WorkbenchWidth width = state_.widthClass();
    const bool compact = width == WorkbenchWidth::Compact;
    // Set before the early return below, because the destination can change while the width class
    // stays the same.
    title_->setLabel(compact ? nameOf(state_.destination()) : "Talvine");
    // The exchange stores the new class and yields the former one. On the first call the optional
    // is empty and equals no class, so the metrics are applied even if the window never changes.
    if (std::exchange(shownWidth_, width) == width) return;

    const Metrics& metrics = compact ? kCompact : kRoomy;
    setFixedHeight(metrics.height);
    bar_.with(padding(metrics.leftInset, 0, metrics.rightInset, 0), spacing(metrics.titleGap));
    iris_->setFixedSize(metrics.iris, metrics.iris);
    title_->textStyle(metrics.title);
    sourceLink_->setVisible(!compact);
}

void Masthead::refreshActions() {
    const bool compact = state_.widthClass() == WorkbenchWidth::Compact;
    const bool unread = state_.guideUnread();
    const Text guide = nameOf(Destination::Guide);
    // Unread, the tooltip joins the name and the note with a dot between them; once read, it is
    // the name alone.
    guide_->setGraphic(guideIcon(unread))
        ->tooltip(unread ? guide + " · " + guideUnreadNote(unread) : guide)
        ->setVisible(!compact);
    const bool update = state_.updateAvailable();
    about_->setGraphic(update ? withDot(Icon::Info) : Icon::Info)->setVisible(!compact);
    // Without room for the other buttons, this one carries their dots.
    const Graphic dotted = update ? withDot(Icon::Tune) : withDot(Icon::Tune, badgeAccent);
    // Wider classes get the plain icon, since the guide and about buttons are visible there and
    // show their own dots.
    preferences_->setGraphic(compact && (update || unread) ? dotted : Icon::Tune)
        ->spokenHint(guideUnreadNote(compact && unread));
    quickToggles_->setVisible(state_.widthClass() == WorkbenchWidth::Expanded);
}

void Masthead::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::Theme::instance().palette().barTint);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state_.widthClass() == WorkbenchWidth::Expanded) {
        QRectF tendrils = kTendrils;
        // Pulls in the right edge to leave room for the buttons. At a width of 1000 it moves from
        // 765 to 645; from 1120 upwards the full rectangle is used.
        tendrils.setRight(std::min<double>(tendrils.right(), width() - kActionsRoom));
        theme::paintAtelierTendrils(painter, tendrils, ornamentScheme());
    }
    // Drawn last, along the bottom edge, so it lies over the background and any tendrils that
    // reach it.
    theme::paintWave(painter, QRectF(0, height() - kWaveHeight, width(), kWaveHeight),
                     colors().outlineVariant);
}

}  // namespace talvine::desk
