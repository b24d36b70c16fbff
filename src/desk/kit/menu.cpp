/*
 * Pop-up menus and the field that opens one. Menu makes one MenuEntry per choice, and a click on
 * an entry answers with its index; showMenu() and showMenuAt() hand that answer to the caller as a
 * task. Dropdown keeps the choices and the current index, its Face paints the current one, and
 * open() waits for the menu and applies the answer. Fields and entries draw a choice through the
 * same paintChoice().
 */
#include "desk/kit/menu.hpp"

#include <QKeyEvent>

#include "base/numeric.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/kit/paint.hpp"
#include "desk/kit/pressable.hpp"
#include "desk/kit/scroll.hpp"
#include "desk/kit/surface.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kIconSize = 20;
constexpr int kEntryHeight = 48;
constexpr int kEntryInset = 12;
constexpr int kSampleGap = 8;
constexpr int kNarrowestMenu = 140;
constexpr int kEdgeDistance = 8;

/// The label and, as far as there is room beside it, the sample.
void paintChoice(QPainter& painter, const QRectF& line, const Choice& choice,
                 const TextStyle& style, const QColor& color) {
    paintText(painter, line, choice.label.str(), style, color);
    const double left = line.left() + textWidth(choice.label.str(), style) + kSampleGap;
    painter.save();
    // The sample starts right after the label, however long that is, so whatever passes the end of
    // the line is cut off. save() and restore() keep the clip from later painting.
    painter.setClipRect(line);
    choice.sample.paint(painter, boxAt(left, choice.sample.size(kIconSize), line), color);
    painter.restore();
}

// One line of a menu. sizeHint() adds up the same parts that paintEvent() draws, so a change to
// one needs the same change in the other.
class MenuEntry : public Pressable<MenuEntry> {
public:
    explicit MenuEntry(const Choice& choice) : choice_(choice) {
        setLabel(choice.label)->id(choice.id)->setEnabled(choice.enabled);
    }

    QSize sizeHint() const override {
        const int sample = choice_.sample ? kSampleGap + choice_.sample.size(kIconSize).width() : 0;
        // Depends on the entry being checkable, not selected, so its width does not change with
        // the selection. A picture 20 wide, a label of 60 and a tick but no sample give 44 + 60 +
        // 32 + 12 = 148.
        const int tick = isCheckable() ? kIconSize + kEntryInset : 0;
        return {labelLeft() + textWidth(caption().str(), kStyle) + sample + tick + kEntryInset,
                std::max(kEntryHeight, kStyle.linePixels())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor color = contentColor(this, colors().onSurface);
        QPainter painter(this);
        QRectF line = rect().adjusted(labelLeft(), 0, -kEntryInset, 0);
        if (isSelected()) {
            fillRounded(painter, rect(), kEntryInset, colors().secondaryContainer);
            // The tick takes the end of the line, and the label and sample get what is left. In an
            // entry 200 wide the line ends at 188, then at 168 with the tick beyond it.
            line.setRight(line.right() - kIconSize);
            paintIcon(painter, Icon::Check, boxAt(line.right(), {kIconSize, kIconSize}, line),
                      colors().secondary);
        }
        // Drawn over the selection fill but under the picture and text, which keep their full
        // colour.
        fillRounded(painter, rect(), kEntryInset, stateLayer(color));
        choice_.graphic.paint(painter, boxAt(kEntryInset, choice_.graphic.size(kIconSize), line),
                              contentColor(this, colors().onSurfaceVariant));
        paintChoice(painter, line, choice_, kStyle, color);
    }

private:
    static constexpr TextStyle kStyle = type::kBodyMedium.sized(15);

    int labelLeft() const {
        return kEntryInset +
               (choice_.graphic ? choice_.graphic.size(kIconSize).width() + kEntryInset : 0);
    }

    // A copy, because the vector that the menu was built from may be gone while the menu is still
    // open.
    Choice choice_;
};

class Menu : public Answering<Overlay, int> {
public:
    /// `anchor` is in the coordinates of `widget`.
    Menu(QWidget* widget, const QRect& anchor, const std::vector<Choice>& choices, int current)
        : Answering(new Surface({.fill = theme::byBrightness(&ColorScheme::surfaceBright,
                                                             &ColorScheme::surfaceContainerHighest),
                                 .border = &ColorScheme::outlineVariant,
                                 .radius = 18,
                                 .raised = true}),
                    {Entrance::Fade, {120, Curve::EaseOut}, 0}),
          anchor_(widget->mapToGlobal(anchor.topLeft()), anchor.size()) {
        const Layout entries = column();
        for (int index = 0; const Choice& choice : choices) {
            MenuEntry* entry = (new MenuEntry(choice))->onClick([this, index] { accept(index); });
            // A negative `current` means that the menu has no selection, so the entries' selected
            // state is left alone.
            if (current >= 0) entry->setSelected(index == current);
            // The increment must stay in the last use of `index` in the loop; the click handler
            // has already captured the old value.
            if (index++ == current) setInitialFocus(entry);
            entries.add(entry);
        }
        // The list has its natural height while the panel has room for it; in a panel cut down by
        // panelRect() it shrinks and scrolls.
        column(padding(6, 6, 6, 8), flexible(scrolling(entries))).attachTo(panelWidget());
    }

protected:
    // Prefers the place below the anchor and falls back to above it. In an overlay 600 high the
    // room ends at 591: for an anchor at y = 500, 40 high, a menu of 200 would run from 542 to
    // 742, so it goes to 500 - 2 - 200 = 298. If that is above the room, the menu starts at the
    // room's top.
    QRect panelRect() const override {
        const QRect room =
            rect().adjusted(kEdgeDistance, kEdgeDistance, -kEdgeDistance, -kEdgeDistance);
        const QRect anchor(mapFromGlobal(anchor_.topLeft()), anchor_.size());
        // At least as wide as the anchor and 140 pixels, but the room has the last word. That also
        // keeps the range of the horizontal clamp below from turning round.
        const QSize size = panelWidget()
                               ->sizeHint()
                               .expandedTo({std::max(anchor.width(), kNarrowestMenu), 0})
                               .boundedTo(room.size());
        // QRect::bottom() and right() name the last pixel inside, one less than position plus
        // size, hence the sum here and the + 1 below.
        const int below = anchor.y() + anchor.height() + 2;
        const int top =
            below + size.height() <= room.bottom() ? below : anchor.top() - 2 - size.height();
        return {QPoint(clamp_to(anchor.left(), room.left(), room.right() + 1 - size.width()),
                       std::max(top, room.top())),
                size};
    }

    // The arrow keys walk through the entries in the Tab order; other keys keep the overlay's
    // behaviour.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            focusNextPrevChild(event->key() == Qt::Key_Down);
        } else {
            Overlay::keyPressEvent(event);
        }
    }

private:
    // In global coordinates, as the widget and the overlay have different origins. panelRect()
    // maps it into the overlay on each call.
    QRect anchor_;
};

}  // namespace

Task<std::optional<int>> showMenu(QWidget* anchor, std::vector<Choice> choices, int current) {
    return (new Menu(anchor, anchor->rect(), choices, current))->ask(anchor);
}

Task<std::optional<int>> showMenuAt(QWidget* widget, QPoint point, std::vector<Choice> choices) {
    // An anchor of no size puts the menu 2 pixels below the point when it fits there.
    auto* menu = new Menu(widget, {point, QSize(0, 0)}, choices, -1);
    // Editors keep their selection when they lose the focus for this reason.
    menu->setFocusReason(Qt::PopupFocusReason);
    return menu->ask(widget);
}

/// Shows the current choice inside the frame, and takes the keyboard for the drop-down.
class Dropdown::Face : public Pressable<Face> {
public:
    explicit Face(const Dropdown& owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr QSize kArrow(24, 24);
        QPainter painter(this);
        const QRectF line = rect().adjusted(0, 0, -kArrow.width(), 0);
        // Without a valid index only the arrow is drawn.
        if (const Choice* choice = owner_.current()) {
            paintChoice(painter, line, *choice, owner_.decoration_.style, owner_.textColor());
        }
        paintIcon(painter, Icon::ArrowDropDown, boxAt(line.right() + 4, kArrow, line),
                  contentColor(this, colors().onSurfaceVariant));
    }

private:
    // The face keeps no choice of its own and reads the owner when painting, so the owner must
    // outlive it.
    const Dropdown& owner_;
};

Dropdown::Dropdown(std::vector<Choice> choices)
    : choices_(std::move(choices)), face_(new Face(*this)) {
    face_->onClick([this] { open(); });
    setCursor(Qt::PointingHandCursor);
    setInput(face_);
}

// Keeps the index, which now points into the new list. If it lies past the end, current() is null
// and the field counts as empty.
Dropdown* Dropdown::setChoices(std::vector<Choice> choices) {
    choices_ = std::move(choices);
    refresh();
    return this;
}

// Does not call the change handler; only a choice made in the menu does. Any number is accepted,
// and one outside the list, such as -1, shows no choice.
Dropdown* Dropdown::setIndex(int index) {
    if (std::exchange(index_, index) != index) refresh();
    return this;
}

Dropdown* Dropdown::onChange(std::function<void(int)> changed) {
    changed_ = std::move(changed);
    return this;
}

const Choice* Dropdown::current() const {
    return index_ >= 0 && index_ < std::ssize(choices_)
               ? &choices_[static_cast<std::size_t>(index_)]
               : nullptr;
}

void Dropdown::styleInput() {
    face_->setLabel(current() ? current()->label : Text())->update();
}

Task<> Dropdown::open() {
    // The dropdown can be deleted while the menu is open, so this is checked before any member is
    // touched after the wait.
    const QPointer<Dropdown> alive(this);
    auto* menu = new Menu(this, frameRect(), choices_, index_);
    const std::optional<int> chosen = co_await menu->ask(this);
    // A closed menu without an answer, a field disabled in the meantime and the choice already
    // shown all end here without a call to the handler.
    if (!alive || !chosen || !isEnabled() || *chosen == index_) co_return;
    // Set before the handler runs, so that index() already gives the new choice there.
    setIndex(*chosen);
    if (changed_) changed_(*chosen);
}

Dropdown* dropdown(std::vector<Choice> choices) {
    return new Dropdown(std::move(choices));
}

}  // namespace talvine::desk::kit
