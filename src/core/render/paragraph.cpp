#include "core/render/paragraph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>
#include <utility>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/homework.hpp"
#include "core/render/kept_whole.hpp"
#include "core/render/line_breaking.hpp"
#include "core/render/line_fit/line_metrics.hpp"

namespace talvine::render {
namespace {

constexpr float kIndentChars = 2;
// Shares of the line's width.
constexpr float kMaxLabelIndentShare = 0.15f;
constexpr float kMaxHangShare = 0.25f;
/// A share of the writing area's height.
constexpr float kMaxBaselineJitterShare = 0.25f;
/// A blank line follows an answer longer than this many lines.
constexpr std::uint64_t kShortAnswerLines = 2;

/// Loose ζ, ν and ξ are drawn by the pen from this fine level on, in strokes that belong together.
constexpr fine_edit::FineLevel kPenGreekLevel = 17;
constexpr std::u32string_view kPenGreekLetters = U"ζνξ";

// Shares of the font size. The spacing jitter between two letters, or homework groups of them,
// stays within its bound, and the gap between two words is never narrower than the least word
// gap, so that a word never reads as two, nor two words as one.
constexpr float kMaxLetterJitterShare = 0.015f;
constexpr float kLeastWordGapShare = 0.3f;
/// Pixels of a word gap that the faint edges of the letters on either side take, whatever the size.
constexpr float kWordGapEdges = 3;
/// The ink of every letter still shifts by `perturb_x_sigma` after layout; a word gap leaves this
/// many of them for the letters on either side, up to as far as the two can shift.
constexpr float kWordGapInkShifts = 6;
/// Inking shifts each piece of a letter sideways by no more than this, and turns it by no more than
/// this many radians, so that the shifts, drawn for every letter alone, cannot take more of a word
/// gap than it leaves them, nor widen the gaps inside a word until they read as blanks, even where
/// `perturb_x_sigma` is large beside the letters. A turned stroke reaches sideways at its ends.
constexpr float kMaxLetterShiftShare = 0.015f;
constexpr float kMaxLetterTurn = 0.03f;
/// A decimal point, or a comma between digits, is small beside the digits around it, and lost when
/// their ink covers it or comes near it. It and they barely move when inked, by these shares of the
/// size and this turn in radians, and beyond what they still may, clear paper stays on both of its
/// sides: a share of the size but some pixels at least at the line, measured in the lowest rows of
/// the digits, a share of the size high, as a slanted 1 reaches furthest right at its top and a
/// leaning 7 furthest left at its foot; and some pixels from their whole ink, so that the point
/// never stands under a digit's flag or bar.
constexpr float kSeparatorShiftShare = 0.015f;
constexpr float kSeparatorMaxTurn = 0.04f;
constexpr float kSeparatorClearShare = 0.12f;
constexpr float kMinSeparatorClear = 3;
constexpr float kNearLineShare = 0.2f;
constexpr float kSeparatorInkClear = 2.5f;
/// Homework writes the digits of a number at the font's own spacing, as a group, where paper kept
/// clear beside a point reads as a blank; there the point and the digits beside it do not move
/// when inked, keep the least paper at the line, and this much between their whole inks, but for
/// rounding.
constexpr float kSteadySeparatorClear = 1.5f;

/// Columns from the pen, the last one excluded.
struct InkColumns {
    int left;
    int right;
};

/// The columns that a glyph inks from `top` down, in pixels from the baseline; its whole ink where
/// it has none there.
InkColumns ink_columns_from(const glyph::Glyph& glyph, int top) {
    InkColumns ink{glyph.right(), glyph.left};
    const auto inked = [](std::uint8_t value) { return value > 0; };
    for (int row = std::max(0, top - glyph.top); row < glyph.height(); ++row) {
        const auto pixels = glyph.bitmap.row(static_cast<std::size_t>(row));
        const auto first = std::ranges::find_if(pixels, inked);
        if (first == pixels.end()) continue;
        const auto last = std::ranges::find_if(pixels | std::views::reverse, inked);
        ink.left = std::min(ink.left, glyph.left + static_cast<int>(first - pixels.begin()));
        ink.right = std::max(ink.right, glyph.right() - static_cast<int>(last - pixels.rbegin()));
    }
    if (ink.left >= ink.right) return {glyph.left, glyph.right()};
    return ink;
}

/// The columns that a character of the grid takes from the pen: those of its ink, or after a slip,
/// as many on either side of the middles of the crossed-out and the written character, so that
/// each stands in the middle of its square; no more than half of `square`, less the pixel that
/// rounding out adds, on either side, so that a strike wider than a square still leaves the
/// written character the next one.
InkColumns square_ink(const glyph::Glyph& glyph, const std::optional<std::array<float, 2>>& slip,
                      float square) {
    const InkColumns ink = ink_columns_from(glyph, glyph.top);
    if (!slip) return ink;
    const auto [struck, written] = *slip;
    const float half = std::min(
        std::max(struck - static_cast<float>(ink.left), static_cast<float>(ink.right) - written),
        square / 2 - 1);
    return {floor_to<int>(struck - half), ceil_to<int>(written + half)};
}

/// "——" and "……" are each one mark over the room of two characters, written as two.
constexpr std::u32string_view kDoubledMarks = U"—…";

/// Whether the unit is the first half of "——" or "……".
bool starts_doubled_mark(const Unit& unit, const Unit* next) {
    const auto c = unit.character();
    return c && next && is_among(*c, kDoubledMarks) && next->character() == c;
}

/// The widest run of columns without ink between the first inked column of a glyph and its last:
/// between the dots of "…", none in "—".
int widest_inner_gap(const glyph::Glyph& glyph) {
    int widest = 0;
    std::optional<int> last_inked;
    for (int column = 0; column < glyph.width(); ++column) {
        bool inked = false;
        for (int row = 0; row < glyph.height() && !inked; ++row)
            inked = glyph.bitmap.at(column, row) > 0;
        if (!inked) continue;
        if (last_inked) widest = std::max(widest, column - *last_inked - 1);
        last_inked = column;
    }
    return widest;
}

/// A character written at the even gap of letters, as Latin text is; a blank is none.
bool is_spaced_letter(const text::TextItem& item) {
    const auto c = item.character();
    return c && glyph::is_letter_spaced(*c) && !is_white_space(*c) && !is_default_ignorable(*c);
}

/// A spaced letter, or in homework a group of them, such as a word with the mark after it.
bool is_spaced_word(const Unit& unit) {
    return std::ranges::all_of(unit.items, [](const auto& item) { return is_spaced_letter(item); });
}

/// Latin letters whose tails reach below the line, and marks whose tails do.
constexpr std::u32string_view kDescenders = U"gjpqy";
constexpr std::u32string_view kCommas = U",，;；";

Foot foot_of(const Unit& unit) {
    if (!unit.is_plain()) return Foot::ink;
    if (is_among(unit.character().value_or(0), kCommas)) return Foot::middle;
    const bool descends = std::ranges::any_of(unit.items, [](const text::TextItem& item) {
        return is_among(item.character().value_or(0), kDescenders);
    });
    return descends ? Foot::baseline : Foot::ink;
}

/// The unit that the reader sees next, passing the invisible ones.
const Unit* next_visible(std::span<const Unit> units, std::size_t index) {
    while (++index < units.size()) {
        if (!units[index].is_invisible()) return &units[index];
    }
    return nullptr;
}

/// Whether the paragraph that begins with this unit is a table, a drawing or a picture, or a
/// formula without words of Chinese, which is set apart from the text around it.
bool starts_block(std::span<const Unit> units, std::size_t first) {
    if (first >= units.size()) return false;
    if (units[first].lead().is<text::Table, text::Circuit, text::Image>()) return true;
    bool formula = false;
    for (std::size_t index = first; index < units.size() && !units[index].ends_paragraph();
         ++index) {
        for (const text::TextItem& item : units[index].items) {
            const auto c = item.character();
            if (!c) {
                formula = true;
            } else if (!glyph::is_letter_spaced(*c) && is_alphabetic(*c)) {
                return false;
            }
        }
    }
    return formula;
}

/// The unit that ends the paragraph beginning at `first`: a line feed or a page break, or the end.
std::size_t paragraph_end(std::span<const Unit> units, std::size_t first) {
    while (first < units.size() && !units[first].ends_paragraph())
        ++first;
    return first;
}

/// Marks after which a line reads as the end of a sentence, or as part of one, rather than as a
/// heading; and those that may close a sentence after its mark.
constexpr std::u32string_view kSentenceMarks = U"。．.！!？?；;，,…";
constexpr std::u32string_view kClosers = U"”’」』》）)】]\"'";

/// Whether the text of these units reads as a heading: it is not set apart as a block and does
/// not end a sentence.
bool reads_as_heading(std::span<const Unit> units, std::size_t first, std::size_t end) {
    if (starts_block(units, first)) return false;
    for (std::size_t index = end; index-- > first;) {
        for (const text::TextItem& item : units[index].items | std::views::reverse) {
            const auto c = item.character();
            if (!c) return true;
            if (is_white_space(*c) || is_among(*c, kClosers)) continue;
            return !is_among(*c, kSentenceMarks);
        }
    }
    return false;
}

}  // namespace

ParagraphLayout::ParagraphLayout(PageState& page, const PageText& text, Composer& composer)
    : page_(page),
      config_(page.config),
      text_(text),
      composer_(composer),
      right_limit_(page.right_limit()),
      squares_(GridSquares::of(page.canvas.paper(), page.config)),
      kept_whole_(paragraph::kept_whole(text.items)),
      continuation_x_(page.config.left_margin) {}

Result<> ParagraphLayout::begin_paragraph(std::size_t index) {
    const Unit& unit = text_.units[index];
    if (unit.ends_paragraph() || (index > 0 && !text_.units[index - 1].ends_paragraph())) return {};

    right_aligned_ = false;
    lines_before_paragraph_ = page_.lines_drawn;
    paragraph_start_ = index;
    if (index == 0 || !text_.units[index - 1].lead().is<text::Newline>()) headings_in_a_row_ = 0;
    const bool indent = config_.first_line_indent && !unit.lead().is<text::RightAlign>() &&
                        !is_among(unit.lead().character().value_or(0), U"\t \u3000");
    if (is_homework()) return begin_homework_paragraph(index, indent);
    if (indent) {
        page_.x = std::min(kIndentChars * config_.font_size + config_.left_margin,
                           right_limit_ - config_.font_size);
    }
    // On grid paper the indent is as many squares as characters.
    if (indent && !squares_.empty()) {
        page_.x = config_.left_margin;
        for (float square = 0; square < kIndentChars; ++square) {
            if (const auto span = squares_.from(page_.x, 0)) page_.x = squares_.after(*span);
        }
    }
    return {};
}

Result<> ParagraphLayout::begin_homework_paragraph(std::size_t index, bool indent) {
    const auto items = text::ItemSpan(text_.items).subspan(text_.units[index].first);
    const homework::QuestionLabel label = homework::question_number(items, config_.font_size);
    const float available = right_limit_ - config_.left_margin;
    const float offset =
        indent ? std::min(kIndentChars * config_.font_size, available - config_.font_size)
               : std::min(label.label_indent, kMaxLabelIndentShare * available);
    page_.x = config_.left_margin + offset;

    continuation_x_ = config_.guided_rows ? config_.left_margin : page_.x;
    if (!config_.guided_rows && label.prefix_chars > 0) {
        const glyph::Glyph prefix = TRY(composer_.sample(items.first(label.prefix_chars), index));
        continuation_x_ +=
            std::min(kMaxHangShare * available, prefix.advance + config_.word_spacing);
    }

    if (!label.starts_question) return {};
    // An answer that runs on over a page turn counts its lines on every page it takes; the line
    // count of a page starts again at its top.
    const bool same_page = page_.canvas.page_count() == last_question_page_;
    const bool after_long_answer =
        same_page ? page_.line_count > last_question_line_ + kShortAnswerLines
                  : page_.lines_drawn > last_question_job_line_ + kShortAnswerLines;
    const bool follows_text =
        page_.has_content && index >= 2 && !text_.units[index - 2].ends_paragraph();
    if ((label.question_word || after_long_answer) && follows_text) {
        page_.baseline += config_.line_spacing;
    }
    last_question_page_ = page_.canvas.page_count();
    last_question_line_ = page_.line_count;
    last_question_job_line_ = page_.lines_drawn;
    return {};
}

Result<> ParagraphLayout::align_right(std::size_t index) {
    float pen = 0;
    float extent = 0;
    std::vector<MeasuredUnit> measured;
    while (++index < text_.units.size() && !text_.units[index].ends_paragraph()) {
        TRY(check_cancelled(page_.cancel));
        const Unit& unit = text_.units[index];
        if (unit.is_invisible()) continue;
        glyph::Glyph glyph = TRY(composer_.sample(unit.items, index));
        const bool in_cell = fit_cell(glyph, unit);
        const float advance = glyph::unit_advance(glyph, unit.items, config_, 0, !unit.character());
        if (!squares_.empty()) {
            const InkColumns ink = ink_columns_from(glyph, glyph.top);
            measured.push_back({.in_square = units::is_wide_unit(unit) && !in_cell,
                                .ink_width = static_cast<float>(ink.right - ink.left),
                                .right = static_cast<float>(glyph.right()),
                                .advance = advance});
        }
        extent = std::max(extent, pen + static_cast<float>(glyph.right()));
        pen += advance;
    }
    page_.x = squares_.empty() ? max_of(right_limit_ - extent, config_.left_margin)
                               : right_aligned_start(measured);
    right_aligned_ = true;
    return {};
}

float ParagraphLayout::right_aligned_start(std::span<const MeasuredUnit> line) const {
    const auto fits_from = [&](float pen) {
        for (const MeasuredUnit& unit : line) {
            if (unit.in_square) {
                const auto square = square_for(pen, unit.ink_width);
                if (!square) return false;
                pen = squares_.after(*square);
            } else {
                if (pen + unit.right > right_limit_) return false;
                pen += unit.advance;
            }
        }
        return true;
    };
    // The line moves right square by square while it fits; one too long starts in the first.
    auto square = squares_.from(config_.left_margin, 0);
    float start = square ? square->start : config_.left_margin;
    for (; square && fits_from(square->start); square = squares_.from(squares_.after(*square), 0))
        start = square->start;
    return start;
}

PageState::LeadsIn ParagraphLayout::line_feed(std::size_t index) {
    using LeadsIn = PageState::LeadsIn;
    const std::size_t headings_before = std::exchange(headings_in_a_row_, 0);
    const Line& line = page_.line;
    if (line.empty() || page_.lines_drawn != lines_before_paragraph_) return LeadsIn::no;
    const auto is_drawing = [](const PlacedGlyph& placed) {
        return placed.plain_table || placed.circuit;
    };
    if (std::ranges::any_of(line, is_drawing)) return LeadsIn::no;
    const std::span<const Unit> units = text_.units;
    if (starts_block(units, index + 1)) return LeadsIn::to_block;

    // A heading over a heading, or over a line such as "如下表所示：", that leads into a block.
    if (!reads_as_heading(units, paragraph_start_, index)) return LeadsIn::no;
    headings_in_a_row_ = headings_before + 1;
    std::size_t first = index + 1;
    for (std::size_t lines = headings_in_a_row_ + 1; lines <= PageState::kMostLeadIns; ++lines) {
        if (first >= units.size() || units[first].ends_paragraph()) return LeadsIn::no;
        const std::size_t end = paragraph_end(units, first);
        if (end >= units.size() || !units[end].lead().is<text::Newline>()) return LeadsIn::no;
        if (starts_block(units, end + 1)) return LeadsIn::to_lead_in;
        if (!reads_as_heading(units, first, end)) return LeadsIn::no;
        first = end + 1;
    }
    return LeadsIn::no;
}

bool ParagraphLayout::fit_cell(glyph::Glyph& glyph, const Unit& unit) const {
    const auto cell = units::monospace_cell(unit, config_);
    if (cell) glyph.fit_cell(*cell, page_.hard_edged());
    return cell.has_value();
}

Result<> ParagraphLayout::place_text(std::size_t index) {
    const Unit& unit = text_.units[index];
    if (unit.is_invisible()) return {};
    ComposedUnit composed = TRY(composer_.compose_unit(unit, index));
    if (is_homework() && homework::relation_start(unit) && !page_.line.empty() &&
        !kept_whole_[unit.first]) {
        page_.line.back().break_after = true;
    }
    glyph::Glyph& glyph = composed.glyph;
    const int drawn_height = glyph.height();
    glyph.fit_within(right_limit_ - continuation_x_, page_.writing_height(), page_.hard_edged());
    // Written smaller to fit the line, a table drawn on the rulings no longer fits them.
    const bool kept_size = glyph.height() == drawn_height;
    const bool in_cell = fit_cell(glyph, unit);

    // A character on the grid wobbles within its square and does not push the next one along.
    const bool on_grid = config_.grid_layout && units::is_wide_unit(unit);
    const bool in_square = on_grid && !in_cell && !squares_.empty();
    const InkColumns ink = in_square ? square_ink(glyph, composed.slip_middles, squares_.inside())
                                     : InkColumns{glyph.left, glyph.right()};
    const auto ink_right = static_cast<float>(ink.right);
    const Footprint footprint{
        .jitter = on_grid && !in_cell ? normal_sample(page_.rng, config_.word_spacing_sigma) : 0,
        .ink_left = static_cast<float>(ink.left),
        .ink_right = ink_right,
        .reach = in_cell ? glyph.advance : ink_right,
        .in_square = in_square,
    };
    // On grid paper nothing starts on the wall of a square.
    if (!in_square) page_.x = inside_squares(page_.x);
    if (!in_cell) {
        // Beside a decimal point the paper at the line sets the place, not the advance.
        const float separator = separator_start(index, glyph);
        if (std::isfinite(separator)) page_.x = separator;
        page_.x = std::max(page_.x, word_start(index));
    }
    const std::optional<float> x = TRY(place_unit(index, footprint));
    if (!x) return {};

    const float max_rise = kMaxBaselineJitterShare * page_.writing_height();
    const float rise = std::round(normal_sample(page_.rng, config_.line_spacing_sigma));
    float extra = on_grid ? 0 : normal_sample(page_.rng, config_.word_spacing_sigma);
    if (const Unit* next = next_visible(text_.units, index);
        next && is_spaced_word(unit) && is_spaced_word(*next)) {
        const float bound = kMaxLetterJitterShare * config_.font_size;
        extra = std::clamp(extra, -bound, bound);
    }
    // The second half of "——" or "……" follows the first at the gap inside it, so that the dash is
    // one line and the six dots stand evenly.
    if (starts_doubled_mark(unit, next_visible(text_.units, index))) {
        extra = static_cast<float>(glyph.right() + widest_inner_gap(glyph)) - glyph.advance -
                config_.word_spacing;
    }
    // In homework a number's point and the digits beside it follow at the font's advance, as the
    // digits of a group do, with neither word spacing nor jitter between them.
    if (is_homework() &&
        (units::separates_digits(text_.units, index) ||
         (index + 1 < text_.units.size() && units::separates_digits(text_.units, index + 1)))) {
        extra = -config_.word_spacing;
    }
    const auto square =
        in_square ? square_for(page_.x, footprint.ink_right - footprint.ink_left) : std::nullopt;
    page_.x = square
                  ? squares_.after(*square)
                  : *x + glyph::unit_advance(glyph, unit.items, config_, extra, composed.structure);

    PlacedGlyph& placed = page_.line.emplace_back(line_entry(index, std::move(composed), in_cell));
    placed.x = round_to<int>(*x);
    placed.in_square = in_square;
    placed.y = saturate_cast<int>(clamp_to(rise, -max_rise, max_rise));
    placed.on_rulings = placed.on_rulings && kept_size;
    return {};
}

float ParagraphLayout::word_start(std::size_t index) const {
    constexpr float kAnywhere = -std::numeric_limits<float>::infinity();
    const Unit& unit = text_.units[index];
    if (!is_spaced_letter(unit.lead()) || page_.line.empty()) return kAnywhere;
    // Back over the blanks, and the invisible characters among them, to the last letter of the
    // word before. In homework, the blanks belong to the group of that word.
    std::size_t letter = unit.first;
    bool blank = false;
    for (; letter > 0; --letter) {
        const auto c = text_.items[letter - 1].character();
        if (!c || !(is_white_space(*c) || is_default_ignorable(*c))) break;
        blank = blank || is_white_space(*c);
    }
    if (!blank || letter == 0 || !is_spaced_letter(text_.items[--letter])) return kAnywhere;
    // The glyph that holds that letter; the blanks after it, on the line or in it, leave no ink.
    const auto holds = [&](const PlacedGlyph& placed) { return placed.text_index <= letter; };
    const auto last = std::ranges::find_if(page_.line | std::views::reverse, holds);
    if (last == std::ranges::end(page_.line | std::views::reverse)) return kAnywhere;
    const float shifts = std::min(kWordGapInkShifts * config_.perturb_x_sigma,
                                  2 * kMaxLetterShiftShare * config_.font_size);
    const float least_gap = kLeastWordGapShare * config_.font_size + kWordGapEdges + shifts;
    return static_cast<float>(last->x + last->glyph.right()) + least_gap;
}

float ParagraphLayout::separator_start(std::size_t index, const glyph::Glyph& glyph) const {
    constexpr float kAnywhere = -std::numeric_limits<float>::infinity();
    const std::span<const Unit> units = text_.units;
    const bool follows_separator = index > 0 && units::separates_digits(units, index - 1);
    if (!units::separates_digits(units, index) && !follows_separator) return kAnywhere;
    const Line& line = page_.line;
    if (line.empty() || line.back().text_index != units[index - 1].first) return kAnywhere;
    const PlacedGlyph& before = line.back();
    // A turned piece reaches sideways by half its height times the sine of the turn; in homework
    // nothing beside the point moves.
    const auto reach = [&](const glyph::Glyph& ink) {
        if (is_homework()) return 0.0f;
        return kSeparatorShiftShare * config_.font_size +
               0.5f * static_cast<float>(ink.height()) * std::sin(kSeparatorMaxTurn);
    };
    const int line_top = -round_to<int>(kNearLineShare * config_.font_size);
    const auto at_line = [&](const PlacedGlyph& placed) {
        const InkColumns ink = ink_columns_from(placed.glyph, line_top);
        return InkColumns{placed.x + ink.left, placed.x + ink.right};
    };
    const InkColumns before_at_line = at_line(before);
    const float clear =
        is_homework() ? kMinSeparatorClear
                      : std::max(kMinSeparatorClear, kSeparatorClearShare * config_.font_size);
    float gap = reach(before.glyph) + clear + reach(glyph);
    // The digit after the point stands as far from it as the digit before it, where that is
    // further, but never a word's gap away. Not in homework: there the digit before stands further
    // off at the line only where its bar or arm reaches over the point, and as much paper after
    // the point would read as a blank.
    if (!is_homework() && follows_separator && line.size() >= 2 &&
        line[line.size() - 2].text_index == units[index - 2].first) {
        const int kept = before_at_line.left - at_line(line[line.size() - 2]).right;
        gap = std::max(gap,
                       std::min(static_cast<float>(kept), kLeastWordGapShare * config_.font_size));
    }
    const float by_line = static_cast<float>(before_at_line.right) + gap -
                          static_cast<float>(ink_columns_from(glyph, line_top).left);
    const float apart = is_homework() ? kSteadySeparatorClear : kSeparatorInkClear;
    const float by_ink = static_cast<float>(before.x + before.glyph.right()) + reach(before.glyph) +
                         apart + reach(glyph) - static_cast<float>(glyph.left);
    return std::max(by_line, by_ink);
}

PlacedGlyph ParagraphLayout::line_entry(std::size_t index, ComposedUnit composed,
                                        bool in_cell) const {
    const Unit& unit = text_.units[index];
    const auto* table = unit.lead().as<text::Table>();
    const bool circuit = unit.lead().is<text::Circuit>();
    const bool box = unit.lead().is<text::Box>();
    const bool lined = config_.underlined || config_.background_ruled || config_.paper_pattern;
    const bool pen_greek = page_.fine_level >= kPenGreekLevel &&
                           config_.math_writing_style == MathWritingStyle::loose &&
                           is_among(unit.character().value_or(0), kPenGreekLetters);
    std::span<const fine_edit::SourceRange> ranges = text_.source_map;
    const bool by_separator = units::by_digit_separator(text_.units, index);
    const bool steady = by_separator && is_homework();
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    return {
        .glyph = std::move(composed.glyph),
        .pieces = std::move(composed.pieces),
        .text_index = saturate_cast<std::uint32_t>(unit.first),
        .source_ranges = ranges.empty() ? ranges : ranges.subspan(unit.first, unit.items.size()),
        .plain_table = table && table->kind == text::TableKind::Plain,
        .plain_characters = unit.is_plain(),
        .circuit = circuit,
        .rigid = in_cell || composed.structure || pen_greek,
        .lined_structure = (table || circuit || box) && lined,
        .on_rulings = table && table->kind == text::TableKind::Plain && unit.items.size() == 1 &&
                      line::standing_rows(config_).pitch > 0,
        .max_shift_x = steady                 ? 0
                       : by_separator         ? kSeparatorShiftShare * config_.font_size
                       : is_spaced_word(unit) ? kMaxLetterShiftShare * config_.font_size
                                              : kUnbounded,
        .max_turn = steady                 ? 0
                    : by_separator         ? kSeparatorMaxTurn
                    : is_spaced_word(unit) ? kMaxLetterTurn
                                           : kUnbounded,
        .break_after =
            is_homework() && homework::breaks_after(unit) &&
            !units::separates_digits(text_.units, index) &&
            !(index + 1 < text_.units.size() && kept_whole_[text_.units[index + 1].first]),
        .relation = homework::relation_start(unit),
        .foot = foot_of(unit),
        .scripted = std::ranges::any_of(unit.items, &text::TextItem::is<text::Scripts>),
        .strike = composed.strike,
    };
}

std::optional<GridSquares::Span> ParagraphLayout::square_for(float pen, float width) const {
    const auto span = squares_.from(pen, width);
    if (!span || span->end - span->start < width || span->end > right_limit_) return std::nullopt;
    return span;
}

float ParagraphLayout::wanted_x(const Footprint& footprint) const {
    const float width = footprint.ink_right - footprint.ink_left;
    const auto span = footprint.in_square ? squares_.from(page_.x, width) : std::nullopt;
    if (span) {
        const float centred = (span->start + span->end - width) / 2 - footprint.ink_left;
        // It wobbles within its square, never onto a wall.
        const float lowest = std::ceil(span->start - footprint.ink_left);
        const float highest = std::floor(span->end - footprint.ink_right);
        if (lowest > highest) return std::round(centred);
        return std::clamp(std::round(centred + footprint.jitter), lowest, highest);
    }
    return max_of(std::round(page_.x + footprint.jitter), config_.left_margin - footprint.ink_left);
}

bool ParagraphLayout::overflows(const Footprint& footprint) const {
    if (page_.line.empty()) return false;
    if (footprint.in_square) return !square_for(page_.x, footprint.ink_right - footprint.ink_left);
    return wanted_x(footprint) + footprint.reach > right_limit_;
}

Result<std::optional<float>> ParagraphLayout::place_unit(std::size_t index,
                                                         const Footprint& footprint) {
    const Unit& unit = text_.units[index];
    const auto within_limits = [&](float x) {
        return std::max(std::min(x, right_limit_ - footprint.ink_right),
                        config_.left_margin - footprint.ink_left);
    };
    if (page_.line.empty() ||
        (paragraph::can_break_before(text_.units, index) && !kept_whole_[unit.first])) {
        break_opportunity_ = page_.line.size();
    }
    // A right-aligned line was measured without the jitter, and the slips, that it is written
    // with. On grid paper it moves by as many squares as the unit needs.
    if (right_aligned_ && overflows(footprint)) {
        while (shift_line_left(wanted_x(footprint) + footprint.reach - right_limit_) &&
               !squares_.empty() && overflows(footprint)) {
        }
    }
    if (!overflows(footprint)) return within_limits(wanted_x(footprint));

    if (is_homework()) {
        TRY(break_homework(index, footprint));
    } else if (!footprint.in_square && fits_after_last_ink(index, footprint)) {
        return within_limits(right_limit_ - footprint.reach);
    } else if (is_among(unit.character().value_or(0), U" \t")) {
        page_.x = right_limit_;
        return std::nullopt;
    } else {
        TRY(break_standard(index, footprint));
    }
    right_aligned_ = false;
    if (page_.stopped) return std::nullopt;
    return within_limits(wanted_x(footprint));
}

bool ParagraphLayout::shift_line_left(float distance) {
    const int left = std::ranges::min(page_.line | std::views::transform(&PlacedGlyph::ink_left));
    const int room = floor_to<int>(static_cast<float>(left) - config_.left_margin);
    int shift = std::max(std::min(ceil_to<int>(distance), room), 0);
    // On grid paper the line moves by a whole square, or not at all.
    if (const float pitch = squares_.pitch(); pitch > 0) {
        shift = static_cast<float>(room) >= pitch ? round_to<int>(pitch) : 0;
    }
    for (PlacedGlyph& placed : page_.line) {
        placed.x -= shift;
    }
    page_.x -= static_cast<float>(shift);
    return shift > 0;
}

/// Closing punctuation after a blank may take the blank's place at the end of the line.
bool ParagraphLayout::fits_after_last_ink(std::size_t index, const Footprint& footprint) const {
    const Unit& unit = text_.units[index];
    if (!unit.character() || !paragraph::is_closing_punctuation(unit.lead())) return false;
    if (!text_.units[index - 1].starts_blank()) return false;
    for (const PlacedGlyph& placed : std::views::reverse(page_.line)) {
        if (!placed.glyph.inked) continue;
        return right_limit_ - footprint.reach >=
               static_cast<float>(placed.x + placed.glyph.right());
    }
    return false;
}

std::optional<std::size_t> ParagraphLayout::whole_number(std::optional<std::size_t> carried,
                                                         std::size_t index) const {
    const Line& line = page_.line;
    const std::span<const Unit> units = text_.units;
    // The unit at a place on the line, or the overflowing one after its end.
    const auto unit_at = [&](std::size_t place) -> std::size_t {
        if (place == line.size()) return index;
        return static_cast<std::size_t>(
            std::ranges::lower_bound(units, line[place].text_index, {}, &Unit::first) -
            units.begin());
    };
    const auto within_number = [&](std::size_t unit) {
        return unit > 0 &&
               (units::separates_digits(units, unit) || units::separates_digits(units, unit - 1));
    };
    std::size_t start = carried.value_or(line.size());
    while (start > 0 && within_number(unit_at(start))) {
        --start;
    }
    // A number that starts the line is longer than a line, and breaks where it overflows.
    if (start == 0 || start == carried.value_or(line.size())) return carried;
    return start;
}

std::optional<std::size_t> ParagraphLayout::whole_run(std::optional<std::size_t> carried,
                                                      std::size_t index) const {
    const Line& line = page_.line;
    const auto item_at = [&](std::size_t place) -> std::size_t {
        return place == line.size() ? text_.units[index].first : line[place].text_index;
    };
    std::size_t start = carried.value_or(line.size());
    while (start > 0 && kept_whole_[item_at(start)]) {
        --start;
    }
    // A run that starts the line is longer than a line, and breaks where it overflows.
    if (start == 0 || start == carried.value_or(line.size())) return carried;
    return start;
}

std::optional<char32_t> ParagraphLayout::character_before(const Unit& unit) const {
    return unit.first > 0 ? text_.items[unit.first - 1].character() : std::nullopt;
}

bool ParagraphLayout::is_closing(const Unit& unit) const {
    return paragraph::is_closing(unit.lead(), character_before(unit));
}

Result<> ParagraphLayout::break_standard(std::size_t index, const Footprint& footprint) {
    const Unit& unit = text_.units[index];
    const auto found = paragraph::find_break(page_, text_.items,
                                             {.opportunity = std::exchange(break_opportunity_, 0),
                                              .need = wanted_x(footprint) + footprint.reach,
                                              .closing_punctuation = is_closing(unit)});
    const auto carried = whole_run(found, index);
    const int overhang = carried ? std::min(0, page_.line[*carried].glyph.left) : 0;
    return paragraph::break_line(
        page_, carried, carried_start(carried, config_.left_margin - static_cast<float>(overhang)));
}

Result<> ParagraphLayout::break_homework(std::size_t index, const Footprint& footprint) {
    const auto found = paragraph::find_homework_break(page_, text_.units, text_.items,
                                                      is_closing(text_.units[index]));
    const auto carried = whole_run(whole_number(found, index), index);
    TRY(paragraph::break_line(page_, carried, carried_start(carried, continuation_x_)));
    if (page_.line.empty() || page_.x + footprint.ink_right <= right_limit_) return {};
    return paragraph::break_line(page_, std::nullopt, continuation_x_);
}

float ParagraphLayout::inside_squares(float x) const {
    const auto first = squares_.from(config_.left_margin, 0);
    return first ? std::max(x, first->start) : x;
}

float ParagraphLayout::carried_start(std::optional<std::size_t> carried, float x) const {
    if (!carried) return x;
    const Line& line = page_.line;
    const auto squared = std::ranges::find_if(line.begin() + std::ptrdiff_t(*carried), line.end(),
                                              &PlacedGlyph::in_square);
    const float start = inside_squares(x);
    if (squared == line.end()) return start;
    // The characters of the grid among the carried glyphs move by whole squares, and whatever
    // comes before them as near to the start of the line as that lets it.
    const auto middle = static_cast<float>(squared->x) +
                        static_cast<float>(squared->glyph.left + squared->glyph.right()) / 2;
    const auto from = squares_.holding(middle);
    if (!from) return start;
    const auto first_x = static_cast<float>(line[*carried].x);
    const float wanted =
        squared == line.begin() + std::ptrdiff_t(*carried) ? start - from->start : start - first_x;
    const auto to = squares_.from(from->start + wanted, 0);
    return to ? first_x + to->start - from->start : start;
}

}  // namespace talvine::render
