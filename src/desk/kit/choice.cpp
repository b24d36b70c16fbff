/*
 * Shows a row of choices, as segments or tabs, of which one is selected. Each entry is a child
 * widget that paints its own words and handles clicks, while the strip behind it paints the fills,
 * lines and indicator. Clicks and arrow keys both end in choose, which selects through setIndex
 * and then reports the change; calling setIndex directly selects without a report. Below a certain
 * width the entries stand in a column, and heightForWidth and placeEntries use the same test for
 * this.
 */
#include "desk/kit/choice.hpp"

#include <QKeyEvent>

#include "desk/kit/paint.hpp"
#include "desk/kit/pressable.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kIconSize = 18;
constexpr int kGraphicGap = 8;
constexpr int kLeastInset = 4;
constexpr int kSegmentRadius = 20;

/// -1 or 1 for a plain arrow key, else 0.
int arrowStep(const QKeyEvent& event) {
    // Combinations with Alt are left for others to handle.
    if (event.modifiers() & Qt::AltModifier) return 0;
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Up) return -1;
    return event.key() == Qt::Key_Right || event.key() == Qt::Key_Down ? 1 : 0;
}

}  // namespace

/// Paints its own words; the strip paints the shapes, which span several entries.
class ChoiceStrip::Entry : public Pressable<Entry> {
public:
    Entry(Kind kind, const Choice& choice) : kind_(kind), graphic_(choice.graphic) {
        setLabel(choice.label)->id(choice.id)->setEnabled(choice.enabled);
    }

    QColor layer() const { return stateLayer(colors().onSurface); }

    QSize sizeHint() const override {
        // Measured in bold, so that choosing does not resize the strip.
        return {graphicWidth() + textWidth(caption().str(), type::kLabelLarge.bold()) + 32, 0};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& scheme = colors();
        const QColor chosen = kind_ == Kind::Tabs ? scheme.primary : scheme.onSecondaryContainer;
        const QColor color = contentColor(this, isSelected() ? chosen : scheme.onSurfaceVariant);
        // Only the chosen entry is bold, which fits because the hint was measured in bold.
        const TextStyle style = isSelected() ? type::kLabelLarge.bold() : type::kLabelLarge;
        // Where the strip is squeezed, a long label breaks into two close lines.
        const int room = std::max(0, width() - graphicWidth() - 2 * kLeastInset);
        const Paragraph lines(caption().str(), style.leading(1.1), room, 2);
        const int words = std::min(lines.size().width(), room);
        const int left = (width() - words - graphicWidth()) / 2;

        QPainter painter(this);
        graphic_.paint(painter, boxAt(left, graphic_.size(kIconSize), rect()), color);
        lines.paint(painter,
                    boxAt(left + graphicWidth(), QSizeF(words, lines.size().height()), rect()),
                    color, Qt::AlignHCenter);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (arrowStep(*event) == 0) {
            PressableBase::keyPressEvent(event);
        } else {
            // An ignored key event goes on to the parent, so the strip's keyPressEvent receives
            // the arrows.
            event->ignore();
        }
    }

private:
    int graphicWidth() const {
        return graphic_ ? graphic_.size(kIconSize).width() + kGraphicGap : 0;
    }

    Kind kind_;
    Graphic graphic_;
};

ChoiceStrip::ChoiceStrip(Kind kind, const std::vector<Choice>& choices) : kind_(kind) {
    for (const Choice& choice : choices) {
        const int index = static_cast<int>(entries_.size());
        Entry* entry = entries_.emplace_back(new Entry(kind, choice));
        // As a child of the strip the entry is deleted with it, so the captured `this` outlives
        // the callback.
        entry->onClick([this, index] { choose(index); })->setParent(this);
    }
    // A new look can change the text metrics, and with them the size hint and the height of the
    // entries.
    onLookChange(this, [this] {
        updateGeometry();
        placeEntries();
    });
    setIndex(0);
}

// Does not call the callback, so a caller can set the index from its own state without hearing
// back.
ChoiceStrip* ChoiceStrip::setIndex(int index) {
    index_ = index;
    for (int position = 0; Entry * entry : entries_) {
        entry->setSelected(position++ == index);
    }
    indicator_.animateTo(index);
    update();
    return this;
}

ChoiceStrip* ChoiceStrip::onChange(std::function<void(int)> changed) {
    changed_ = std::move(changed);
    return this;
}

void ChoiceStrip::setChoiceEnabled(int index, bool enabled) {
    entries_.at(static_cast<std::size_t>(index))->setEnabled(enabled);
}

void ChoiceStrip::choose(int index) {
    if (index == index_) return;
    // The index changes before the callback runs, so a callback that asks the strip finds the new
    // choice. The test above keeps a repeated click on the current choice from being reported.
    setIndex(index);
    if (changed_) changed_(index);
}

bool ChoiceStrip::isStackedAt(int width) const {
    return width < theme::scaled(stackBelow_);
}

int ChoiceStrip::entryHeight() const {
    return type::kLabelLarge.linePixels() + (kind_ == Kind::Tabs ? 28 : 20);
}

QSize ChoiceStrip::sizeHint() const {
    int widest = 0;
    for (const Entry* entry : entries_) {
        widest = std::max(widest, entry->sizeHint().width());
    }
    // Entries share the width equally, so each must have room for the widest.
    return {widest * static_cast<int>(entries_.size()), entryHeight()};
}

// Far less than the natural width: a squeezed strip breaks its labels into two lines or stacks its
// entries.
QSize ChoiceStrip::minimumSizeHint() const {
    return {2 * entryHeight(), entryHeight()};
}

int ChoiceStrip::heightForWidth(int width) const {
    return entryHeight() * (isStackedAt(width) ? static_cast<int>(entries_.size()) : 1);
}

void ChoiceStrip::placeEntries() {
    const int count = static_cast<int>(entries_.size());
    for (int i = 0; Entry * entry : entries_) {
        // Both edges are computed from the full width, so neighbours meet without a gap and the
        // last ends at the strip's edge: 100 among three entries gives edges 0, 33, 66 and 100.
        const int left = i * width() / count;
        entry->setGeometry(isStackedAt(width())
                               ? QRect(0, i * entryHeight(), width(), entryHeight())
                               : QRect(left, 0, (i + 1) * width() / count - left, entryHeight()));
        ++i;
    }
}

void ChoiceStrip::keyPressEvent(QKeyEvent* event) {
    const int step = arrowStep(*event);
    event->setAccepted(step != 0);
    // Walks past disabled entries and stops at either end without wrapping round. From entry 0
    // with entry 1 disabled, the right arrow chooses entry 2; if no enabled entry lies ahead,
    // nothing changes.
    for (int next = index_ + step; step != 0 && next >= 0 && next < std::ssize(entries_);
         next += step) {
        Entry* entry = entries_[static_cast<std::size_t>(next)];
        if (!entry->isEnabled()) continue;
        // Focus moves along with the choice, so the next arrow key reaches the strip from the new
        // entry.
        entry->setFocus(Qt::TabFocusReason);
        choose(next);
        return;
    }
}

void ChoiceStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (kind_ == Kind::Tabs) {
        paintTabs(painter);
    } else {
        paintSegments(painter);
    }
}

void ChoiceStrip::paintSegments(QPainter& painter) const {
    const QRect frame = childrenRect();
    const QColor line = isEnabled() ? colors().outline : disabledContainer();
    for (const Entry* entry : entries_) {
        const QRect box = entry->geometry();
        // Each entry fills the whole rounded frame but is clipped to its own box, so only the
        // outer corners of the strip come out round, whether the entries are side by side or
        // stacked.
        painter.setClipRect(box);
        if (entry->isSelected()) {
            fillRounded(painter, frame, kSegmentRadius,
                        isEnabled() ? colors().secondaryContainer : disabledContainer());
        }
        fillRounded(painter, frame, kSegmentRadius, entry->layer());
        // Side by side, every entry but the first has a line at its left; stacked, at its top.
        if (box.left() > 0) painter.fillRect(box.left(), 0, 1, box.height(), line);
        if (box.top() > 0) painter.fillRect(0, box.top(), box.width(), 1, line);
    }
    // The outline spans all entries, so the clip to the last one must be lifted first.
    painter.setClipping(false);
    strokeRounded(painter, frame, kSegmentRadius, line);
}

void ChoiceStrip::paintTabs(QPainter& painter) const {
    constexpr double kIndicatorHeight = 3;
    for (const Entry* entry : entries_) {
        fillRounded(painter, entry->geometry().adjusted(2, 4, -2, -5), 12, entry->layer());
    }
    const int bottom = entryHeight();
    painter.fillRect(0, bottom - 1, width(), 1, colors().outlineVariant);
    const double tab = static_cast<double>(width()) / static_cast<double>(entries_.size());
    const double length = std::min(0.6 * tab, theme::scaled(120));
    // The added 0.5 aims at the middle of a tab: with three tabs on a width of 300 and a bar of
    // 60, index 1 gives 1.5 * 100 - 30 = 120. While the value is animated the bar glides between
    // tabs.
    const QRectF bar((indicator_.value() + 0.5) * tab - length / 2, bottom - kIndicatorHeight,
                     length, kIndicatorHeight);
    fillRounded(painter, bar, kStadium, contentColor(this, colors().primary));
}

ChoiceStrip* segmentedButton(const std::vector<Choice>& choices) {
    return new ChoiceStrip(ChoiceStrip::Kind::Segments, choices);
}

ChoiceStrip* tabBar(const std::vector<Choice>& choices) {
    return new ChoiceStrip(ChoiceStrip::Kind::Tabs, choices);
}

}  // namespace talvine::desk::kit
