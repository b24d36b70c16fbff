// Rows and columns.

#include <algorithm>
#include <numeric>

#include "desk/kit/item_layout.hpp"

namespace talvine::desk::kit {
namespace {

/// An expanded child of a row is squeezed below this width only when its siblings are, too.
constexpr int kExpandedBasis = 96;

/// A child's length along the direction of the layout.
struct Span {
    // Current length along the layout, rewritten by squeeze and then by expand; arrangeRow and
    // arrangeColumn build one span per child, in the same order as the children.
    int length;
    int minimum;
    // Weight in expand, which sets it to 0 once the span is settled.
    int flex;
    // A loose span is shortened before the others and never stretched, even when it has a flex.
    bool loose;
};

int totalLength(const std::vector<Span>& spans) {
    return std::transform_reduce(spans.begin(), spans.end(), 0, std::plus{},
                                 [](const Span& span) { return span.length; });
}

/// Takes the excess over `room` from the longest of the loose spans, or of all of them.
void squeeze(std::vector<Span>& spans, int room, bool looseOnly) {
    // A cap never takes a span below its minimum, and never lengthens one: length 200 with minimum
    // 80 under a cap of 50 becomes 80.
    const auto capped = [looseOnly](const Span& span, int cap) {
        return looseOnly && !span.loose ? span.length
                                        : std::min(span.length, std::max(cap, span.minimum));
    };
    if (totalLength(spans) <= room) return;
    int fitting = 0;
    // Binary search for the largest cap that fits: a total at `tooLong` exceeds the room, and
    // `fitting` grows to the last cap that fitted. Lengths 100, 60 and 40 without minimums in a
    // room of 150 give cap 55, so 55, 55 and 40. If even the minimums are too long, or the room is
    // negative, the cap stays 0, the spans that may shrink end at their minimums and the total
    // still exceeds the room.
    for (int tooLong = room + 1; tooLong - fitting > 1;) {
        const int cap = std::midpoint(fitting, tooLong);
        int total = 0;
        for (const Span& span : spans) {
            total += capped(span, cap);
        }
        (total <= room ? fitting : tooLong) = cap;
    }
    for (Span& span : spans) {
        span.length = capped(span, fitting);
    }
}

/// Shares what the others leave of `room` among the expanded spans, by their flex.
void expand(std::vector<Span>& spans, int room) {
    int shares = 0;
    for (const Span& span : spans) {
        const bool fills = span.flex > 0 && !span.loose;
        shares += fills ? span.flex : 0;
        room -= fills ? 0 : span.length;
    }
    // Spans whose fair share is less than they already have keep that, and go first.
    for (const bool keeping : {true, false}) {
        // With a room of 300 and two spans of flex 1, 200 and 50 long, the first pass finds a fair
        // share of 150, lets the 200 stand and leaves 100 for the other, which the second pass
        // hands out.
        for (Span& span : spans) {
            if (span.flex == 0 || span.loose) continue;
            const int share = room * span.flex / shares;
            if (keeping && share >= span.length) continue;
            if (!keeping) span.length = std::max(share, 0);
            room -= span.length;
            // Clearing the flex makes the second pass skip a settled span. As room and shares
            // shrink together, rounding loses nothing: 100 among three equal spans gives 33, 33
            // and 34.
            shares -= std::exchange(span.flex, 0);
        }
    }
}

class BoxLayout : public ItemLayout {
public:
    explicit BoxLayout(Qt::Orientation direction) : isRow_(direction == Qt::Horizontal) {}

protected:
    // A row asks for at least `stackBelow`, since at a smaller width arrange would stack it.
    int naturalWidth(Children children) const override {
        if (!isRow_) return ItemLayout::naturalWidth(children);
        return std::max(sideBySide(children, &Child::naturalWidth), options().stackBelow);
    }

    // A row that may stack needs no more than a column does; one that cannot must hold the
    // minimums of its children side by side.
    int minimumWidth(Children children) const override {
        const bool canStack = !isRow_ || options().stackBelow > 0;
        return canStack ? ItemLayout::minimumWidth(children)
                        : sideBySide(children, &Child::minimumWidth);
    }

    int arrange(Children children, int width, std::optional<int> height) const override {
        if (!isRow_) return arrangeColumn(children, width, height, options().spacing);
        // A row that may stack does so, too, where side by side it would squeeze a child.
        const bool fits =
            options().stackBelow == 0 || width >= sideBySide(children, &Child::minimumWidth);
        if (width >= options().stackBelow && fits) return arrangeRow(children, width, height);
        // The weights of a row share its width: stacked, each child takes the height it needs.
        return arrangeColumn(children, width, height, options().lineSpacing, false);
    }

private:
    // Spaces bring no gap of their own: a child, a space and a child at spacing 8 have one gap of
    // 8. Without solid children the result is 0, not negative.
    static int gapsBetween(Children children, int spacing) {
        const auto solid = static_cast<int>(std::ranges::count(children, false, &Child::isSpace));
        return std::max(0, solid - 1) * spacing;
    }

    int sideBySide(Children children, int (Child::*width)() const) const {
        int total = gapsBetween(children, options().spacing);
        for (const Child& child : children) {
            total += (child.*width)();
        }
        return total;
    }

    int arrangeRow(Children children, int width, std::optional<int> height) const {
        std::vector<Span> spans;
        for (const Child& child : children) {
            const int minimum = child.minimumWidth();
            const int natural = child.naturalWidth();
            const int basis = child.fills() ? std::min(natural, kExpandedBasis) : natural;
            spans.push_back({std::max(basis, minimum), minimum, child.flex, child.loose});
        }
        const int room = width - gapsBetween(children, options().spacing);
        // The loose children give way first; the others shrink only if that was not enough.
        // Expanding comes last, so that it shares only what is then left over.
        squeeze(spans, room, true);
        squeeze(spans, room, false);
        expand(spans, room);

        int needed = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            Child& child = children[i];
            const int length = spans[i].length;
            // The height follows from the final length, so it can only be asked for after
            // squeezing and expanding.
            child.place.setSize({length, child.isSpace() ? 0 : child.heightAt(length)});
            needed = std::max(needed, child.place.height());
        }
        if (height) placeInLine(children, width, 0, *height);
        return needed;
    }

    int arrangeColumn(Children children, int width, std::optional<int> height, int spacing,
                      bool weighted = true) const {
        std::vector<Span> spans;
        for (Child& child : children) {
            const Qt::Alignment side = alignmentOf(child, Qt::AlignHorizontal_Mask);
            // A child with a horizontal alignment keeps its natural width, up to the column's; one
            // without fills the column.
            const int own = side ? std::min(child.naturalWidth(), width) : width;
            child.place.setRect(leadOf(side, width - own), 0, own, 0);
            const int minimum = child.item->minimumSize().height();
            const bool fills = weighted && child.fills();
            // With a known height a filling child starts from its minimum and grows in expand.
            // When only measuring, it counts with the height it needs at this width.
            const int length = height && fills ? minimum : child.heightAt(own);
            spans.push_back({length, minimum, weighted ? child.flex : 0, child.loose});
        }
        const int gaps = gapsBetween(children, spacing);
        if (!height) return totalLength(spans) + gaps;

        // Only loose children shrink here, as the others need their height for their content; the
        // returned length can therefore exceed `height`.
        squeeze(spans, *height - gaps, true);
        expand(spans, *height - gaps);
        const int used = totalLength(spans) + gaps;
        int y = leadOf(options().alignment & Qt::AlignVertical_Mask, *height - used);
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i].place.moveTop(y);
            children[i].place.setHeight(spans[i].length);
            // No spacing follows a space, which keeps the positions in step with gapsBetween.
            y += spans[i].length + (children[i].isSpace() ? 0 : spacing);
        }
        return used;
    }

    bool isRow_;
};

}  // namespace

Layout emptyBox(Qt::Orientation direction) {
    return Layout(new BoxLayout(direction));
}

}  // namespace talvine::desk::kit
