#include "pdf/text/layout.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "pdf/text/divide.hpp"
#include "pdf/text/drop_caps.hpp"
#include "pdf/text/margin_notes.hpp"
#include "pdf/text/paragraphs.hpp"

namespace talvine::pdf {
namespace {

using layout::Segments;
using layout::Sheet;
using layout::Stretch;

/// Adds the stretches of `segments` that are read one after the other to `stretches`. What
/// follows a block is divided on the level of the block, as a grid of names over the columns of
/// a paper gives one block a line: only the parts within a part go a level deeper.
void divide_all(Segments segments, const Sheet& sheet, std::size_t depth,
                std::vector<Segments>& stretches) {
    for (std::size_t block = 0; depth <= kMaxDepth && block < kMaxBlocksInRow; ++block) {
        const auto middle = layout::divide(segments, sheet);
        if (!middle) break;
        for (const Segments part : {segments.first(middle->begin), middle->of(segments)}) {
            if (!part.empty()) divide_all(part, sheet, depth + 1, stretches);
        }
        segments = segments.subspan(middle->end);
        if (segments.empty()) return;
    }
    stretches.push_back(segments);
}

}  // namespace

layout::PageLines layout_page(std::vector<TextSegment> segments, const PageRules& rules,
                              std::span<const Box> pictures, std::span<const Box> dots,
                              std::optional<layout::LineCount>* line_count) {
    // The count of the numbers in the margin goes on from the page before, stretch by stretch.
    std::optional<layout::LineCount> count = line_count ? *line_count : std::nullopt;
    if (count) count->turned = true;
    std::erase_if(segments, [](const TextSegment& segment) { return is_blank(segment.text); });
    // The directions are read in the order of their turn from the one that most lines take, from
    // -180 up to 180 degrees, so that a page reads alike however it is turned.
    std::map<std::int32_t, std::size_t> counts;
    for (const TextSegment& segment : segments)
        ++counts[segment.angle];
    const auto most =
        std::ranges::max_element(counts, {}, [](const auto& count) { return count.second; });
    const std::int32_t main_angle = most == counts.end() ? 0 : most->first;
    const auto reading_order = [&](const TextSegment& segment) {
        return std::tuple(turn_from(main_angle, segment.angle), segment.angle, segment.group,
                          segment.box.x0);
    };
    // Segments mostly come in this order already, as baselines and the glyphs on each do.
    if (!std::ranges::is_sorted(segments, {}, reading_order))
        std::ranges::stable_sort(segments, {}, reading_order);
    layout::join_drop_caps(segments);
    // Each direction of text is read on its own, so that a note along the margin leaves the
    // columns of the page as they are.
    layout::PageLines lines;
    const Segments page(segments);
    // Directions whose names in the margin were parted from their lines, which `whole` views.
    std::deque<std::vector<TextSegment>> named;
    for (const Stretch& run :
         layout::runs_of(page, [](const TextSegment& segment) { return segment.angle; })) {
        // Notes in a margin that would part the text's paragraphs are read first, and take no
        // part in dividing the page.
        Segments whole = run.of(page);
        if (std::optional<std::vector<TextSegment>> parted = layout::part_margin_names(whole))
            whole = named.emplace_back(std::move(*parted));
        // The numbers of a grid down the whole page are read after its text, as its number is.
        std::size_t grid = 0;
        if (std::optional<layout::PartedLineNumbers> gridded = layout::take_grid_numbers(whole)) {
            grid = gridded->numbers;
            whole = named.emplace_back(std::move(gridded->segments));
        }
        const std::size_t page_notes = layout::take_margin_notes(whole.first(whole.size() - grid));
        const Segments direction = whole.subspan(page_notes, whole.size() - page_notes - grid);
        for (const TextSegment& note : whole.first(page_notes)) {
            const auto line = std::ranges::find(direction, note.group, &TextSegment::group);
            if (line != direction.end()) line->named = true;
        }
        std::vector<Segments> divided;
        if (page_notes > 0) divided.push_back(whole.first(page_notes));
        layout::Order order(direction);
        divide_all(direction, {rules.along_text_at(direction.front().angle), order}, 0, divided);
        std::vector<Segments> stretches;
        std::vector<bool> aside;
        std::vector<bool> notes_apart;
        // Stretches whose numbers were parted from their lines, which `stretches` views.
        std::deque<std::vector<TextSegment>> parted;
        for (std::size_t at = 0; at < divided.size(); ++at) {
            const Segments stretch = divided[at];
            // The notes of the page's margin, and those of a stretch, which a paragraph runs
            // on past.
            const bool of_margin = at == 0 && page_notes > 0;
            const std::size_t notes = layout::move_margin_notes(stretch);
            if (notes > 0) {
                stretches.push_back(stretch.first(notes));
                aside.push_back(false);
                notes_apart.push_back(true);
            }
            // The numbers of the lines are read after them, apart from the text, as the page's
            // number is, and the notes beside them before them, as the margin's are.
            Segments text = stretch.subspan(notes);
            // The stretch as it stands is kept for numbers to part from their lines only where
            // some lines hold a number with their text.
            std::optional<std::vector<TextSegment>> unmoved;
            if (layout::may_part_line_numbers(text)) unmoved.emplace(text.begin(), text.end());
            auto [line_notes, numbers] = layout::move_line_numbers(text);
            // Numbers set so close after their lines that they end the lines' segments, as
            // beside lines set overfull, make the column with the others once parted from them.
            std::optional<layout::PartedLineNumbers> found =
                unmoved ? layout::part_line_numbers(*unmoved, /*after_text_only=*/numbers > 0)
                        : std::nullopt;
            // Where the others make a column, the parted numbers take it in.
            const auto takes_in_column = [&](const layout::PartedLineNumbers& column) {
                const std::span<const TextSegment> taken =
                    std::span(column.segments).last(column.numbers);
                return numbers == 0 ||
                       (column.numbers > numbers &&
                        std::ranges::all_of(text.last(numbers), [&](const TextSegment& number) {
                            return std::ranges::any_of(taken, [&](const TextSegment& other) {
                                return other.group == number.group && other.box.x0 == number.box.x0;
                            });
                        }));
            };
            if (found && takes_in_column(*found)) {
                line_notes = found->notes;
                numbers = found->numbers;
                text = parted.emplace_back(std::move(found->segments));
            } else if (numbers > 0) {
                // A listing among the numbered prose numbers its own lines, nearer to its text:
                // those numbers stay with their lines, as they would without the prose's.
                const Segments body = text.subspan(line_notes, text.size() - line_notes - numbers);
                if (std::optional<std::vector<TextSegment>> joined =
                        layout::join_line_numbers(body)) {
                    std::vector<TextSegment>& whole = parted.emplace_back();
                    std::ranges::copy(text.first(line_notes), std::back_inserter(whole));
                    std::ranges::move(*joined, std::back_inserter(whole));
                    std::ranges::copy(text.last(numbers), std::back_inserter(whole));
                    text = whole;
                }
            } else if (std::optional<std::vector<TextSegment>> joined =
                           layout::join_line_numbers(text)) {
                // Numbers that count the lines of a listing or an algorithm beside them stay
                // with their lines, however far in those start.
                text = parted.emplace_back(std::move(*joined));
            } else {
                numbers = layout::move_lone_numbers(text);
                if (numbers == 0 && count) numbers = layout::move_numbers_going_on(text, *count);
            }
            // A heading in larger type holds its number in its own segment, set too close
            // before it to part them, where the column numbers it with the rest.
            if (std::optional<layout::PartedLineNumbers> headed =
                    layout::part_numbers_of_larger_lines(text, line_notes, numbers)) {
                numbers = headed->numbers;
                text = parted.emplace_back(std::move(headed->segments));
            }
            if (std::optional<layout::LineCount> counted =
                    layout::count_of_numbers(text.subspan(line_notes), numbers)) {
                count = counted;
            }
            if (line_notes > 0) {
                stretches.push_back(text.first(line_notes));
                aside.push_back(false);
                notes_apart.push_back(true);
                text = text.subspan(line_notes);
            }
            stretches.push_back(text.first(text.size() - numbers));
            aside.push_back(false);
            notes_apart.push_back(of_margin);
            if (numbers > 0) {
                stretches.push_back(text.last(numbers));
                aside.push_back(true);
                notes_apart.push_back(false);
            }
        }
        if (grid > 0) {
            stretches.push_back(whole.last(grid));
            aside.push_back(true);
            notes_apart.push_back(false);
        }
        lines.add_direction(stretches, direction.front().angle, aside, notes_apart);
    }
    if (line_count) *line_count = count;
    lines.add_rules(rules.level);
    lines.add_pictures(pictures);
    lines.add_dots(dots);
    return lines;
}

}  // namespace talvine::pdf
