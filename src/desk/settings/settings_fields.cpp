/*
 * Binds widgets to the settings record through plain callbacks. A control registers a function
 * that copies the record into it, and writes through a callback that changes the record and then
 * calls `edit` on the workspace. A change of the workspace, a change of the lock and a renewal all
 * end in `refresh`, which runs the registered functions in the order they were added. The free
 * functions at the end build the cards and labelled pairs that hold such controls.
 */
#include "desk/settings/settings_fields.hpp"

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kGroupInset = 14;
/// The display face is small for its size, and a title must not look smaller than its labels.
constexpr TextStyle kGroupTitle = type::kTitleSmall.sized(16);

class FieldName : public Label {
public:
    FieldName(const Text& name, Text neighbour)
        : Label(name, type::kLabelLarge), neighbour_(std::move(neighbour)) {}

    // Takes the larger of the two heights, so if this name needs one line and the neighbour's
    // needs two, both labels ask for two. Both names are measured at this label's width, which
    // presumes columns of about equal width.
    int heightForWidth(int width) const override {
        return std::max(Label::heightForWidth(width),
                        Paragraph(neighbour_.str(), type::kLabelLarge, width).size().height());
    }

private:
    Text neighbour_;
};

QWidget* groupCard(const QString& id, const Layout& content) {
    return card(content)->fill(&ColorScheme::surfaceContainerLow)->id("settings-" + id);
}

}  // namespace

SettingsFields::SettingsFields(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {
    connect(&workspace, &Workspace::changed, this, &SettingsFields::refresh);
}

void SettingsFields::setLocked(bool locked) {
    // The new lock is stored before the comparison, so followers that `refresh` runs already see
    // it. Setting the same value again runs nothing.
    if (std::exchange(locked_, locked) != locked) refresh();
}

void SettingsFields::follow(Action show) {
    // Must come before the move, which may leave `show` empty.
    show();
    followers_.push_back(std::move(show));
}

void SettingsFields::refresh() {
    // A follower must not call `follow` from here, since a growing vector would invalidate this
    // loop's iterators.
    for (const Action& show : followers_) {
        show();
    }
}

void SettingsFields::renew() {
    // Raised first, so that the restarters get a fresh suffix: those registered with "-0" are
    // called with "-1" at the first renewal. The followers run before them, so controls already
    // show the new record.
    ++settingsRevision_;
    refresh();
    for (const auto& restart : restarters_) {
        restart(revisionSuffix());
    }
}

void SettingsFields::onRenewal(std::function<void(const QString&)> restart) {
    restart(revisionSuffix());
    restarters_.push_back(std::move(restart));
}

QWidget* SettingsFields::shownWhen(std::function<bool()> condition, QWidget* widget) {
    follow([condition = std::move(condition), widget] {
        // Showing a widget that no layout has adopted yet would open a window.
        if (const bool shown = condition(); !shown || widget->parentWidget())
            widget->setVisible(shown);
    });
    return widget;
}

ListRow* SettingsFields::settingSwitch(const Text& title, bool Settings::*flag, Graphic icon) {
    ListRow* toggle = lockable(switchRow(title, std::move(icon)))->compact()->inset(0)->radius(8);
    // The record is fetched through `settings()` at each call and not held by reference. The one
    // member pointer serves both for reading here and for writing below.
    follow([this, toggle, flag] { toggle->setOn(settings().*flag); });
    return toggle->onToggle(edited([flag](Settings& settings, bool on) { settings.*flag = on; }));
}

QWidget* settingsGroup(const QString& id, const Text& title, Icon icon, QWidget* controls) {
    return groupCard(id, column(padding(kGroupInset, 16, kGroupInset, 20), spacing(12),
                                row(spacing(8), iconView(icon, 18)->color(&ColorScheme::secondary),
                                    expanded(label(title, kGroupTitle))),
                                controls));
}

QWidget* collapsibleSettingsGroup(const QString& id, const Text& title, Icon icon,
                                  QWidget* controls) {
    const Graphic smallIcon({19, 19},
                            [icon](QPainter& painter, const QRectF& box, const QColor& color) {
                                paintIcon(painter, icon, box, color);
                            });
    QWidget* content =
        column(padding(kGroupInset, 0, kGroupInset, 18), spacing(6), waveDivider(12), controls);
    // The inset keeps the tile inside the card's border and clear of its shadow.
    return groupCard(id, column(padding(1, 1, 1, 2), expander(title, smallIcon, content)->tonal()));
}

QWidget* settingsFieldLabel(const Text& name, QWidget* control, const Text& neighbour) {
    QWidget* pair = column(spacing(6), new FieldName(name, neighbour), control);
    // Focus given to the pair passes to the control, so callers can treat the pair as the field
    // itself.
    pair->setFocusProxy(control);
    setAccessibleName(pair, name);
    return pair;
}

}  // namespace talvine::desk
