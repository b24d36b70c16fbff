#include "pdf/text/paragraphs.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "base/vectors.hpp"
#include "core/document/prose.hpp"
#include "pdf/text/line_marks.hpp"

namespace talvine::pdf {
namespace {

/// A soft hyphen is there only to be taken out where a word is broken at the end of a line.
constexpr std::string_view kSoftHyphen = "\u00AD";

constexpr std::string_view kAsciiLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kAsciiDigits = "0123456789";

/// The letters that run up to `end` and from `begin` in `text`.
std::string_view letters_before(std::string_view text, std::size_t end) {
    std::size_t begin = end;
    while (begin > 0) {
        const Decoded decoded = decode_before(text, begin);
        if (!is_alphabetic(decoded.code_point)) break;
        begin -= decoded.length;
    }
    return text.substr(begin, end - begin);
}

std::string_view letters_from(std::string_view text, std::size_t begin) {
    std::size_t end = begin;
    while (end < text.size()) {
        const Decoded decoded = decode_at(text, end);
        if (!is_alphabetic(decoded.code_point)) break;
        end += decoded.length;
    }
    return text.substr(begin, end - begin);
}

/// Whether `word` holds a letter in small letters.
bool has_lowercase(std::string_view word) {
    for (std::size_t offset = 0; offset < word.size();) {
        const Decoded decoded = decode_at(word, offset);
        if (layout::is_lowercase(decoded.code_point)) return true;
        offset += decoded.length;
    }
    return false;
}

/// The word around the hyphen at `offset`, lowered, as "well-known".
std::string hyphenated_word(std::string_view text, std::size_t offset) {
    return to_lower(std::string(letters_before(text, offset)) + '-' +
                    std::string(letters_from(text, offset + 1)));
}

}  // namespace

void JoinedText::append(JoinedText more, std::string_view separator) {
    if (!text.empty()) text += separator;
    const std::size_t offset = text.size();
    text += more.text;
    for (const std::size_t hyphen : more.line_end_hyphens)
        line_end_hyphens.push_back(offset + hyphen);
    hyphen_breaks.insert(hyphen_breaks.end(), more.hyphen_breaks.begin(), more.hyphen_breaks.end());
}

std::vector<std::size_t> drop_printers_hyphens(std::string& text,
                                               std::span<const std::size_t> hyphens) {
    // The words that the document writes with a hyphen inside a line.
    std::set<std::string> hyphenated;
    auto line_end = hyphens.begin();
    for (std::size_t offset = text.find('-'); offset != std::string::npos;
         offset = text.find('-', offset + 1)) {
        while (line_end != hyphens.end() && *line_end < offset)
            ++line_end;
        if (line_end != hyphens.end() && *line_end == offset) continue;
        if (!letters_before(text, offset).empty() && !letters_from(text, offset + 1).empty()) {
            hyphenated.insert(hyphenated_word(text, offset));
        }
    }
    // A word broken before a capital, as a word in capitals is, may be a compound as well as one
    // word: the document tells which where it writes the word whole elsewhere. A word in capitals
    // is the word however the text around it writes it; any other, as a name with a capital
    // inside, is written whole with the same capitals, where a compound broken before the capital
    // of its second noun, as "Seiten-Stilen", is another word than one written solid in small
    // letters. Words of the first kind are kept lowered, of the other as they stand, so that the
    // two never meet.
    const auto whole_word = [&](std::size_t offset) -> std::optional<std::string> {
        if (offset == 0 || offset + 1 >= text.size() ||
            !layout::is_uppercase(decode_at(text, offset + 1).code_point) ||
            letters_before(text, offset).empty()) {
            return std::nullopt;
        }
        std::string word =
            std::string(letters_before(text, offset)) + std::string(letters_from(text, offset + 1));
        return has_lowercase(word) ? word : to_lower(word);
    };
    std::set<std::string> written_whole;
    for (const std::size_t offset : hyphens) {
        if (auto word = whole_word(offset)) written_whole.insert(std::move(*word));
    }
    if (!written_whole.empty()) {
        std::set<std::string> found;
        for (std::size_t offset = 0; offset < text.size();) {
            const std::string_view word = letters_from(text, offset);
            if (word.empty()) {
                offset += decode_at(text, offset).length;
                continue;
            }
            for (std::string form : {std::string(word), to_lower(word)}) {
                if (written_whole.contains(form)) found.insert(std::move(form));
            }
            offset += word.size();
        }
        written_whole = std::move(found);
    }
    std::string kept;
    std::size_t copied = 0;
    std::vector<std::size_t> dropped;
    for (std::size_t place = 0; place < hyphens.size(); ++place) {
        const std::size_t offset = hyphens[place];
        // A command's name holds no hyphen: one whose words each start with a capital goes on
        // with the next, as "\DeclareCaption-" before "Format", where a word after a name in
        // small letters, as "\decision-Kommando", or after one that ends in a capital, as
        // "\LaTeX-Kurs", is a word of the text joined to it.
        const std::size_t name = offset - letters_before(text, offset).size();
        const bool words_of_a_name = offset + 1 < text.size() && name < offset && name > 0 &&
                                     text[name - 1] == '\\' &&
                                     layout::is_uppercase(decode_at(text, name).code_point) &&
                                     layout::is_lowercase(decode_before(text, offset).code_point) &&
                                     layout::is_uppercase(decode_at(text, offset + 1).code_point);
        const std::optional<std::string> word = whole_word(offset);
        const bool whole_elsewhere = word && written_whole.contains(*word);
        const bool printers = offset > 0 && offset + 1 < text.size() &&
                              (words_of_a_name || whole_elsewhere ||
                               (layout::is_lowercase(decode_before(text, offset).code_point) &&
                                layout::is_lowercase(decode_at(text, offset + 1).code_point))) &&
                              !hyphenated.contains(hyphenated_word(text, offset));
        if (!printers) continue;
        kept.append(text, copied, offset - copied);
        copied = offset + 1;
        dropped.push_back(place);
    }
    if (copied == 0) return dropped;
    kept.append(text, copied);
    text = std::move(kept);
    return dropped;
}

}  // namespace talvine::pdf

namespace talvine::pdf::layout {
namespace {

/// The segments that one line of text holds: those of one baseline, unless a gap as wide as
/// between the cells of a table parts them.
struct PrintedLine {
    std::string text;
    Box box = Box::of_nothing();
    /// The larger of the sizes of its first and last glyphs, which `start_size` and `end_size`
    /// give: a bullet or a mark that starts the line may be larger or smaller than its text, and a
    /// word in another face at its end too.
    double size = 0;
    double start_size = 0;
    double end_size = 0;
    /// The size of the last glyph of its last segment, where it holds more than one.
    double last_size = 0;
    /// The character of its first glyph, and where that glyph's advance ends, as its first
    /// segment's `lead` and `lead_end` give them.
    char32_t lead = 0;
    double lead_end = NAN;
    /// The size of most of the glyphs of its widest segment: a note in the margin, or a label,
    /// before the text of the line may be set in another size.
    double body_size = 0;
    double body_width = 0;
    /// How much of its width rules drawn between its words fill.
    double ruled = 0;
    double baseline = 0;
    /// The baseline of its widest segment, on which its text stands.
    double body_baseline = 0;
    /// Where most glyphs of its widest segment stand, which a glyph set off them that
    /// `body_baseline` stands on does not move.
    double text_baseline = 0;
    /// Where the ink of its glyphs reaches across the page, pieces set on its baseline
    /// included, from the top to the foot.
    double ink_top = 0;
    double ink_foot = 0;
    /// As far as the ink, or as a box drawn around a part of it, as a framed word, reaches.
    double frame_top = 0;
    double frame_foot = 0;
    /// Whether it holds more than one segment, as the row of a table does.
    bool cells = false;
    /// Whether it is set as text is: in one segment, in a face whose letters take their own
    /// widths, unlike code.
    bool plain = false;
    /// Whether it holds words enough for running text that may go on into the next line.
    bool wordy = false;
    /// Whether those are also mostly of letters, unlike the figures of a table.
    bool running = false;
    /// Whether a space of it stretched out to the measure of the lines around it, as before a
    /// word too long to break: a line of running text, however few its words.
    bool stretched = false;
    /// How wide its first and its last word are, from their shares of the line's characters.
    double first_word = 0;
    double last_word = 0;
    /// Where its second word starts, 0 where it has one: the text after a mark or a label, as
    /// "R-help" before its description, under which the lines of an item hang.
    double label_end = 0;
    /// Where its first words after the first start, NaN past the last: the lines of an item may
    /// also hang under a word after its mark, as under "Multiply" in "❏ No. Stop. Multiply".
    std::array<double, kHangingWords> word_starts = TextSegment::no_word_starts();
    /// Where the ink of its first word ends.
    double first_word_end = 0;
    /// Whether its first segment holds that word alone, apart from the text after it.
    bool label_apart = false;
    /// Whether it opens with a number in smaller type than its text, as a line of a listing, or
    /// is the number of a line of a listing left blank.
    bool numbered = false;
    /// Whether it opens with a number in smaller figures set apart from its text, as a line of
    /// verse numbered in the margin before it.
    bool number_apart = false;
    /// Whether a note of the margin on its baseline was read apart from it.
    bool named = false;
    /// Whether its segments are set in a face whose letters take their own widths.
    bool proportional = false;
    /// Whether each of its segments is set in a typewriter face among Chinese or Japanese
    /// characters, or in two sizes of one, as `TextSegment::typewriter` tells.
    bool typewriter = false;
    /// Whether one of its segments holds a comment at a tab stop, as `TextSegment::tabbed` tells.
    bool tabbed = false;
    /// Whether each of its segments is underlined on its own, as `TextSegment::underlined` tells.
    bool underlined = false;
    /// How many of its segments show a face whose letters all take one width: a letter alone
    /// shows no face's pitch.
    std::size_t fixed_parts = 0;
    /// Whether it is set in one segment of a face whose letters all take one width and reads as
    /// prose, as a plain text file or the speech of a screenplay does: no comment mark before
    /// its words and none of the signs that code is written in; and whether it also holds words
    /// of letters enough for running text.
    bool typed = false;
    bool typed_prose = false;
    /// How many segments it holds, and whether each holds a word.
    std::size_t parts = 1;
    bool parts_worded = false;
    /// Where its second segment starts and its words after the first do, and whether its
    /// segments after the first are set in a face whose letters take their own widths: the
    /// description after a term in another face.
    double second_start = 0;
    std::array<double, kHangingWords> second_word_starts = TextSegment::no_word_starts();
    bool rest_proportional = false;
    /// Whether it ends its entry of contents or an index at the entry's page: in a leader, or in
    /// a page set where the leaders around it end.
    bool to_page = false;
    /// Whether that page, or the leader up to it, is set apart from the entry's words by more
    /// than a space.
    bool page_apart = false;
    /// Whether a segment before its last one parts it into cells.
    bool cells_before_last = false;
    /// Whether it stands on the baseline of the line before it, beyond a gap as wide as between
    /// the cells of a table.
    bool beyond_gap = false;
    /// Whether it ends in the page of its entry of contents, which stood beyond such a gap.
    bool page_beyond_gap = false;
    /// The spaces of its last segment that `TextSegment` gives: before its last word, and the
    /// widest between its words from the second up to that one.
    double last_word_space = NAN;
    double widest_word_space = 0;
    /// Whether it ends in a page set further from its words than they are from one another, as
    /// an entry of contents does whose page follows its title after a quad.
    bool page_spaced = false;
};

/// Where most glyphs of a segment stand, or its baseline where no place holds most.
double text_baseline_of(const TextSegment& segment) {
    return std::isnan(segment.text_baseline) ? baseline_of(segment) : segment.text_baseline;
}

/// What the characters of a line's text show of it.
struct LineWords {
    /// Whether it has words enough for running text, a Chinese or Japanese character counting as
    /// a word, and whether it is also mostly of letters.
    bool wordy = false;
    bool running = false;
    /// Its characters, and those of its first word, in the room that they take: a CJK character,
    /// which is a word of its own, takes `kWideCharacterRoom`.
    double units = 0;
    double first_word_units = 0;
    double last_word_units = 0;
};

/// Whether Chinese and Japanese set `c` at the start of no line, as they do a closing mark.
bool opens_no_line(char32_t c) {
    constexpr std::u32string_view kMarks = U"、。，．：；？！）」』】〉》〕〗";
    return kMarks.find(c) != std::u32string_view::npos;
}

/// Whether `text` ends in a comma, as a clause that its sentence goes on after does.
bool ends_in_comma(std::string_view text) {
    constexpr std::u32string_view kCommas = U",\uFF0C\u3001";
    return !text.empty() &&
           kCommas.find(decode_before(text, text.size()).code_point) != std::u32string_view::npos;
}

/// Whether `text` parts two or more items by a comma, a space and a word, as a line of a series
/// of names or terms does, where a line of verse holds a clause or two and a line of code parts
/// its values by commas of its own.
bool parts_items(std::string_view text) {
    std::size_t items = 0;
    for (std::size_t at = text.find(", "); at != std::string_view::npos;
         at = text.find(", ", at + 1)) {
        items += !letters_from(text, at + 2).empty();
    }
    return items >= 2;
}

LineWords words_of(std::string_view text) {
    std::size_t letters = 0;
    std::size_t inked = 0;
    std::size_t words = 0;
    std::size_t unspaced = 0;
    bool in_word = false;
    bool word_has_letter = false;
    LineWords line;
    bool in_first = true;
    // The notation that the import writes around a script, as the "^{" and "}" of a note's
    // mark before its text, takes no room on the page.
    bool in_notation = false;
    for (const char32_t c : CodePoints(text)) {
        const bool notation = in_notation || document::is_notation_mark(c);
        if (document::is_notation_mark(c)) in_notation = c == U'\uFFFE';
        const bool blank = is_white_space(c);
        const bool letter = is_alphabetic(c);
        const bool wide = is_wide(c);
        inked += !blank;
        letters += letter;
        if (blank || wide) {
            words += (in_word && word_has_letter) || is_unspaced_cjk(c);
            unspaced += is_unspaced_cjk(c);
            in_word = false;
            word_has_letter = false;
        } else {
            in_word = true;
            word_has_letter = word_has_letter || letter;
        }
        const double width = wide ? kWideCharacterRoom : 1;
        line.units += width;
        if (blank) {
            line.last_word_units = 0;
        } else {
            line.last_word_units = wide ? width : line.last_word_units + width;
        }
        if (in_first && !notation) {
            if (blank) {
                in_first = false;
            } else {
                line.first_word_units += width;
                in_first = !wide;
            }
        }
    }
    words += in_word && word_has_letter;
    line.wordy = words >= kMinRunningWords;
    // Chinese or Japanese enough for a clause is running text, whatever figures and marks stand
    // beside it, as a date or a timestamp in a typewriter face.
    line.running = line.wordy &&
                   (static_cast<double>(letters) >= kMinLetterShare * static_cast<double>(inked) ||
                    unspaced >= kMinRunningCharacters);
    return line;
}

/// Whether a line's text reads as prose rather than as code, where both are set in a typewriter
/// face: it opens with no mark of a comment, as "%" or "#" before a note in a listing does, and
/// holds no backslash, brace or equals sign, as a command or a statement does.
bool reads_as_typed_prose(std::string_view text) {
    return !layout::starts_comment(text) && text.find_first_of("\\{}=") == std::string_view::npos;
}

/// Whether most words of a line are words of letters, as those of prose are, rather than the
/// names of files, options and paths that a command is written in: letters, with hyphens and
/// apostrophes between them, within quotation marks or parentheses and before a stop or a
/// comma.
bool holds_words_of_letters(std::string_view text) {
    constexpr std::u32string_view kAround = U"(\"'\u2018\u2019\u201C\u201D).,;:!?";
    constexpr std::u32string_view kWithin = U"-'\u2019";
    std::size_t words = 0;
    std::size_t of_letters = 0;
    for (const std::string_view word : split_white_space(text)) {
        std::u32string letters;
        for (const char32_t c : CodePoints(word))
            letters += c;
        const std::size_t from = letters.find_first_not_of(kAround);
        const std::size_t to = letters.find_last_not_of(kAround);
        ++words;
        if (from == std::u32string::npos) continue;
        const std::u32string_view core = std::u32string_view(letters).substr(from, to - from + 1);
        of_letters += std::ranges::all_of(core, [&](char32_t c) {
            return is_alphabetic(c) || kWithin.find(c) != std::u32string_view::npos;
        });
    }
    return of_letters >= kMinRunningWords &&
           static_cast<double>(of_letters) >= kMinTypedWordShare * static_cast<double>(words);
}

/// How wide the first item of a line is, up to its comma, from its share of the line's
/// characters: its first word where no comma and space follow one.
double first_item_width(const PrintedLine& line) {
    const std::size_t comma = line.text.find(", ");
    const double units = words_of(line.text).units;
    if (comma == std::string::npos || units <= 0) return line.first_word;
    const double item = words_of(std::string_view(line.text).substr(0, comma + 1)).units;
    return std::max(line.first_word, (line.box.x1 - line.box.x0) * item / units);
}

/// Whether a text holds a word of letters.
bool has_word(std::string_view text) {
    return std::ranges::any_of(CodePoints(text), [](char32_t c) { return is_alphabetic(c); });
}

/// Whether a word is the page of an entry of contents or an index: the number of a page, as "18"
/// or "xii", or its figures after a letter or two, as "U8" where the pages of an appendix or a
/// part are lettered. Front matter is numbered in small roman figures: "I" is a word.
bool is_page_reference(std::string_view word) {
    if (is_page_number(word)) return !is_ascii_upper(static_cast<unsigned char>(word.front()));
    const std::size_t figures = word.find_first_not_of(kAsciiLetters);
    return figures >= 1 && figures <= kMaxPagePrefix && word.size() - figures <= kMaxPageFigures &&
           word.find_first_not_of(kAsciiDigits, figures) == std::string_view::npos &&
           figures < word.size();
}

/// Whether a word is a page that an entry of an index lists, or the number of a line of code
/// that the index of a program lists in its place, as "1873", or "h1378" where a letter or two
/// name the file whose line it is.
bool is_listed_page(std::string_view word) {
    if (is_page_reference(word)) return true;
    const std::size_t figures = std::min(word.find_first_not_of(kAsciiLetters), word.size());
    return figures <= kMaxPagePrefix && figures < word.size() &&
           word.size() - figures <= kMaxCodeLineFigures &&
           word.find_first_not_of(kAsciiDigits, figures) == std::string_view::npos;
}

/// Whether a word, its comma taken off, is a page of an entry of an index or a range of them, as
/// "45–47"; with `open_range`, also a range that a line's end breaks after its dash, as "86–".
bool is_listed_pages(std::string_view word, bool open_range = false) {
    if (word.ends_with(',')) word.remove_suffix(1);
    for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("-")}) {
        const std::size_t at = word.find(dash);
        if (at != std::string_view::npos && at > 0) {
            const std::string_view to = word.substr(at + dash.size());
            return is_listed_page(word.substr(0, at)) &&
                   ((open_range && to.empty()) || is_listed_page(to));
        }
    }
    return is_listed_page(word);
}

/// Whether a line ends in the page of an entry of an index after a comma, as "alerted text, 116"
/// or "figure 环境, 35, 72" do, or in a range of pages, as "…, 45–47".
bool ends_in_entry_page(std::string_view text) {
    const std::size_t space = text.rfind(' ');
    if (space == std::string_view::npos || space < 2 || text[space - 1] != ',') return false;
    const std::string_view pages = text.substr(space + 1);
    return !pages.empty() && !pages.ends_with(',') && is_listed_pages(pages);
}

/// Whether a word is the dots of a leader, as ". . ." is word by word.
bool is_leader_dots(std::string_view word) {
    return !word.empty() && word.find_first_not_of('.') == std::string_view::npos;
}

/// Whether a line leaves pages of its entry for the next line: it ends in a comma, after its
/// words or its pages, in a range broken after its dash, as "86–", or in the dots of a leader
/// that the next line goes on with.
bool leaves_pages_to_follow(std::string_view text) {
    const std::string_view last = text.substr(text.rfind(' ') + 1);
    return text.ends_with(',') ||
           (last.size() > 1 && is_listed_pages(last, /*open_range=*/true) &&
            !is_listed_pages(last)) ||
           (is_leader_dots(last) && text.size() > last.size());
}

/// The page in figures, where it is written so.
std::optional<int> page_in_figures(std::string_view page) {
    int value = 0;
    const auto [end, error] = std::from_chars(page.data(), page.data() + page.size(), value);
    if (error != std::errc() || end != page.data() + page.size()) return std::nullopt;
    return value;
}

/// The words of a text, parted at its spaces.
std::vector<std::string_view> words_in(std::string_view text) {
    std::vector<std::string_view> words;
    for (const auto& word : std::views::split(text, ' ')) {
        if (!word.empty()) words.emplace_back(word.begin(), word.end());
    }
    return words;
}

/// Whether the pages that `next` carries on go up from those that `line` ends in, and from one
/// to the next, as an entry lists its pages, unlike the figures of data: pages written in
/// figures alone are compared, and a range by its ends.
bool pages_go_up(std::string_view line, std::string_view next) {
    std::vector<std::string_view> words = words_in(line);
    std::size_t from = words.size();
    while (from > 0 && is_listed_pages(words[from - 1], /*open_range=*/true))
        --from;
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(from));
    std::ranges::copy(words_in(next), std::back_inserter(words));
    int last = 0;
    for (std::string_view word : words) {
        if (word.ends_with(',')) word.remove_suffix(1);
        for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("-")}) {
            const std::size_t at = word.find(dash);
            if (at == std::string_view::npos || at == 0) continue;
            if (const std::optional<int> start = page_in_figures(word.substr(0, at))) {
                if (*start < last) return false;
                last = *start;
            }
            word.remove_prefix(at + dash.size());
            break;
        }
        const std::optional<int> page = page_in_figures(word);
        if (!page) continue;
        if (*page < last) return false;
        last = *page;
    }
    return true;
}

/// Whether a line starts with the dots of a leader, as the rest of an entry does whose name
/// left no room for it on its own line.
bool starts_with_leader(std::string_view text) {
    const std::vector<std::string_view> words = words_in(text);
    return !words.empty() && is_leader_dots(words.front());
}

/// Whether a line holds nothing but pages of an entry of an index, each but the last with its
/// comma, after the dots of a leader that goes on from the line before: "124, 128",
/// ". . . 30, 31,", "87–".
bool holds_only_pages(std::string_view text) {
    std::size_t pages = 0;
    bool after_comma = true;
    for (const std::string_view word : words_in(text)) {
        if (pages == 0 && is_leader_dots(word)) continue;
        if (!after_comma || !is_listed_pages(word, /*open_range=*/true)) return false;
        after_comma = word.ends_with(',');
        ++pages;
    }
    return pages > 0;
}

/// Whether a line ends in a leader of dots, with the figure or the number of a box after it, as
/// the line of a worksheet or an entry of an index does: it reaches out to the box, further than
/// the lines of text, and its entry ends there.
bool ends_in_leader(std::string_view text) {
    const std::size_t spaced = text.rfind(". . .");
    const std::size_t close = text.rfind("...");
    const std::size_t dots = spaced == std::string_view::npos  ? close
                             : close == std::string_view::npos ? spaced
                                                               : std::max(spaced, close);
    if (dots == std::string_view::npos) return false;
    const std::string_view rest = text.substr(dots);
    const bool figures = std::ranges::all_of(rest, [](char c) {
        return c == '.' || c == ' ' || c == ',' || c == '-' || (c >= '0' && c <= '9');
    });
    if (figures) return true;
    // Not all figures and dots, so something else follows the dots.
    const std::string_view pages = rest.substr(rest.find_first_not_of(". "));
    return is_page_reference(pages) ||
           std::ranges::all_of(words_in(pages), [](std::string_view word) {
               return is_listed_pages(word, /*open_range=*/true);
           });
}

/// Whether the words of a segment after `line` go on with the leader that it ends in, or start
/// one, up to its page: the page set apart at the edge where the pages of the entries stand, or
/// the dots set apart from the entry's words, are no cell of a table.
bool leads_to_page(std::string_view line, std::string_view words) {
    const std::size_t page = words.find_first_not_of(". ");
    if (page != std::string_view::npos && !is_page_reference(words.substr(page))) return false;
    return ends_in_leader(std::string(line) + ' ' + std::string(words));
}

/// The furthest of the ends of some lines, each with the size of its text, at which at least
/// `kMinColumnLines` of them end together, as the justified lines of a column do; 0 where none
/// does, as where all lines are ragged. With `past_overruns`, a few lines that could not be
/// broken within the measure and run over it by a little, ending together there, set no edge
/// where more lines end together just short of them.
double shared_end(std::vector<std::pair<double, double>> ends, bool past_overruns = false) {
    if (ends.size() < kMinColumnLines) return 0;
    std::ranges::sort(ends, std::greater<>());
    // How many lines end together at the end at `first`, it among them.
    const auto together = [&](std::size_t first) {
        const auto [end, size] = ends[first];
        const auto past = std::partition_point(
            ends.begin() + static_cast<std::ptrdiff_t>(first), ends.end(),
            [&](const auto& other) { return end - other.first <= kJustifiedEdge * size; });
        return static_cast<std::size_t>(past - ends.begin()) - first;
    };
    for (std::size_t first = 0; first + kMinColumnLines <= ends.size(); ++first) {
        std::size_t most = together(first);
        if (most < kMinColumnLines) continue;
        const auto [end, size] = ends[first];
        std::size_t found = first;
        for (std::size_t at = first + 1;
             past_overruns && at < ends.size() && end - ends[at].first <= kMaxOverrun * size;
             ++at) {
            const std::size_t count = together(at);
            if (count > most) {
                most = count;
                found = at;
            }
        }
        return ends[found].first;
    }
    return 0;
}

/// The names that a stretch sets in the margin beside lines of its paragraphs, read as lines of
/// their own, and the order in which its segments are read.
struct MarginNames {
    /// The segments that start with such a name, parted after it: the name and the text after it.
    std::deque<TextSegment> parted;
    /// The segments in the order that they are read in, and of each whether it is such a name.
    std::vector<const TextSegment*> order;
    std::vector<bool> names;
};

/// The names that a stretch sets in the margin beside the lines of its paragraphs, as a manual
/// sets the names of the commands that a paragraph describes flush right beside its first lines,
/// one a line: a name stands first on its baseline, out beyond the edge where the text of the
/// stretch's full lines starts, close before the text of its line, in a segment of its own or as
/// the first word of the line's segment, whose text then starts at that edge. A line runs on into
/// the next where it fills the measure up to the edge where the stretch's lines end together,
/// ends no clause, and the next line starts clear of its name, where its text starts or under a
/// word of it after its first, as under the text after an item's mark. A name stays with its
/// line where the lines after it hang under the start of its text, as a label of a list of
/// references does, and the lines of the paragraph run on from it as from a label; but a name
/// beside a line that the line above runs into would part the paragraph, and a name before text
/// that its next line hangs under a word of would part an item from its text: such names are read
/// as lines of their own before the first line of their paragraph, with all the names before it
/// there. The row of a table has its next row's first cell in the margin too, and a name before
/// a line that runs on into no other, as a short paragraph or a form of a command's syntax, or
/// beside a line that runs over the edge, as an item's heading that ends in a long command, stays
/// with its line.
MarginNames margin_names(Segments segments) {
    MarginNames found;
    const auto as_printed = [&] {
        for (const TextSegment& segment : segments)
            found.order.push_back(&segment);
        found.names.assign(segments.size(), false);
        return std::move(found);
    };
    const std::vector<Stretch> lines = runs_of(segments, group_of);
    std::vector<std::pair<double, double>> ends;
    for (const Stretch& line : lines) {
        const TextSegment& last = segments[line.end - 1];
        if (last.is_substantial()) ends.emplace_back(last.box.x1, last.size);
    }
    const double end = shared_end(std::move(ends));
    if (end == 0) return as_printed();
    // A name starts with a word, where the number of a listing's line, set out so too, is
    // figures, and the mark of an item a sign.
    const auto starts_with_word = [](const TextSegment& segment) {
        const std::string_view words = trim(segment.text);
        return has_word(words.substr(0, words.find(' ')));
    };
    // Whether a segment's first word stands further apart from the words after it than words
    // do, as a name set close before the text of its line.
    const auto first_word_apart = [](const TextSegment& segment) {
        return segment.word_starts[0] - segment.first_word_end >= kNarrowGutterWidth * segment.size;
    };
    // The edge where the text of the full lines starts: the place that the most of them share,
    // taken from their last segments, as the names before some of them start wherever their
    // length puts them. A name set close before its text shares the text's segment, whose text
    // then starts after its first word, where that stands further apart than words do: on a page
    // of few full lines, as an entry's among listings, most of them may have a name.
    std::vector<std::pair<double, double>> starts;
    for (const Stretch& line : lines) {
        const TextSegment& last = segments[line.end - 1];
        if (!last.is_substantial() || std::abs(last.box.x1 - end) > kJustifiedEdge * last.size)
            continue;
        starts.emplace_back(last.box.x0, last.size);
        if (first_word_apart(last) && starts_with_word(last))
            starts.emplace_back(last.word_starts[0], last.size);
    }
    std::ranges::sort(starts);
    double edge = 0;
    std::size_t most = 1;
    for (auto from = starts.begin(); from != starts.end(); ++from) {
        const double reach = from->first + kStartTolerance * from->second;
        const auto to = std::find_if(from, starts.end(),
                                     [&](const auto& start) { return start.first > reach; });
        if (static_cast<std::size_t>(to - from) > most) {
            most = static_cast<std::size_t>(to - from);
            edge = from->first;
        }
    }
    if (most == 1) return as_printed();
    // Of each line, the name set out before its text, if any, and the segment where that text
    // starts: after a name in a segment of its own, the line's next segment. A name set closer
    // is the first word of the line's segment, further than a word space from the text after
    // it, which starts at the edge, or further in as an indented first line.
    const auto set_out = [&](const TextSegment& name, const TextSegment& text) {
        return starts_with_word(name) && name.box.x0 < edge - kGutterWidth * name.size &&
               name.box.x1 < edge && text.box.x0 - name.box.x1 <= kMaxGapWithinLine * text.size;
    };
    std::vector<const TextSegment*> name_of(lines.size(), nullptr);
    std::vector<const TextSegment*> text_of(lines.size(), nullptr);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const Stretch& line = lines[at];
        const TextSegment& first = segments[line.begin];
        text_of[at] = &first;
        if (line.end - line.begin > 1 && set_out(first, segments[line.begin + 1])) {
            name_of[at] = &first;
            text_of[at] = &segments[line.begin + 1];
        } else if (std::optional<PartedWord> pieces = part_first_word(first);
                   pieces && first_word_apart(first) && set_out(pieces->word, pieces->text) &&
                   pieces->text.box.x0 - edge >= -kStartTolerance * pieces->text.size &&
                   pieces->text.box.x0 - edge <= kMaxIndent * pieces->text.size) {
            name_of[at] = &found.parted.emplace_back(std::move(pieces->word));
            text_of[at] = &found.parted.emplace_back(std::move(pieces->text));
        }
    }
    // Whether the line at `at` runs on into the next: out to the edge where the stretch's lines
    // end, into a line that starts where its text starts; or, with `under_word`, only under a
    // word of that text after its first, as an item's text after its mark may end short of it.
    // The lines under an item hang under its text wherever most full lines start, as those of
    // a deeper list set further in may outnumber the items' own.
    const auto runs_into = [&](std::size_t at, bool under_word) {
        const TextSegment& text = *text_of[at];
        const TextSegment& next = *text_of[at + 1];
        const TextSegment& last = segments[lines[at].end - 1];
        const double step = baseline_of(next) - baseline_of(text);
        const double tolerance = kStartTolerance * text.size;
        // The line reaches no further than the edge, and the next line's first word would not
        // have fitted after it. The text after a name knows where its second word starts.
        const double first_word_end = !std::isnan(next.first_word_end) ? next.first_word_end
                                      : !std::isnan(next.word_starts[0])
                                          ? next.word_starts[0] - kWordSpace * next.size
                                          : next.box.x1;
        const double first_word = first_word_end - next.box.x0;
        const bool full =
            last.box.x1 <= end + kJustifiedEdge * text.size &&
            last.box.x1 + kWordSpace * text.size + first_word > end - kFitTolerance * text.size &&
            (under_word || last.box.x1 >= end - kGutterWidth * text.size);
        // The first line of a paragraph may be indented, or hang out before the lines under it
        // as the first line of a description does.
        const double indent = text.box.x0 - next.box.x0;
        const bool under_text = (!under_word && std::abs(indent) <= kMaxIndent * text.size) ||
                                std::ranges::any_of(text.word_starts, [&](double start) {
                                    return std::abs(next.box.x0 - start) <= tolerance;
                                });
        const bool same_size =
            std::abs(next.body_size - text.body_size) <= kSizeToleranceInParagraph * text.body_size;
        // A line of a table's cells that end where the column's do holds too few words, and a
        // narrow column of them is no measure of running text.
        const bool running =
            under_word || (words_of(text.text).running &&
                           last.box.x1 - text.box.x0 >= kMinRunningLineWidth * text.size);
        return step > 0 && step <= kMaxLineStep * text.size && same_size && running &&
               (under_word || next.box.x0 >= edge - tolerance) &&
               (!name_of[at] || next.box.x0 > name_of[at]->box.x1) && full && under_text &&
               (under_word || !ends_sentence(last.text));
    };
    std::vector<bool> into_next(lines.size(), false);
    for (std::size_t at = 0; at + 1 < lines.size(); ++at)
        into_next[at] = runs_into(at, /*under_word=*/false);
    // The first line of the paragraph that the line at `at` belongs to.
    const auto paragraph_of = [&](std::size_t at) {
        while (at > 0 && into_next[at - 1])
            --at;
        return at;
    };
    // Where the margin holds nothing but names and notes, no line runs from it into the text
    // with a word first, as the rows of a table or the lines of examples set further out than
    // indented paragraphs do; the numbers of a listing's lines may stand there.
    bool names_alone = true;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const TextSegment& first = segments[lines[at].begin];
        names_alone = names_alone && (name_of[at] != nullptr || !starts_with_word(first) ||
                                      first.box.x0 >= edge - kGutterWidth * first.size ||
                                      segments[lines[at].end - 1].box.x1 <= edge);
    }
    std::vector<bool> taken(lines.size(), false);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (name_of[at] == nullptr) continue;
        // Before text that its next line hangs under a word of, as under an item's text; the
        // pages of an entry of an index run on from its leader under the first of them.
        const bool parts_item = at + 1 < lines.size() && runs_into(at, /*under_word=*/true) &&
                                !ends_in_leader(text_of[at]->text);
        taken[at] = taken[at] || parts_item;
        // Beside a line that the line above runs into, with its text at the edge: it parts the
        // paragraph, and so do the names before it there.
        const TextSegment& text = *text_of[at];
        const bool parts_paragraph = names_alone && at > 0 && into_next[at - 1] &&
                                     std::abs(text.box.x0 - edge) <= kStartTolerance * text.size;
        // Beside the indented first line of a paragraph that runs on into the next, or one that
        // hangs out before the lines under it, it would part that line from the rest: the lines
        // under a label hang under its text instead.
        const bool opens_paragraph =
            names_alone && (at == 0 || !into_next[at - 1]) && into_next[at] &&
            std::abs(text.box.x0 - text_of[at + 1]->box.x0) > kStartTolerance * text.size;
        taken[at] = taken[at] || opens_paragraph;
        // A paragraph that the stretch opens with, no name beside its first line, may go on
        // from the column before, which its names would then part it from: they stay in it.
        const std::size_t first = paragraph_of(at);
        const bool may_go_on = first == 0 && name_of[0] == nullptr;
        if (!parts_paragraph || may_go_on) continue;
        for (std::size_t line = first; line <= at; ++line)
            taken[line] = taken[line] || name_of[line] != nullptr;
    }
    // The names read before the text of each line.
    std::vector<std::vector<const TextSegment*>> before(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (taken[at]) before[paragraph_of(at)].push_back(name_of[at]);
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        found.order.insert(found.order.end(), before[at].begin(), before[at].end());
        found.names.resize(found.order.size(), true);
        const Stretch& line = lines[at];
        std::size_t rest = line.begin;
        if (taken[at]) {
            found.order.push_back(text_of[at]);
            rest = name_of[at] == &segments[line.begin] ? line.begin + 2 : line.begin + 1;
        }
        for (; rest < line.end; ++rest)
            found.order.push_back(&segments[rest]);
        found.names.resize(found.order.size(), false);
    }
    return found;
}

/// The terms of a table or a list of descriptions whose second line stands beside a line of the
/// description that the line above runs into, as a term set over two lines of a narrow column,
/// or two names set in the margin beside the lines of one paragraph: the lines of such a term
/// are read before the first line of its description, as lines of their own, so that the
/// description reads whole. A term stands first on its baseline, narrow beside its description,
/// lined up with the term above it at its start or its end, in a segment of its own or as the
/// first word of its line's segment a gutter apart from the text after it, as a name set close
/// before its line is; the widest space of a loose line is narrower. A value in figures is a
/// cell of its row. The description's lines start on one edge, where a loose line's text after
/// its first word starts wherever its spaces put it. A line of it runs on into the next where
/// it is running text that ends no sentence, the next goes on in a small letter or with a mark
/// or a command, and a word is broken at its end, or it ends where the other lines there end
/// that are known to run on: a line without a term, one that the description goes on under
/// without a term, or one that breaks a word. A row's description of one line ends where its
/// words do, beside the next row's term, however many such rows end together. None where no
/// term is so set.
std::optional<MarginNames> terms_over_two_lines(Segments segments) {
    const std::vector<Stretch> lines = runs_of(segments, group_of);
    if (lines.size() < 2) return std::nullopt;
    // Of each line, where its term ends and its text starts, NaN where it holds no term.
    struct Row {
        double term_start = NAN;
        double term_end = NAN;
        const TextSegment* text = nullptr;
        double text_start = NAN;
        /// Its words after the term.
        std::string_view words;
        bool own_segment = false;
    };
    std::vector<Row> rows(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const Stretch& line = lines[at];
        const TextSegment& first = segments[line.begin];
        Row& row = rows[at];
        row.text = &segments[line.end - 1];
        row.text_start = row.text->box.x0;
        row.words = trim(row.text->text);
        std::string_view term;
        if (line.end - line.begin == 2) {
            term = trim(first.text);
            row.term_end = first.box.x1;
            row.own_segment = true;
        } else if (line.end - line.begin == 1 && !std::isnan(first.first_word_end) &&
                   first.word_starts[0] - first.first_word_end >= kGutterWidth * first.size) {
            const std::string_view text = trim(first.text);
            term = text.substr(0, text.find(' '));
            row.words = trim(text.substr(term.size()));
            row.term_end = first.first_word_end;
            row.text_start = first.word_starts[0];
        }
        // A value in figures, as a table's column of defaults holds, is a cell of its row.
        if (term.empty() || !has_word(term) || is_ascii_digit(term.front())) {
            row.term_end = NAN;
            continue;
        }
        row.term_start = first.box.x0;
    }
    const auto has_term = [&](std::size_t at) { return !std::isnan(rows[at].term_end); };
    // Whether a line's words go on with a sentence: they start in a small letter, or with an
    // ASCII mark or a command, as "\\name" or "(", rather than a capital or a figure.
    const auto goes_on_in = [](std::string_view words) {
        const char32_t first = decode_at(words, 0).code_point;
        return layout::is_lowercase(first) ||
               (!is_alphabetic(first) && !is_ascii_digit(first) && first < 0x80);
    };
    // Whether a line's words end in a word broken at its end, its hyphen after a letter.
    const auto breaks_word = [](std::string_view words) {
        return words.size() >= 2 && words.back() == '-' &&
               is_alphabetic(decode_before(words, words.size() - 1).code_point);
    };
    // Whether the text of the line at `other` starts where that of the line at `at` does.
    const auto starts_with = [&](std::size_t other, std::size_t at) {
        return std::abs(rows[other].text_start - rows[at].text_start) <=
               kStartTolerance * rows[at].text->size;
    };
    // Whether the description of the line at `at` goes on under it, on a line without a term.
    const auto goes_on_under = [&](std::size_t at) {
        return at + 1 < rows.size() && !has_term(at + 1) && starts_with(at + 1, at) &&
               baseline_of(*rows[at + 1].text) - baseline_of(*rows[at].text) <=
                   kMaxLineStep * rows[at].text->size;
    };
    // Where the lines of the description that the line at `at` starts with end, as the
    // furthest of the other lines there that run on end, 0 where none does: a line without a
    // term, one that a line of the same description without a term goes on under, or one that
    // breaks a word at its end. The rows of a table whose descriptions take a line each may end
    // together as their words do.
    const auto column_end = [&](std::size_t at) {
        double end = 0;
        for (std::size_t other = 0; other < rows.size(); ++other) {
            if (other == at || !starts_with(other, at)) continue;
            if (!has_term(other) || goes_on_under(other) || breaks_word(rows[other].words))
                end = std::max(end, rows[other].text->box.x1);
        }
        return end;
    };
    // Whether the line at `at` fills its column, out to where the others that run on end.
    const auto fills_column = [&](std::size_t at) {
        const TextSegment& text = *rows[at].text;
        const double end = column_end(at);
        return end > 0 && std::abs(text.box.x1 - end) <= kJustifiedEdge * text.size;
    };
    const auto runs_into = [&](std::size_t at) {
        const Row& row = rows[at];
        const Row& next = rows[at + 1];
        const TextSegment& text = *row.text;
        const TextSegment& under = *next.text;
        const double size = text.size;
        const double width = text.box.x1 - row.text_start;
        const std::string_view words = row.words;
        const std::string_view next_words = next.words;
        const double step = baseline_of(under) - baseline_of(text);
        if (!has_term(at) || !has_term(at + 1) || step <= 0 || step > kMaxLineStep * size ||
            std::abs(next.text_start - row.text_start) > kJustifiedEdge * size ||
            (std::abs(next.term_start - row.term_start) > kStartTolerance * size &&
             std::abs(next.term_end - row.term_end) > kStartTolerance * size) ||
            next.term_end > row.text_start - kNarrowGutterWidth * size ||
            row.term_end - row.term_start > kMaxNoteShare * width ||
            next.term_end - next.term_start > kMaxNoteShare * width ||
            std::abs(under.body_size - text.body_size) >
                kSizeToleranceInParagraph * text.body_size ||
            next_words.empty() || words.empty() || ends_sentence(words) ||
            !goes_on_in(next_words) || !words_of(words).running) {
            return false;
        }
        return breaks_word(words) || fills_column(at);
    };
    // Whether the term of each line is read with the term of the line above.
    std::vector<bool> moved(lines.size(), false);
    for (std::size_t at = 0; at + 1 < lines.size(); ++at)
        moved[at + 1] = runs_into(at);
    // A description read on beside the lines of a term ends there as a paragraph does: its last
    // line beside them ends a sentence, or fills the column as the paragraph goes on beside the
    // next term, or the description goes on under it where the margin is empty. One that stops
    // short in no mark where the next line brings a term of its own is a row of a table of rows
    // of a line each, however far out its first line reaches.
    for (std::size_t first = 0; first + 1 < lines.size(); ++first) {
        if (moved[first] || !moved[first + 1]) continue;
        std::size_t last = first + 1;
        while (last + 1 < lines.size() && moved[last + 1])
            ++last;
        if (!ends_sentence(rows[last].words) && !fills_column(last) && !goes_on_under(last))
            std::fill(moved.begin() + static_cast<std::ptrdiff_t>(first + 1),
                      moved.begin() + static_cast<std::ptrdiff_t>(last + 1), false);
    }
    if (std::ranges::none_of(moved, std::identity{})) return std::nullopt;
    MarginNames found;
    // The term and the text of the line at `at`, parted where they share a segment.
    std::vector<std::pair<const TextSegment*, const TextSegment*>> parts(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const bool in_chain = moved[at] || (at + 1 < lines.size() && moved[at + 1]);
        if (!in_chain) continue;
        const Stretch& line = lines[at];
        if (rows[at].own_segment) {
            parts[at] = {&segments[line.begin], &segments[line.begin + 1]};
        } else if (std::optional<PartedWord> pieces = part_first_word(segments[line.begin])) {
            const TextSegment* term = &found.parted.emplace_back(std::move(pieces->word));
            parts[at] = {term, &found.parted.emplace_back(std::move(pieces->text))};
        } else {
            return std::nullopt;
        }
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const Stretch& line = lines[at];
        if (parts[at].first == nullptr) {
            for (std::size_t index = line.begin; index < line.end; ++index) {
                found.order.push_back(&segments[index]);
                found.names.push_back(false);
            }
            continue;
        }
        if (!moved[at]) {
            for (std::size_t chain = at; chain < lines.size() && (chain == at || moved[chain]);
                 ++chain) {
                found.order.push_back(parts[chain].first);
                found.names.push_back(true);
            }
        }
        found.order.push_back(parts[at].second);
        found.names.push_back(false);
    }
    return found;
}

/// Whether the line at `index` is a page alone beyond the words of an entry of contents on its
/// baseline: the last line on that baseline, after the entry that starts it, among the lines of
/// the contents rather than apart from them, as a footer is.
bool is_page_beyond_entry(std::span<const PrintedLine> lines, std::size_t index) {
    if (index == 0) return false;
    const PrintedLine& page = lines[index];
    const PrintedLine& entry = lines[index - 1];
    // The entry may start with its number set apart from its title.
    const bool one_entry = !entry.cells || (entry.label_apart && entry.parts == 2);
    const bool last = index + 1 == lines.size() || !lines[index + 1].beyond_gap;
    const auto near = [&](const PrintedLine& other) {
        return std::abs(other.baseline - entry.baseline) <= kMaxEntryStep * entry.size;
    };
    const bool among_lines = (index >= 2 && near(lines[index - 2])) ||
                             (index + 1 < lines.size() && near(lines[index + 1]));
    return page.beyond_gap && page.parts == 1 && page.text.find(' ') == std::string::npos &&
           is_page_reference(page.text) && !entry.beyond_gap && one_entry && !entry.to_page &&
           has_word(entry.text) && last && among_lines;
}

/// Whether several leaders end where `line` does: `leader_ends` is sorted, so the ends within a
/// tolerance of the line's end are a run of them, as the difference from one end grows with the
/// other.
bool ends_with_leaders(const PrintedLine& line, std::span<const double> leader_ends) {
    const double tolerance = kJustifiedEdge * line.size;
    const auto from = std::ranges::partition_point(
        leader_ends, [&](double end) { return end - line.box.x1 < -tolerance; });
    const auto to = std::ranges::partition_point(
        leader_ends, [&](double end) { return end - line.box.x1 <= tolerance; });
    return to - from >= static_cast<std::ptrdiff_t>(kMinColumnLines);
}

/// Entries of contents whose page stands flush right, far beyond their words and without a
/// leader, as chapters often are where only sections have leaders, or none has: a page that
/// ends where several leaders end, or one of several that end together and go up from entry to
/// entry, is its entry's page and goes on its line, set apart as after a leader. Figures of a
/// table set flush right in no order keep their cells. `leader_ends` is sorted.
void join_pages_beyond_entries(std::vector<PrintedLine>& lines,
                               std::span<const double> leader_ends) {
    std::vector<std::size_t> pages;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (is_page_beyond_entry(lines, index)) pages.push_back(index);
    }
    std::vector<bool> joins(pages.size(), false);
    for (std::size_t at = 0; at < pages.size(); ++at)
        joins[at] = ends_with_leaders(lines[pages[at]], leader_ends);
    // Runs of pages that end together on entries that follow one another, taken where none of
    // the run goes down. The numbers of every fifth line of verse, set flush right beside it,
    // have lines without a number between them; the numbers of every line of prose go up by one
    // from each line to the next, where pages leap over the pages of each entry.
    for (std::size_t first = 0; first < pages.size();) {
        const PrintedLine& head = lines[pages[first]];
        std::size_t last = first + 1;
        bool rising = true;
        bool stepped = false;
        bool by_one = true;
        std::optional<int> before = page_in_figures(head.text);
        for (; last < pages.size(); ++last) {
            const PrintedLine& page = lines[pages[last]];
            if (std::abs(page.box.x1 - head.box.x1) > kJustifiedEdge * head.size) break;
            const auto between = std::ranges::count_if(
                std::span(lines).subspan(pages[last - 1] + 1, pages[last] - pages[last - 1] - 2),
                [](const PrintedLine& line) { return !line.to_page; });
            if (static_cast<std::size_t>(between) > kMaxLinesBetweenEntries) break;
            const std::optional<int> value = page_in_figures(page.text);
            if (!value) continue;
            if (before) {
                rising = rising && *value >= *before;
                by_one = by_one && *value == *before + 1;
                stepped = true;
            }
            before = value;
        }
        if (rising && !(stepped && by_one) && last - first >= kMinColumnLines)
            std::fill(joins.begin() + first, joins.begin() + last, true);
        first = last;
    }
    std::vector<bool> joined(lines.size(), false);
    for (std::size_t at = 0; at < pages.size(); ++at) {
        if (!joins[at]) continue;
        const PrintedLine& page = lines[pages[at]];
        PrintedLine& entry = lines[pages[at] - 1];
        entry.text += ' ';
        entry.text += page.text;
        include_box(entry.box, page.box);
        entry.ink_top = std::min(entry.ink_top, page.ink_top);
        entry.ink_foot = std::max(entry.ink_foot, page.ink_foot);
        entry.frame_top = std::min(entry.frame_top, page.frame_top);
        entry.frame_foot = std::max(entry.frame_foot, page.frame_foot);
        entry.last_size = page.end_size;
        entry.proportional = entry.proportional && page.proportional;
        ++entry.parts;
        entry.cells = false;
        entry.to_page = true;
        entry.page_apart = true;
        entry.page_beyond_gap = true;
        joined[pages[at]] = true;
    }
    erase_marked(lines, joined);
}

/// Whether a segment shows a face whose letters all take one width, as code in a typewriter
/// face does: a letter alone, as "A" in "Volume A", takes the width of its own.
bool shows_fixed_pitch(const TextSegment& segment) {
    return segment.pitch != 0 && count_code_points(trim(segment.text)) > 1;
}

/// Whether `lower`, the line after `upper`, hangs under it, as the lines of an entry of a list of
/// references hang under its first: further in by up to an indent, or under the text after its
/// label.
bool hangs_under(const PrintedLine& upper, const PrintedLine& lower) {
    const double tolerance = kStartTolerance * upper.size;
    const double hang = lower.box.x0 - upper.box.x0;
    const double width = upper.box.x1 - upper.box.x0;
    return (hang > tolerance && hang <= kMaxIndent * upper.size) ||
           std::ranges::any_of(upper.word_starts, [&](double start) {
               return start - upper.box.x0 <= kMaxLabelShare * width &&
                      std::abs(lower.box.x0 - start) <= tolerance;
           });
}

/// Whether `text` starts with a Chinese or Japanese letter that no other letter follows, as a
/// letter alone in its cell or before a colon.
bool starts_with_lone_cjk_letter(std::string_view text) {
    if (text.empty()) return false;
    const auto first = decode_at(text, 0);
    if (!is_cjk_letter(first.code_point)) return false;
    return first.length == text.size() || !is_cjk_letter(decode_at(text, first.length).code_point);
}

/// Whether `text` is a single Chinese or Japanese letter.
bool is_lone_cjk_letter(std::string_view text) {
    return starts_with_lone_cjk_letter(text) && decode_at(text, 0).length == text.size();
}

/// Whether a cell of another row of `segments` starts where `first` does and ends where `second`
/// does, as the longer entry of a table's column that a word of two letters is spread to the width
/// of: between two columns of single letters the paper stays blank down the table.
bool spans_pair(Segments segments, const TextSegment& first, const TextSegment& second) {
    const double tolerance = kStartTolerance * second.size;
    return std::ranges::any_of(segments, [&](const TextSegment& other) {
        return other.group != second.group && has_word(other.text) &&
               std::abs(other.box.x0 - first.box.x0) <= tolerance &&
               std::abs(other.box.x1 - second.box.x1) <= tolerance;
    });
}

/// Whether the segment at `at` of `order` and the one before it are the two parts of a line that
/// a word too long to break left underfull, so that its one space stretched out to the measure:
/// they are a word each, alone on their baseline, in one size, and start and end where a line of
/// running text in one segment in step above or below them does, as the lines of a justified
/// paragraph do, and the first word of the line under them would not have fitted into the space.
/// The cells of a table have cells or short lines on the baselines around them, and a term or a
/// value set out to the edge leaves room there for the next line's first word.
bool stretched_to_measure(const std::vector<const TextSegment*>& order, std::size_t at) {
    if (at == 0) return false;
    const TextSegment& first = *order[at - 1];
    const TextSegment& second = *order[at];
    const auto alone = [&](std::size_t index) {
        const std::uint64_t group = order[index]->group;
        return !(index > 0 && order[index - 1]->group == group) &&
               !(index + 1 < order.size() && order[index + 1]->group == group);
    };
    const double size = first.size;
    // TeX stretches every space of a line alike: a part with spaces of its own no wider than a
    // word's is a cell, a comment beside code or a word of a gloss.
    const auto spaced = [](const TextSegment& part) {
        return trim(part.text).find(' ') != std::string_view::npos;
    };
    const auto of_size = [&](const TextSegment& other) {
        return std::abs(other.size - size) <= kSizeToleranceInParagraph * size;
    };
    if ((at >= 2 && order[at - 2]->group == first.group) ||
        (at + 1 < order.size() && order[at + 1]->group == first.group) || !of_size(second) ||
        !has_word(first.text) || !has_word(second.text) || spaced(first) || spaced(second)) {
        return false;
    }
    const auto spans = [&](std::size_t index) {
        const TextSegment& line = *order[index];
        const double step = std::abs(baseline_of(line) - baseline_of(first));
        return alone(index) && of_size(line) && words_of(line.text).running && step > 0 &&
               step <= kMaxLineStep * size &&
               std::abs(line.box.x0 - first.box.x0) <= kStartTolerance * size &&
               std::abs(line.box.x1 - second.box.x1) <= kStartTolerance * size;
    };
    if (at + 1 == order.size()) return false;
    const TextSegment& under = *order[at + 1];
    const double step = baseline_of(under) - baseline_of(first);
    const double first_word =
        (std::isnan(under.first_word_end) ? under.box.x1 : under.first_word_end) - under.box.x0;
    if (step <= 0 || step > kMaxLineStep * size ||
        first_word + kWordSpace * size <= second.box.x0 - first.box.x1) {
        return false;
    }
    return (at >= 2 && spans(at - 2)) || spans(at + 1);
}

/// The lines of segments as they are written when none runs on into the next.
std::vector<PrintedLine> printed_lines(Segments segments) {
    std::vector<PrintedLine> lines;
    MarginNames margin = margin_names(segments);
    // Where no name of the margin is read apart, the second line of a term may be.
    if (std::ranges::none_of(margin.names, std::identity{})) {
        if (std::optional<MarginNames> terms = terms_over_two_lines(segments))
            margin = std::move(*terms);
    }
    const TextSegment* previous = nullptr;
    bool after_name = false;
    for (std::size_t index = 0; index < margin.order.size(); ++index) {
        const TextSegment& segment = *margin.order[index];
        const std::string_view words = trim(segment.text);
        const bool on_baseline = previous && previous->group == segment.group && !after_name;
        const bool within_line =
            on_baseline && segment.box.x0 - previous->box.x1 <= kMaxGapWithinLine * segment.size;
        const bool stretched =
            on_baseline && !within_line && stretched_to_measure(margin.order, index);
        const bool same_line = within_line || stretched;
        if (same_line) {
            PrintedLine& line = lines.back();
            // The label of an item, as "[27]" before an entry of a list of references, may
            // hang apart from its text; a label after text is a cell of a table.
            const bool label = !line.cells && line.text.find(' ') == std::string::npos &&
                               starts_item(line.text + ' ' + std::string(words));
            const bool leader = !line.cells && leads_to_page(line.text, words);
            line.cells_before_last = line.cells;
            line.page_apart = leader;
            const bool after_word = !stretched && !line.cells && !line.label_apart &&
                                    line.text.find(' ') == std::string::npos;
            if (after_word) {
                line.label_end = segment.box.x0;
                line.label_apart = true;
                line.word_starts[0] = segment.box.x0;
                std::copy_n(segment.word_starts.begin(), kHangingWords - 1,
                            line.word_starts.begin() + 1);
            }
            // Chinese and Japanese take no spaces between words, yet the cells of a table set a
            // column's gap apart read as apart. A word of two letters spread out to the width of
            // its cell, as "法  朗" under a longer one, leaves a letter alone on each side of the
            // gap, with no other letter alone beside them, as there is in a date to be filled in;
            // where the second letter stands alone too, a longer cell of its column spans the
            // two, or the text before them on the line is spread by the same gap, as a box set
            // to a width spreads all its letters: two columns of single letters are cells.
            const auto lone_letter_at = [&](std::size_t at) {
                return at < margin.order.size() && margin.order[at]->group == segment.group &&
                       is_lone_cjk_letter(trim(margin.order[at]->text));
            };
            const bool evenly_spread =
                index >= 2 && margin.order[index - 2]->group == segment.group &&
                std::abs(previous->box.x0 - margin.order[index - 2]->box.x1 -
                         (segment.box.x0 - previous->box.x1)) <= kStartTolerance * segment.size;
            const bool column_gap = segment.box.x0 - previous->box.x1 > kColumnGap * segment.size;
            const bool spread_word =
                column_gap && is_lone_cjk_letter(trim(previous->text)) &&
                starts_with_lone_cjk_letter(words) && !(index >= 2 && lone_letter_at(index - 2)) &&
                !(is_lone_cjk_letter(words) &&
                  (lone_letter_at(index + 1) ||
                   !(evenly_spread || spans_pair(segments, *previous, segment))));
            const bool cells_apart =
                column_gap && !line.text.empty() && !words.empty() &&
                is_cjk_letter(decode_before(line.text, line.text.size()).code_point) &&
                is_cjk_letter(decode_at(words, 0).code_point) && !spread_word;
            if (cells_apart || !joins_cjk(line.text, words)) line.text += ' ';
            line.text += words;
            include_box(line.box, segment.box);
            line.ruled += segment.ruled;
            line.ink_top = std::min(line.ink_top, segment.box.y0 - segment.reach_above);
            line.ink_foot = std::max(line.ink_foot, segment.box.y1 + segment.reach_below);
            line.frame_top =
                std::min({line.frame_top, line.ink_top, segment.box.y0 - segment.framed_above});
            line.frame_foot =
                std::max({line.frame_foot, line.ink_foot, segment.box.y1 + segment.framed_below});
            line.last_size = segment.end_size > 0 ? segment.end_size : segment.size;
            if (segment.box.x1 - segment.box.x0 > line.body_width) {
                line.body_size = segment.body_size;
                line.body_width = segment.box.x1 - segment.box.x0;
                line.body_baseline = baseline_of(segment);
                line.text_baseline = text_baseline_of(segment);
            }
            // A line set loosely, as before a word too long to break, spreads its words
            // evenly, and blank paper above and below one of its spaces may part it there: a
            // gap no wider than the spaces between the words before it, the last of them
            // too, is one of them, and no cell of a table starts after it.
            const double gap = segment.box.x0 - previous->box.x1;
            const double within = kWordGap * segment.size;
            const bool spread = stretched || (previous->widest_word_space > 0 &&
                                              gap <= previous->widest_word_space + within &&
                                              gap <= previous->last_word_space + within);
            line.cells = line.cells || !(label || leader || spread);
            line.stretched = line.stretched || stretched;
            if (line.parts == 1) {
                // Verse numbered every few lines may have its numbers in smaller figures in the
                // margin before it, set apart from the text.
                const std::string_view figures = trim(previous->text);
                line.number_apart =
                    !figures.empty() && figures.size() <= kMaxLineNumberFigures &&
                    std::ranges::all_of(figures, [](char c) { return is_ascii_digit(c); }) &&
                    previous->size < (1 - kSizeToleranceInParagraph) * segment.size &&
                    segment.box.x0 - previous->box.x1 > kWordGap * segment.size;
                line.second_start = segment.box.x0;
                line.second_word_starts = segment.word_starts;
                line.rest_proportional = true;
            }
            line.rest_proportional = line.rest_proportional && segment.pitch == 0;
            line.last_word_space = segment.last_word_space;
            line.widest_word_space = segment.widest_word_space;
            ++line.parts;
            line.parts_worded = line.parts_worded && has_word(words);
            // A label may be set in another face, as a term in a typewriter face before its
            // description.
            line.proportional = (after_word || line.proportional) && segment.pitch == 0;
            line.typewriter = line.typewriter && segment.typewriter;
            line.tabbed = line.tabbed || segment.tabbed;
            line.underlined = line.underlined && segment.underlined;
            line.fixed_parts += shows_fixed_pitch(segment);
        } else {
            lines.push_back(
                {.text = std::string(words),
                 .box = segment.box,
                 .size = std::max(segment.size, segment.end_size),
                 .start_size = segment.size,
                 .end_size = segment.end_size > 0 ? segment.end_size : segment.size,
                 .lead = segment.lead,
                 .lead_end = segment.lead_end,
                 .body_size = segment.body_size,
                 .body_width = segment.box.x1 - segment.box.x0,
                 .ruled = segment.ruled,
                 .baseline = baseline_of(segment),
                 .body_baseline = baseline_of(segment),
                 .text_baseline = text_baseline_of(segment),
                 .ink_top = segment.box.y0 - segment.reach_above,
                 .ink_foot = segment.box.y1 + segment.reach_below,
                 .frame_top = segment.box.y0 - std::max(segment.reach_above, segment.framed_above),
                 .frame_foot = segment.box.y1 + std::max(segment.reach_below, segment.framed_below),
                 .plain = segment.pitch == 0,
                 .label_end = std::isnan(segment.word_starts[0]) ? 0 : segment.word_starts[0],
                 .word_starts = segment.word_starts,
                 .first_word_end =
                     std::isnan(segment.first_word_end) ? segment.box.x1 : segment.first_word_end,
                 .numbered = segment.numbered,
                 .named = segment.named,
                 .proportional = segment.pitch == 0,
                 .typewriter = segment.typewriter,
                 .tabbed = segment.tabbed,
                 .underlined = segment.underlined,
                 .fixed_parts = shows_fixed_pitch(segment) ? 1U : 0U,
                 .parts_worded = has_word(words),
                 .beyond_gap = previous && previous->group == segment.group,
                 .last_word_space = segment.last_word_space,
                 .widest_word_space = segment.widest_word_space});
        }
        previous = &segment;
        after_name = margin.names[index];
    }
    // A single word apart before the text of a line whose next line starts under that text is
    // the mark or the label of an item that hangs, whatever the word: its lines are those of a
    // paragraph, not the cells of a table.
    for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
        PrintedLine& line = lines[index];
        const PrintedLine& next = lines[index + 1];
        const double step = next.baseline - line.baseline;
        if (line.cells && line.label_apart && line.proportional &&
            std::abs(next.box.x0 - line.label_end) <= kStartTolerance * line.size && step > 0 &&
            step <= kMaxLineStep * line.size) {
            line.cells = false;
        }
    }
    // A term of several words, as a formula or an option in a typewriter face, before text
    // whose next line hangs under that text, is the term of a description: its lines are those
    // of a paragraph, not the cells of a table.
    for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
        PrintedLine& line = lines[index];
        const PrintedLine& next = lines[index + 1];
        const double step = next.baseline - line.baseline;
        const double hang = line.second_start - line.box.x0;
        // The step is the text's: a term in smaller type sets no size of the line.
        const double size = std::max(line.size, line.last_size);
        if (line.cells && !line.label_apart && line.parts == 2 && line.rest_proportional &&
            next.proportional && !next.cells && step > 0 && step <= kMaxLineStep * size &&
            hang <= kMaxLabelShare * (line.box.x1 - line.box.x0) &&
            std::abs(next.box.x0 - line.second_start) <= kStartTolerance * line.size) {
            line.cells = false;
            line.proportional = true;
            line.label_apart = true;
            line.label_end = line.second_start;
            line.word_starts[0] = line.second_start;
            std::copy_n(line.second_word_starts.begin(), kHangingWords - 1,
                        line.word_starts.begin() + 1);
        }
    }
    // Whether the words of each line run as text's do, told once for each line that the passes
    // below ask it of, as a line and each of its neighbours: they leave the lines' texts as they
    // are.
    std::vector<std::optional<bool>> running(lines.size());
    const auto runs = [&](std::size_t index) {
        std::optional<bool>& known = running[index];
        if (!known) known = words_of(lines[index].text).running;
        return *known;
    };
    // A justified line whose one space is stretched as wide as the gap between cells holds one
    // text, not two cells: it is running text, a word on either side of the gap, and a line of
    // one part beside it in step starts and ends with it.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        PrintedLine& line = lines[index];
        if (!line.cells || line.parts != 2 || !line.parts_worded || !line.proportional ||
            !runs(index)) {
            continue;
        }
        for (const std::size_t other : {index - 1, index + 1}) {
            // Before the first, `other` wraps round to beyond the last.
            if (other >= lines.size()) continue;
            const PrintedLine& beside = lines[other];
            const double step = std::abs(beside.baseline - line.baseline);
            if (beside.cells || !beside.proportional || !runs(other) || step == 0 ||
                step > kMaxLineStep * line.size) {
                continue;
            }
            if (std::abs(beside.box.x0 - line.box.x0) <= kStartTolerance * line.size &&
                std::abs(beside.box.x1 - line.box.x1) <= kJustifiedEdge * line.size) {
                line.cells = false;
                break;
            }
        }
    }
    // A list of references is set as loosely as its words need: a line of few words before a
    // long one is spread out to the edge with spaces as wide as the gap between the cells of a
    // table. Such a line of running text holds one text where it ends at the edge at which
    // lines of running text around it end together, and it hangs under the line of running text
    // before it in step, or the next one hangs under it, as the lines of an entry do under its
    // first. The last cell of the rows of a table may end at that edge too, but the rows of a
    // table start together.
    std::vector<double> running_ends;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const PrintedLine& line = lines[index];
        if (!line.cells && line.proportional && runs(index)) running_ends.push_back(line.box.x1);
    }
    std::ranges::sort(running_ends);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        PrintedLine& line = lines[index];
        if (!line.cells || line.fixed_parts > 0 || !runs(index)) continue;
        const double tolerance = kJustifiedEdge * line.size;
        const auto from = std::ranges::partition_point(
            running_ends, [&](double end) { return end < line.box.x1 - tolerance; });
        const auto to = std::ranges::partition_point(
            running_ends, [&](double end) { return end <= line.box.x1 + tolerance; });
        if (to - from < static_cast<std::ptrdiff_t>(kMinColumnLines)) continue;
        const auto in_entry = [&](const PrintedLine& upper, const PrintedLine& lower) {
            const PrintedLine& beside = &upper == &line ? lower : upper;
            const double step = lower.baseline - upper.baseline;
            const bool alike = std::abs(beside.start_size - line.start_size) <=
                               kSizeToleranceInParagraph * line.start_size;
            return !beside.cells && beside.proportional &&
                   runs(static_cast<std::size_t>(&beside - lines.data())) && alike && step > 0 &&
                   step <= kMaxLineStep * line.size && hangs_under(upper, lower);
        };
        if ((index > 0 && in_entry(lines[index - 1], line)) ||
            (index + 1 < lines.size() && in_entry(line, lines[index + 1]))) {
            line.cells = false;
            line.proportional = true;
        }
    }
    // Where the pages of entries of contents or an index stand, at the end of their leaders: an
    // entry whose words reach out to where several leaders end ends in its page without a
    // leader, set close to its words or apart from them, and its page is no cell of a table.
    std::vector<double> leader_ends;
    for (PrintedLine& line : lines) {
        line.to_page = ends_in_leader(line.text);
        line.page_apart = line.page_apart && line.to_page;
        if (line.to_page) leader_ends.push_back(line.box.x1);
    }
    std::ranges::sort(leader_ends);
    for (PrintedLine& line : lines) {
        const std::string_view last = std::string_view(line.text).substr(line.text.rfind(' ') + 1);
        if (line.to_page || line.cells_before_last || last.size() == line.text.size() ||
            !is_page_reference(last) || !ends_with_leaders(line, leader_ends)) {
            continue;
        }
        line.to_page = true;
        line.page_apart = line.cells;
        line.cells = false;
    }
    join_pages_beyond_entries(lines, leader_ends);
    for (PrintedLine& line : lines) {
        // The line ends in its last segment's last glyph and stands on the baseline of its
        // widest: a mark, a label or a note in a smaller face before its text does not set the
        // size and the place that the steps to the lines around it are measured in, though it
        // is measured in its own size as a label above.
        if (line.parts > 1) {
            line.end_size = line.last_size;
            line.size = std::max(line.start_size, line.end_size);
            line.baseline = line.body_baseline;
        }
        line.plain = line.proportional && !line.cells;
        const LineWords words = words_of(line.text);
        line.wordy = line.plain && words.wordy;
        line.running = line.plain && (words.running || line.stretched);
        line.typed = !line.proportional && line.parts == 1 && reads_as_typed_prose(line.text);
        line.typed_prose = line.typed && holds_words_of_letters(line.text);
        // The width of the first word is told from its share of the line's characters.
        const double width = line.box.x1 - line.box.x0;
        line.first_word = words.units > 0 ? width * words.first_word_units / words.units : 0;
        // A Chinese or Japanese character that opens the line is its first word, and takes the
        // room its glyph is set in: Latin words, spaces and a raised mark in the line would tell
        // it narrower than its neighbours.
        const char32_t lead = decode_at(line.text, 0).code_point;
        if (lead == line.lead && is_wide(lead) && line.lead_end > line.box.x0)
            line.first_word = line.lead_end - line.box.x0;
        line.last_word = words.units > 0 ? width * words.last_word_units / words.units : 0;
        const std::size_t space = line.text.rfind(' ');
        line.page_spaced =
            space != std::string::npos &&
            is_page_reference(std::string_view(line.text).substr(space + 1)) &&
            line.last_word_space >= kNarrowGutterWidth * line.end_size &&
            line.last_word_space >= line.widest_word_space + kWordGap * line.end_size;
    }
    return lines;
}

/// Whether a word is a web address, as "https://…" or "www.…".
bool is_web_address(std::string_view word) {
    return word.find("://") != std::string_view::npos || word.starts_with("www.");
}

std::string_view last_word_of(std::string_view text) {
    return text.substr(text.find_last_of(' ') + 1);
}

/// Whether a text ends in a name cut after one of its underscores where no space let the line
/// break, as "\l__hyp_-" before "dest_tl" on the next line, marked with a hyphen that is not
/// part of the name: no word of prose ends in an underscore.
bool ends_in_name_cut_at_underscore(std::string_view text, std::string_view next) {
    if (!text.ends_with("_-") || next.empty()) return false;
    const std::string_view word = text.substr(text.find_last_of(" \n") + 1);
    const char32_t first = decode_at(next, 0).code_point;
    return word.size() > 2 && (is_alphanumeric(first) || first == '_' || first == '@');
}

/// Whether a text ends in a web address broken after a slash, as "https://" or
/// "www.example.gov/online/" before the rest of it on the next line.
bool ends_in_broken_address(std::string_view text) {
    const std::string_view word = last_word_of(text);
    return word.ends_with('/') && is_web_address(word);
}

/// Whether a text ends in a web address broken after a dot of its name, as "https://www." before
/// "gnu.org/" on `next`, the line after it. An address that ends a sentence ends in a dot too,
/// but what follows it is no rest of an address in small letters.
bool ends_in_address_broken_at_dot(std::string_view text, std::string_view next) {
    const std::string_view word = last_word_of(text);
    const std::string_view rest = next.substr(0, next.find(' '));
    return word.ends_with('.') && is_web_address(word) && !rest.empty() &&
           is_ascii_lower(static_cast<unsigned char>(rest.front())) &&
           rest.find_first_of("./") != std::string_view::npos;
}

/// Whether a text ends in an address broken after the colon of its scheme, as "https:" before
/// "//example.org/" on `next`, the line after it: a word of letters alone before the colon, and
/// the rest starting with two slashes and the name of a host, which holds a dot before its path
/// or its port. A comment of code or a path also starts with two slashes after a colon that ends
/// a sentence or a label, as "says:" before "//note", and keeps its space.
bool ends_in_address_broken_after_scheme(std::string_view text, std::string_view next) {
    const std::string_view word = last_word_of(text);
    if (!word.ends_with(':') || !next.starts_with("//")) return false;
    const std::string_view scheme = word.substr(0, word.size() - 1);
    const auto letter = [](char c) { return is_ascii_lower(static_cast<unsigned char>(c)); };
    const std::string_view rest = next.substr(2);
    const std::string_view host = rest.substr(0, rest.find_first_of("/:?#) \t"));
    const std::size_t dot = host.find('.');
    return !scheme.empty() && std::ranges::all_of(scheme, letter) && !host.empty() &&
           is_alphanumeric(decode_at(host, 0).code_point) && dot != std::string_view::npos &&
           dot + 1 < host.size();
}

/// Whether a line holds only a number, a section or a web address that ends a sentence, as
/// "18." after "on page" or "642(b)." after "section": it ends the sentence of the line before,
/// whatever its letters, and wherever the line before put it.
bool is_lone_reference(std::string_view text) {
    if (text.find(' ') != std::string_view::npos || !text.ends_with('.') || starts_item(text)) {
        return false;
    }
    const bool figures = std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; });
    return figures || is_web_address(text);
}

/// Whether the text of `line` plainly goes on in `next`, whatever the lines around them: a word
/// broken at a hyphen, an item whose text goes on, a sentence that goes on with a small letter or
/// ends in a number or an address alone on the next line, or a web address broken after a slash.
bool goes_on(const PrintedLine& line, const PrintedLine& next) {
    const char32_t first = decode_at(next.text, 0).code_point;
    const bool sentence_ends = ends_sentence(line.text);
    return (line.text.ends_with('-') && is_alphabetic(first)) || starts_item(line.text) ||
           (is_lowercase(first) && !sentence_ends) ||
           (!sentence_ends && is_lone_reference(next.text)) ||
           (ends_in_broken_address(line.text) && is_alphanumeric(first));
}

/// Whether a text is one word of figures and marks, without a letter, as a date or a number.
bool is_figures_alone(std::string_view text) {
    if (text.empty() || text.find(' ') != std::string_view::npos) return false;
    bool figures = false;
    for (const char32_t c : CodePoints(text)) {
        if (is_alphabetic(c)) return false;
        figures = figures || (c >= '0' && c <= '9');
    }
    return figures;
}

/// Whether a text ends in a word of small letters, as a sentence does that goes on past the end
/// of its line, unlike the row of a table or a heading.
bool ends_in_small_word(std::string_view text) {
    const std::string_view word = last_word_of(text);
    if (word.empty()) return false;
    for (const char32_t c : CodePoints(word)) {
        if (!is_lowercase(c) || !is_alphabetic(c)) return false;
    }
    return true;
}

/// The script that nearly all the letters of a text are written in, 0 where they are of several:
/// a word or two of another script within a sentence leave its script as it is.
int script_of_letters(std::string_view text) {
    // Common and Inherited, which come before every script.
    constexpr int kInheritedScript = 1;
    std::map<int, std::size_t> letters;
    std::size_t all = 0;
    for (const char32_t c : CodePoints(text)) {
        const int script = script_of(c);
        if (!is_alphabetic(c) || script <= kInheritedScript) continue;
        ++letters[script];
        ++all;
    }
    for (const auto& [script, count] : letters) {
        if (count >= kOneScriptShare * static_cast<double>(all)) return script;
    }
    return 0;
}

/// A text without the raised mark of a note at its end, as "^{*6}" after the full stop that
/// ends a sentence.
std::string_view without_note_mark(std::string_view text) {
    static const std::string kRaised = document::as_notation("^{");
    static const std::string kEnd = document::as_notation("}");
    const std::size_t raised = text.rfind(kRaised);
    if (!text.ends_with(kEnd) || raised == std::string_view::npos ||
        text.find(kEnd, raised) + kEnd.size() != text.size()) {
        return text;
    }
    return text.substr(0, raised);
}

/// Whether a text opens a note with its raised mark, as "^{3}" before the note's words.
bool opens_note(std::string_view text) {
    static const std::string kNoteMark = document::as_notation("^{");
    return text.starts_with(kNoteMark);
}

/// Whether a text opens a note with its raised mark and the words of the note after it, unlike
/// a fraction that starts with a raised figure, as "^{1}/3".
bool opens_note_with_words(std::string_view text) {
    static const std::string kMarkEnd = document::as_notation("}");
    const std::size_t end = text.find(kMarkEnd);
    if (!opens_note(text) || end == std::string_view::npos) return false;
    std::size_t at = end + kMarkEnd.size();
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at < text.size() && is_alphabetic(decode_at(text, at).code_point);
}

/// Whether a text starts with a number of figures, or of several parted by stops, as the
/// number of a section does: "7", "5.2.1", "10.".
bool starts_with_number(std::string_view text) {
    const std::string_view word = text.substr(0, text.find(' '));
    return !word.empty() && is_ascii_digit(static_cast<unsigned char>(word.front())) &&
           word.find_first_not_of(".0123456789") == std::string_view::npos;
}

/// Whether a text ends in a comma or a hyphen, where a sentence that lists numbers of forms,
/// lines or projects goes on, unlike a formula set on its own line.
bool ends_in_clause(std::string_view text) {
    return text.ends_with(',') || text.ends_with('-');
}

/// Whether `line` ends in a word that `next` finishes: a hyphen after a small letter, before one.
bool breaks_word(const PrintedLine& line, const PrintedLine& next) {
    const std::string_view text = line.text;
    return text.size() > 1 && text.ends_with('-') &&
           is_lowercase(decode_before(text, text.size() - 1).code_point) &&
           is_lowercase(decode_at(next.text, 0).code_point);
}

/// Words that may follow a hyphen that ends the first part of a compound whose second part is
/// left to a later word, as "pre- and post-" or "Film- und Fernsehfonds": the hyphen there breaks
/// no word. Before a hyphen of their own, as "black-" before "and-white", they go on with the
/// compound that the hyphen before them is part of. None is the last syllable of a word that a
/// printer may break before it, as "nor" of "mi-nor", "ni" of "Ju-ni" or "en" of "Fami-li-en"
/// are: there the hyphen breaks a word.
constexpr std::string_view kJoiningWords[] = {"and",   "or",  "und", "oder", "bzw",
                                              "sowie", "bis", "et",  "ou"};

/// The word of `kJoiningWords` that a text opens with, a word of its own, empty where it opens
/// with none.
std::string_view joining_word_at_start(std::string_view text) {
    const std::string_view word = letters_from(text, 0);
    return std::ranges::find(kJoiningWords, word) != std::end(kJoiningWords) ? word
                                                                             : std::string_view();
}

/// Whether a text opens with a word of `kJoiningWords` that no hyphen follows, as the line after
/// the first part of a compound whose second part it leaves to a later word does.
bool opens_with_joining_word(std::string_view text) {
    const std::string_view word = joining_word_at_start(text);
    return !word.empty() && !text.substr(word.size()).starts_with('-');
}

/// Whether `line` ends in the first part of a word that `next` finishes: two letters or more
/// and a hyphen right after them, the last in small case, before two small letters of their
/// script, as "syn-" before "tax". A dash set after a space, or a hyphen that ends a compound's
/// first part before a conjunction, breaks no word.
bool ends_in_word_that_next_finishes(std::string_view line, std::string_view next) {
    if (line.size() < 3 || !line.ends_with('-') || next.empty()) return false;
    const Decoded last = decode_before(line, line.size() - 1);
    const std::size_t before_last = line.size() - 1 - last.length;
    const Decoded first = decode_at(next, 0);
    if (before_last == 0 || first.length >= next.size()) return false;
    const char32_t before = decode_before(line, before_last).code_point;
    const char32_t second = decode_at(next, first.length).code_point;
    const int script = script_of(last.code_point);
    const auto of_script = [script](char32_t c) { return script_of(c) == script; };
    return is_alphabetic(before) && of_script(before) && is_lowercase(last.code_point) &&
           is_lowercase(first.code_point) && of_script(first.code_point) && is_lowercase(second) &&
           of_script(second) && !opens_with_joining_word(next);
}

// The names of rules that are also told apart elsewhere.
constexpr std::string_view kNoRunningText = "no running text";
constexpr std::string_view kRoomLeft = "room for the next word";
constexpr std::string_view kSentenceGoesOn = "sentence goes on";
constexpr std::string_view kKeptAtEnd = "short line after a sentence";
constexpr std::string_view kIntoNextStretch = "into the next column";
constexpr std::string_view kEndOfStretch = "end of a column";
constexpr std::string_view kFurniture = "running head or footer";
constexpr std::string_view kFootNotes = "notes at the foot";
constexpr std::string_view kPastFloat = "past a figure or a table";
constexpr std::string_view kNoteGoesOn = "note goes on over the turn";
constexpr std::string_view kNoteWordGoesOn = "word of a note goes on";

/// How much narrower than the widest of the spaces of the other lines of its block those of a
/// line that a word runs over are, at most: TeX may shrink them by a third before it lets the
/// word run over, where a ragged line keeps them as its font has them.
constexpr double kShrunkSpace = 0.85;

/// Where the running text of a column starts and ends.
struct ColumnMeasure {
    double left;
    double right;
};

/// The size of the text of a line that its usual step is looked up by: the size it ends in, unless
/// it ends clearly smaller than it starts, as in a word of a typewriter face scaled to the text or
/// a figure set smaller at the end of a formula, and starts in no mark of an item, which may be
/// set larger than its text. Such an end sets the steps after the few lines that end in it, as
/// option lines with marks in the margin a little under them, not the step of its own text.
double text_size(const PrintedLine& line) {
    const bool smaller_end = line.end_size < (1 - kSizeToleranceInParagraph) * line.start_size;
    return smaller_end && !starts_item(line.text) ? line.start_size : line.end_size;
}

/// What the lines around each one show of its paragraph.
class Paragraphs {
public:
    explicit Paragraphs(std::vector<PrintedLine> printed)
        : lines_(std::move(printed)), usual_steps_(lines_.size(), kMaxRunningLineStep) {
        const std::vector<PrintedLine>& lines = lines_;
        // Of each size of text, from the steps between lines of it.
        std::map<double, std::vector<double>> steps;
        // A step wider than set text takes is most often the space between two paragraphs or
        // around a display, but a thesis or a draft for review is set with one and a half or two
        // lines' space throughout: several such steps alike in a row, after lines of running
        // text that leave no room at the edge of those lines for the next line's first word, as
        // the lines of a paragraph do and short notes or items one under another do not, show
        // its step.
        std::map<double, std::vector<double>> spaced;
        std::vector<std::size_t> run;
        const auto end_run = [&] {
            double edge = 0;
            for (const std::size_t index : run)
                edge = std::max({edge, lines[index].box.x1, lines[index + 1].box.x1});
            const auto full = std::ranges::count_if(run, [&](std::size_t index) {
                return edge - lines[index].box.x1 < lines[index + 1].first_word &&
                       !starts_item(lines[index].text);
            });
            if (full >= static_cast<std::ptrdiff_t>(kMinColumnLines)) {
                for (const std::size_t index : run)
                    spaced[lines[run.front()].end_size].push_back(step_after(index));
            }
            run.clear();
        };
        for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
            const PrintedLine& upper = lines[index];
            const PrintedLine& lower = lines[index + 1];
            const double step = step_after(index);
            // Two pieces of one line on one baseline, parted at a gap, a rule or a name beside
            // the text, are no step between lines.
            if (upper.running && lower.plain && same_size(upper, lower) &&
                step > kBaselineTolerance && step <= kMaxLineStep) {
                steps[upper.end_size].push_back(step);
            }
            const bool wide = upper.running && lower.plain && same_size(upper, lower) &&
                              step > kMaxLineStep && step <= kMaxSpacedLineStep;
            if (!run.empty() && (!wide || upper.end_size != lines[run.front()].end_size ||
                                 std::abs(step - step_after(run.front())) > kParagraphSpace)) {
                end_run();
            }
            if (wide) run.push_back(index);
        }
        end_run();
        std::map<double, double> usual;
        for (auto& [size, of_size] : spaced) {
            const auto close = steps.find(size);
            if (close == steps.end() || of_size.size() > close->second.size())
                usual[size] = median(std::move(of_size));
        }
        // The text's own size is the one whose lines show the most steps.
        double body = 0;
        std::size_t body_steps = 0;
        for (const auto& [size, of_size] : steps) {
            if (of_size.size() >= body_steps) {
                body = size;
                body_steps = of_size.size();
            }
        }
        std::map<double, std::size_t> steps_of_size;
        for (auto& [size, of_size] : steps) {
            steps_of_size[size] = of_size.size();
            usual.try_emplace(size, std::max(kMinRunningLineStep, median(std::move(of_size))));
        }
        // Notes in a smaller size are set to the step of the text, scaled to their size, as
        // the lines of a note at the foot of a page are, though the strut that sets each note
        // under the one before may bring a note of a line closer: where they show too few steps
        // to tell which is their own, the text's tells their running lines, as long as it is
        // the step of set text.
        const auto text_step = usual.find(body);
        const bool text_step_known = body_steps >= kMinColumnLines && text_step != usual.end() &&
                                     text_step->second <= kMaxRunningLineStep;
        text_steps_.assign(lines.size(), 0);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            // Where no line ends in the size of its text, the lines that end as it does tell.
            double size = text_size(lines[index]);
            auto found = usual.find(size);
            if (found == usual.end()) {
                size = lines[index].end_size;
                found = usual.find(size);
            }
            if (found == usual.end()) continue;
            usual_steps_[index] = found->second;
            if (text_step_known && size < body && steps_of_size[size] < kMinColumnRunLines)
                text_steps_[index] = text_step->second;
        }
        // The column of the running text, where its lines are enough to show it.
        std::size_t running = 0;
        for (const PrintedLine& line : lines) {
            if (!line.running) continue;
            column_left_ = running == 0 ? line.box.x0 : std::min(column_left_, line.box.x0);
            column_right_ = std::max(column_right_, line.box.x1);
            ++running;
        }
        if (running < kMinColumnLines) column_left_ = column_right_ = 0;
        running_measure_ = find_running_measure(lines);
        // The questions below ask these of the same lines again and again.
        for (const PrintedLine& line : lines)
            leaders_.push_back(line.to_page);
        own_measures_ = find_own_measures();
        for (std::size_t index = 0; index < lines.size(); ++index)
            blocks_.push_back(find_block(index));
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const PrintedLine* next = index + 1 < lines.size() ? &lines[index + 1] : nullptr;
            bool full = is_full(index, next);
            // A series of names that parts several items by commas on its lines, this one
            // ending after an item and the next going on with one, ties the words of each name:
            // the line is full where the next line's first name would not have fitted, though
            // its first word would.
            if (!full && next && lines[index].text.ends_with(',') &&
                parts_items(lines[index].text) && next->text.find(", ") != std::string::npos) {
                PrintedLine name = *next;
                name.first_word = first_item_width(*next);
                full = is_full(index, &name);
            }
            full_.push_back(full);
        }
        find_typed_measures();
        measure_ = shared_edge(lines);
        find_own_steps();
        usual_measure_ = shared_edge(lines, /*past_overruns=*/true);
        find_hanging_entries();
        find_listing_characters();
        find_wrapped_entries();
    }

    /// Marks the lines that `in_row` gives as the cells of rows, which end where the cells
    /// beside them do.
    void find_rows(std::vector<bool> in_row) { in_row_ = std::move(in_row); }

    /// Whether the line at `index` and the next one each stand between cells of rows, as the
    /// line before them or after them does: a heading or a line of a formula beside a column of
    /// running text stands beside a line or two of it.
    [[nodiscard]] bool rows_beside(std::size_t index) const {
        const auto row = [&](std::size_t at) { return at < in_row_.size() && in_row_[at]; };
        return row(index) && row(index + 1) && ((index > 0 && row(index - 1)) || row(index + 2));
    }

    /// Keeps apart the lines of prose in a typewriter face that stand beside text on their
    /// left, of the segments `before` and `after` of other stretches: the comments of a listing
    /// after a column of their marks, or the source of an example beside what it typesets.
    void keep_apart_beside(std::span<const Box> before, std::span<const Box> after) {
        bool beside_any = false;
        for (PrintedLine& line : lines_) {
            const auto left_of = [&](const Box& other) {
                return other.x1 <= line.box.x0 && other.y0 < line.box.y1 && other.y1 > line.box.y0;
            };
            const bool beside = line.typed_prose && (std::ranges::any_of(before, left_of) ||
                                                     std::ranges::any_of(after, left_of));
            line.typed_prose = line.typed_prose && !beside;
            beside_any = beside_any || beside;
        }
        if (beside_any) find_typed_measures();
    }

    /// Whether the line at `index` runs on into the next one, and the rule that decided it.
    [[nodiscard]] BreakDecision decide(std::size_t index) const {
        const Break facts = break_after(index);
        for (const BreakRule& rule : break_rules()) {
            if (const std::optional<bool> joined = rule.decide(*this, facts))
                return {*joined, rule.name};
        }
        return {false, kKeptAtEnd};
    }

    [[nodiscard]] bool runs_on(std::size_t index) const { return decide(index).joined; }

    /// As `decide`, for the notes of a margin read apart from their text: a note's word broken
    /// at a hyphen after a letter goes on on the note's next line, from a letter of either case
    /// as a command's name does, right under it in its size and flush with it on one side, as
    /// a note set flush right or left is.
    [[nodiscard]] BreakDecision decide_note(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        const std::string_view text = line.text;
        const bool cut = text.size() > 1 && text.ends_with('-') &&
                         is_alphabetic(decode_before(text, text.size() - 1).code_point) &&
                         is_alphabetic(decode_at(next.text, 0).code_point);
        const double tolerance = kStartTolerance * line.size;
        const double step = step_after(index);
        if (cut && same_size(line, next) && step > 0 && step <= kMaxLineStep &&
            (std::abs(line.box.x0 - next.box.x0) <= tolerance ||
             std::abs(line.box.x1 - next.box.x1) <= tolerance)) {
            return {true, kNoteWordGoesOn};
        }
        return decide(index);
    }

    /// What the rules ask of the break after a line: the line, the next one, and what the two
    /// show together.
    struct Break {
        std::size_t index;
        const PrintedLine& line;
        const PrintedLine& next;
        /// How much further in the next line starts, in page units.
        double indent;
        bool next_lowercase;
        /// Whether the line ends a sentence with a full stop, a question or an exclamation mark.
        bool sentence_ends;
        /// Whether it ends one with a colon or a semicolon too.
        bool clause_ends;
        bool goes_on;
        /// Whether the next line holds a number or an address alone that ends the sentence, and
        /// lies within the width of this one, as under the middle of a centred line.
        bool reference_under_line;
    };

    [[nodiscard]] Break break_after(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        // A line that ends in an initial in an open parenthesis ends in the initial of a name
        // that the next line gives, as "(Thanks to J." before "Wright)": a sentence that ends
        // in a capital closes its parenthesis first. A short line keeps its break all the same,
        // as one with room left for the next word does.
        const bool before_name = ends_in_open_initial(line.text);
        return {.index = index,
                .line = line,
                .next = next,
                .indent = next.box.x0 - line.box.x0,
                .next_lowercase = is_lowercase(decode_at(next.text, 0).code_point),
                .sentence_ends = !before_name && ends_sentence(line.text, /*clauses=*/false),
                .clause_ends = !before_name && ends_sentence(line.text),
                .goes_on = goes_on(line, next),
                .reference_under_line = is_lone_reference(next.text) &&
                                        next.box.x0 >= line.box.x0 && next.box.x1 <= line.box.x1};
    }

    /// One question asked of a break, in the order of `break_rules`: whether the line runs on
    /// (true), stays apart (false), or whether the rules after it decide.
    struct BreakRule {
        std::string_view name;
        std::optional<bool> (*decide)(const Paragraphs&, const Break&);
    };
    static std::span<const BreakRule> break_rules();

    /// Whether prose in a typewriter face goes on from the line of `b` into the next: both read
    /// as prose and start together, at a step of running lines, which may be wider than that of
    /// the text around them, as the speeches of a screenplay are, the sentence goes on with a
    /// small letter, and the line ends near the measure of that prose, as lines wrapped by hand
    /// do, or where the next line's first word would not have fitted within it.
    [[nodiscard]] bool typed_prose_goes_on(const Break& b) const {
        const PrintedLine& line = b.line;
        const double measure = typed_measures_[b.index];
        // The next line is prose too, or the short last line of a sentence.
        const bool next_prose =
            b.next.typed_prose || (b.next.typed && ends_sentence(b.next.text, /*clauses=*/false));
        if (!line.typed_prose || !next_prose || measure == 0 || typed_listing_[b.index] ||
            b.sentence_ends || line.text.ends_with(':') || !same_size(line, b.next) ||
            starts_item_at(b.index + 1) ||
            step_after(b.index) > kMaxRunningLineStep + kParagraphSpace) {
            return false;
        }
        // The next line goes on with a small letter, within a quotation or a parenthesis too.
        constexpr std::u32string_view kOpeningMarks = U"(\"'\u2018\u201C";
        char32_t first = 0;
        for (const char32_t c : CodePoints(b.next.text)) {
            first = c;
            if (kOpeningMarks.find(c) == std::u32string_view::npos) break;
        }
        if (!is_lowercase(first)) return false;
        // It starts where the line does, or under the text of the item that the line starts.
        const double tolerance = kStartTolerance * line.size;
        const bool under_item =
            starts_item(line.text) && std::abs(b.next.box.x0 - line.label_end) <= tolerance;
        if (std::abs(b.indent) > tolerance && !under_item) return false;
        // Statements one under another each end in a semicolon, and the rows of a listing
        // may each open with one mark, as "i" before a name installed.
        const auto statement = [](const PrintedLine& at) { return at.text.ends_with(';'); };
        if (statement(line) &&
            (statement(b.next) || (b.index > 0 && statement(lines_[b.index - 1]))))
            return false;
        const std::string_view mark =
            std::string_view(line.text).substr(0, line.text.find(' ') + 1);
        if (count_code_points(mark) == 2 && b.next.text.starts_with(mark)) return false;
        // The rows of a table set in the face start their words one under another, as no
        // three lines of prose do.
        const auto starts_alike = [&](std::size_t upper) {
            if (upper + 1 >= lines_.size()) return false;
            const auto& above = lines_[upper].word_starts;
            const auto& below = lines_[upper + 1].word_starts;
            return std::abs(above[0] - below[0]) <= kWordGap * line.size &&
                   std::abs(above[1] - below[1]) <= kWordGap * line.size;
        };
        if (starts_alike(b.index) &&
            ((b.index > 0 && starts_alike(b.index - 1)) || starts_alike(b.index + 1))) {
            return false;
        }
        const double near = measure - kTypedMeasureShare * (measure - line.box.x0);
        return line.box.x1 >= near || is_full(b.index, &b.next, measure);
    }

    /// Whether the line at `index` runs on into `next`, the first line of text that is read
    /// after the lines from it on, as a sentence runs on from the foot of one column or page to
    /// the head of the next: where the line is full, ends no sentence, and the next goes on with
    /// a small letter and starts no item, in a column not much wider than these lines, so that
    /// the last line of a column does not run on into a heading or a caption across the page. A
    /// line alone in its paragraph, as one set apart at the foot of a column, is held to the
    /// width of the column's other lines of its size; where its stretch holds no other, as the
    /// last line of a paragraph that a figure or the page's end parts from the rest, to one of
    /// the `columns` that the document's running text sets, where the line starts. `next` is the
    /// line at `next_index` of `following`, and one that opens a display there is not the
    /// sentence's next line. After a word, the sentence may also go on with a capital, as with a
    /// name, where the line fills its measure as the line above it does and nothing shows a new
    /// paragraph: the next line starts flush with the line under it, in step with it, and fills
    /// its measure too, where one of the `columns` starts, and heads its column (`heads_column`)
    /// no lower than `column_top`, the baseline of the first line of text of the column that the
    /// line ends; a paragraph may also be set apart by blank paper above it. Where the line ends
    /// its page and only the pages' furniture stands between it and `next` (`over_turn`), short
    /// lines above it in its block that each end a sentence, as one-line speeches or items do,
    /// show no ragged block.
    [[nodiscard]] bool runs_on_into(std::size_t index, const Paragraphs& following,
                                    std::size_t next_index, std::span<const ColumnMeasure> columns,
                                    double column_top, bool heads_column,
                                    bool over_turn = false) const {
        const PrintedLine& next = following.lines_[next_index];
        // An entry of an index or of contents ends at its page, at the foot of a column too.
        if (following.opens_display(next_index) || is_index_entry(index) || leaders_[index])
            return false;
        const PrintedLine& line = lines_[index];
        const Stretch block = block_around(index);
        const bool alone = block.end - block.begin < 2;
        const Stretch measured = alone ? Stretch{0, lines_.size()} : block;
        double left = line.box.x0;
        double edge = line.box.x1;
        std::size_t measures = 0;
        // A line alone that reaches the edge at which the stretch's running lines end together
        // starts its column where they start, whatever a note in the margin beside it or a name
        // set out before a line of the column shows: the note ends before the column starts, the
        // line with the name where the column ends. A title centred in the column falls short of
        // the edge.
        const double tolerance = kStartTolerance * line.size;
        const bool reaches_measure =
            alone && running_measure_ && line.box.x1 >= running_measure_->right - tolerance;
        const auto set_out = [&](const PrintedLine& other) {
            return reaches_measure && other.box.x0 < running_measure_->left - tolerance &&
                   (other.box.x1 <= running_measure_->left + tolerance ||
                    std::abs(other.box.x1 - running_measure_->right) <= tolerance);
        };
        // One line of them that a long word runs past that edge does not move it, where the line
        // ends there itself.
        const bool ends_at_measure =
            reaches_measure && line.box.x1 <= running_measure_->right + tolerance;
        double overrun = line.box.x1;
        std::size_t overrunning = 0;
        for (std::size_t other = measured.begin; other < measured.end; ++other) {
            const PrintedLine& of_column = lines_[other];
            if (number_beside(other)) continue;
            if (alone && (!of_column.running || !same_size(of_column, line))) continue;
            if (!set_out(of_column)) left = std::min(left, of_column.box.x0);
            if (ends_at_measure && of_column.box.x1 > running_measure_->right + tolerance) {
                overrun = std::max(overrun, of_column.box.x1);
                ++overrunning;
            } else {
                edge = std::max(edge, of_column.box.x1);
            }
            ++measures;
        }
        if (overrunning > 1) edge = std::max(edge, overrun);
        // The next line starts a column as wide as the line's: the same one, or on a facing page,
        // whose text a two-sided book sets further in on the other side, the column there.
        const auto next_starts_as_wide = [&](const ColumnMeasure& measure) {
            return std::ranges::any_of(columns, [&](const ColumnMeasure& other) {
                return std::abs(next.box.x0 - other.left) <= kStartTolerance * line.size &&
                       std::abs((other.right - other.left) - (measure.right - measure.left)) <=
                           kStartTolerance * line.size;
            });
        };
        if (alone && measures < 2) {
            const auto column = std::ranges::find_if(columns, [&](const ColumnMeasure& measure) {
                // A name set out in the margin before the line, whose text starts in the column
                // as a paragraph's first line does.
                const double text_start = line.word_starts[0] - measure.left;
                const bool named_out = line.box.x0 < measure.left - kMaxIndent * line.size &&
                                       text_start >= -kStartTolerance * line.size &&
                                       text_start <= kMaxIndent * line.size;
                return (std::abs(line.box.x0 - measure.left) <= kMaxIndent * line.size ||
                        named_out) &&
                       next_starts_as_wide(measure) &&
                       line.box.x1 <= measure.right + kFitTolerance * line.size &&
                       is_full(index, &next, measure.right);
            });
            if (column != columns.end()) {
                left = column->left;
                edge = column->right;
                measures = 2;
            }
        }
        // Ragged lines fall short of their column by as much as a long word.
        const bool within_width = next.box.x1 - next.box.x0 <=
                                  kNextColumnWidth * (edge - left) + kFitTolerance * line.size;
        // The first line of a paragraph may be indented.
        const bool starts_column = line.box.x0 <= left + kMaxIndent * line.size;
        const char32_t first = decode_at(next.text, 0).code_point;
        // A name set out in the margin before a line alone, as a command before its description
        // in a typewriter face of its own, parts it into two cells where no line under it shows
        // the text hanging after the name; where that text starts with the stretch's running
        // lines, it is running text itself.
        const bool named_text =
            reaches_measure && line.cells && line.parts == 2 && line.label_apart &&
            line.rest_proportional && line.box.x0 < running_measure_->left - tolerance &&
            std::abs(line.second_start - running_measure_->left) <= tolerance &&
            words_of(std::string_view(line.text).substr(line.text.find(' ') + 1)).running;
        // An entry of a list of references goes on as a sentence does, though its figures make
        // it no running text, and after a comma it goes on with the name of a journal too, where
        // the next line is full and the paragraph goes on in step under it, unlike a heading.
        const bool running = line.running || named_text ||
                             (line.wordy && line.plain && ends_in_small_word(line.text));
        // The next line fills its measure and the paragraph goes on in step under it.
        const bool next_goes_on = next_index + 1 < following.lines_.size() &&
                                  following.in_step(next_index) && following.is_full(next_index);
        const bool after_comma = line.text.ends_with(',') && next_goes_on;
        // The next line starts where one of the document's columns of text starts, or flush with
        // the line under it, rather than indented as the first line of a paragraph.
        const bool next_starts_column =
            std::ranges::any_of(columns, [&](const ColumnMeasure& measure) {
                return std::abs(next.box.x0 - measure.left) <= kStartTolerance * line.size;
            });
        const bool next_flush_with_following =
            next_goes_on && std::abs(next.box.x0 - following.lines_[next_index + 1].box.x0) <=
                                kStartTolerance * line.size;
        const bool after_word =
            !alone && index > block.begin && is_full(index - 1) && in_step(index - 1) &&
            !starts_item(line.text) &&
            is_alphabetic(decode_before(line.text, line.text.size()).code_point);
        const bool capital_goes_on =
            after_word && is_uppercase(first) && !starts_with_label(next.text) && next.running &&
            next_flush_with_following && same_size(next, following.lines_[next_index + 1]) &&
            heads_column && next.baseline <= column_top + kParagraphSpace * line.size &&
            next_starts_column;
        // Chinese and Japanese break a line anywhere, and a paragraph's last line ends in a
        // stop: a line of prose in them that ends none goes on in the next, where that starts
        // flush with the lines under it, or where the lines of the document's text start, rather
        // than indented as the first line of a paragraph, and is set in the very size of the
        // line, unlike notes at the foot or the title of the next slide of a talk. Over a page
        // turn it also goes on where the next page's text starts under the line's own: where the
        // line starts, as a line hanging in an item does, or under its text after a mark of no
        // letters, as after the bullet or the number of the item's first line.
        const std::string_view first_word =
            std::string_view(line.text).substr(0, line.text.find(' '));
        const bool after_mark = line.label_end > line.box.x0 &&
                                std::ranges::none_of(CodePoints(first_word),
                                                     [](char32_t c) { return is_alphabetic(c); });
        const auto under = [&](double start) {
            return std::abs(next.box.x0 - start) <= kStartTolerance * line.size;
        };
        const bool next_under_line =
            over_turn && (under(line.box.x0) || (after_mark && under(line.label_end)));
        const bool wide_goes_on =
            is_wide(decode_before(line.text, line.text.size()).code_point) && is_wide(first) &&
            line.box.x1 - line.box.x0 >= kMinWideRunningLineWidth * line.size &&
            same_size(line, next, kSizeToleranceOverTurn) &&
            (next_starts_column || next_flush_with_following || next_under_line);
        // The original and its translation on facing pages or beside each other, each in its
        // own script, go on each in its own text; an entry of contents ends at its page.
        const int script = script_of_letters(line.text);
        const int next_script = script_of_letters(next.text);
        const bool same_text = script == 0 || next_script == 0 || script == next_script;
        // A line alone that stands on the baseline of the line read before it, where the row
        // above holds two such lines that start where these do, is a cell of a table, as a
        // description beside its name: the row ends there, whatever the next column holds. A
        // note in the margin beside the line has no such row above it. One beside the last
        // lines of a paragraph has, but those lines fill the running text's measure and follow
        // one another in step, where the rows of a table that fill it stand farther apart.
        const auto beside_line_before = [&](std::size_t at) {
            return std::abs(lines_[at - 1].baseline - lines_[at].baseline) <= kSameBaseline;
        };
        const auto start_together = [&](std::size_t upper, std::size_t lower) {
            return std::abs(lines_[upper].box.x0 - lines_[lower].box.x0) <= tolerance;
        };
        const bool cell_of_row =
            alone && index >= 3 && beside_line_before(index) && beside_line_before(index - 2) &&
            start_together(index - 2, index) && start_together(index - 3, index - 1) &&
            (!reaches_measure || line.baseline - lines_[index - 2].baseline >
                                     (usual_steps_[index] + kParagraphSpace) * line.size);
        return measures >= 2 && (!alone || starts_column) && !cell_of_row && within_width &&
               running && same_text && !line.page_beyond_gap && next.plain &&
               same_size(line, next) &&
               (is_lowercase(first) || after_comma || capital_goes_on || wide_goes_on) &&
               !starts_item(next.text) && !ends_sentence(line.text) &&
               line.box.x1 - line.box.x0 >=
                   kMinRunningLineWidth * std::min(line.start_size, line.end_size) &&
               is_full(index, &next, edge) &&
               (among_full_lines(index) || (over_turn && short_lines_end(index)));
    }

    /// Whether the lines of the block above the line at `index` that are not full each end a
    /// sentence: entries of a line each, not verse.
    [[nodiscard]] bool short_lines_end(std::size_t index) const {
        const Stretch block = block_around(index);
        return std::ranges::all_of(std::views::iota(block.begin, index), [&](std::size_t other) {
            return is_full(other) || ends_sentence(lines_[other].text);
        });
    }

    /// Whether two lines are set in one size, as lines of one paragraph are, where the glyph
    /// that starts or ends one of them is a bullet, a mark or a word in another face: their
    /// ends, or most of their glyphs, within `tolerance` of each other.
    static bool same_size(const PrintedLine& upper, const PrintedLine& lower,
                          double tolerance = kSizeToleranceInParagraph) {
        const auto close = [tolerance](double a, double b) {
            return std::abs(a - b) <= tolerance * std::max(a, b);
        };
        return close(upper.start_size, lower.start_size) || close(upper.end_size, lower.end_size) ||
               close(upper.end_size, lower.start_size) ||
               (upper.body_size > 0 && close(upper.body_size, lower.body_size));
    }

    [[nodiscard]] const std::vector<PrintedLine>& lines() const { return lines_; }

    /// The step between baselines of the lines of the size of that at `index`, where enough of
    /// them show it, else `kMaxRunningLineStep`.
    [[nodiscard]] double usual_step(std::size_t index) const { return usual_steps_[index]; }

    /// Whether the line after that at `index` follows it as lines of one paragraph do: at the
    /// usual step, or, between lines of running text, at a wider one that adds no blank paper.
    /// The glyph that a line's baseline is measured from may stand off its text, as a lowered
    /// letter of a logo set a hair larger than the letters before it, so the step is also
    /// measured from where most of each line's glyphs stand. And TeX sets lines whose ink would
    /// come closer than its usual gap, as a line with a root sign under one with a subscript,
    /// that gap apart: the step grows, the blank between the ink stays about a point, and a
    /// little more over a root sign, whose box reaches over its ink. The gap is a length, so
    /// in larger type it is a smaller share of the size.
    [[nodiscard]] bool in_step(std::size_t index) const {
        const double step = step_after(index);
        const double usual = usual_steps_[index] + kParagraphSpace;
        if (step <= 0) return false;
        if (step <= usual) return true;
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        // A box drawn around a word or a formula of either line, as a framed name with its
        // shadow, sets the two that gap apart from the box's rules; the line under it may be
        // the short last line of the paragraph.
        const bool framed = line.frame_foot > line.ink_foot || next.frame_top < next.ink_top;
        if (framed && (line.running || next.running) &&
            (next.frame_top - line.frame_foot) / line.size <= kFramedLineSkip) {
            return true;
        }
        // The lines of a note keep the text's step, its last line however short, where the
        // line above fills the column.
        const bool note_goes_on =
            line.running && (next.running || (next.plain && fills_column(index)));
        if (note_goes_on && step <= text_steps_[index] + kParagraphSpace) return true;
        if (!line.running || !next.running) return false;
        if (index < own_steps_.size() && own_steps_[index]) return true;
        const double text_step = (next.text_baseline - line.text_baseline) / line.size;
        const double blank = (next.ink_top - line.ink_foot) / line.size;
        const double skip = std::max(kLineSkip, std::min(kMaxLineSkip, kRootLineSkip / line.size));
        return (text_step > 0 && text_step <= usual) || blank <= skip;
    }

    /// Finds the steps of a passage set to a wider step of its own than the text around it, as
    /// a notice set with more leading: two lines of running text, one under the other, that
    /// fill the measure to the edge at which the stretch's justified lines end and end no
    /// sentence, the second going on with the first's sentence, and the line under them, in
    /// one size, come one step apart, no wider than a line and its blank. Such lines come so
    /// only in a paragraph: space between paragraphs follows the end of a sentence, even where
    /// a paragraph of a line fills the measure, and items or steps set apart by space open
    /// with their labels.
    void find_own_steps() {
        const std::vector<PrintedLine>& lines = lines_;
        own_steps_.assign(lines.size(), false);
        if (measure_ == 0) return;
        const auto justified = [&](const PrintedLine& line) {
            return std::abs(line.box.x1 - measure_) <= kJustifiedEdge * line.size;
        };
        // Chinese and Japanese go on from any character to the next.
        const auto sentence_goes_on = [](const PrintedLine& upper, const PrintedLine& lower) {
            const char32_t first = decode_at(lower.text, 0).code_point;
            return is_lowercase(first) ||
                   (is_wide(decode_before(upper.text, upper.text.size()).code_point) &&
                    is_wide(first));
        };
        const auto alike = [&](std::size_t upper) {
            if (upper + 2 >= lines.size() || !full_[upper] || !full_[upper + 1]) return false;
            const PrintedLine& first = lines[upper];
            const PrintedLine& second = lines[upper + 1];
            const PrintedLine& third = lines[upper + 2];
            const double step = step_after(upper);
            return first.running && second.running && third.running && second.plain &&
                   justified(first) && justified(second) && !ends_sentence(first.text) &&
                   !ends_sentence(second.text) && sentence_goes_on(first, second) && third.plain &&
                   same_size(first, second) && same_size(second, third) &&
                   step >= kMinRunningLineStep && step <= kMaxLineStep &&
                   std::abs(step - step_after(upper + 1)) <= kEvenSteps;
        };
        for (std::size_t index = 0; index + 1 < lines.size(); ++index)
            own_steps_[index] = (index > 0 && alike(index - 1)) || alike(index);
    }

    /// Whether the line at `index` keeps to the next the step that brought it under the line
    /// before, which is in step, both of running text. A line is measured by the size it ends in,
    /// or by the one it starts in where it ends clearly smaller, and the lines of that size may
    /// show few or none of running text: a line that ends in a name of another face only a
    /// little smaller than the text's, or one set from end to end in a smaller face, as the
    /// names of menus in a paragraph of Chinese text, whose step to the next line is wide for
    /// its own size. A line that ends a sentence or a clause, in a full stop, a colon that leads
    /// in to what stands under it or a semicolon, says nothing of the step by the face it ends in.
    [[nodiscard]] bool keeps_step(std::size_t index) const {
        if (index == 0) return false;
        const PrintedLine& above = lines_[index - 1];
        const PrintedLine& line = lines_[index];
        if (ends_sentence(line.text) || !above.running || !line.running ||
            !lines_[index + 1].running || !same_size(above, line) || !in_step(index - 1)) {
            return false;
        }
        const double before = (line.baseline - above.baseline) / line.size;
        return std::abs(step_after(index) - before) <= kEvenSteps;
    }

    /// Holds the blocks too short to show a measure of their own to the `columns` of the
    /// document's running text that lines of their page fill: each line of such a block gets the
    /// narrowest of them that it ends in. A block beside a picture that stands between its edge
    /// and that of the column, as a notice beside a logo, is set to a box narrowed by the picture,
    /// and is not held to the column.
    void measure_against_page(std::span<const ColumnMeasure> columns,
                              std::span<const Box> pictures) {
        page_columns_.assign(lines_.size(), ColumnMeasure{0, 0});
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const Block& block = blocks_[index];
            const PrintedLine& line = lines_[index];
            if (block.shared) continue;
            std::optional<ColumnMeasure> narrowest;
            for (const ColumnMeasure& column : columns) {
                if (line.box.x1 <= column.left) continue;
                if (!narrowest || column.right - column.left < narrowest->right - narrowest->left)
                    narrowest = column;
            }
            if (narrowest && !picture_beside(index, *narrowest, pictures))
                page_columns_[index] = *narrowest;
        }
    }

    /// Finds the lines that one of `dots` stands before, no larger than a letter of theirs and
    /// at its height, in the room that a list leaves between its marks and their text: the mark
    /// of an item that the page draws, where its text gives none.
    void find_marked_lines(std::span<const Box> dots) {
        marked_.assign(lines_.size(), false);
        if (dots.empty()) return;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const PrintedLine& line = lines_[index];
            const double size = line.size;
            marked_[index] = std::ranges::any_of(dots, [&](const Box& dot) {
                const double middle = (dot.y0 + dot.y1) / 2;
                return dot.x1 - dot.x0 <= size && dot.y1 - dot.y0 <= size && middle > line.box.y0 &&
                       middle < line.box.y1 && dot.x1 <= line.box.x0 &&
                       line.box.x0 - dot.x0 <= kMaxIndent * size;
            });
        }
    }

    /// Whether a shape of its own stands before the line at `index`, as `find_marked_lines`
    /// found.
    [[nodiscard]] bool marked(std::size_t index) const {
        return index < marked_.size() && marked_[index];
    }

    /// Whether one of `pictures` stands beside the lines of the block of the line at `index`,
    /// past their edge and before that of `column`, at the height of one of them. The side of a
    /// frame drawn around the lines is no picture that narrows their box.
    [[nodiscard]] bool picture_beside(std::size_t index, const ColumnMeasure& column,
                                      std::span<const Box> pictures) const {
        const Block& block = blocks_[index];
        const double top = lines_[block.lines.begin].box.y0;
        const double foot = lines_[block.lines.end - 1].box.y1;
        const double size = lines_[index].size;
        return std::ranges::any_of(pictures, [&](const Box& picture) {
            return picture.x1 - picture.x0 >= kMinPictureWidth * size && picture.x0 >= block.edge &&
                   picture.x0 < column.right && picture.y0 < foot && picture.y1 > top;
        });
    }

    /// Measures the lines of paragraphs too short to show a measure of their own against the
    /// `columns` that the document's running text sets: a paragraph of two or three lines
    /// between two listings, two displays or a listing and a table has no lines enough that end
    /// together, and a line of it that a long word runs over the edge, or a line of code in the
    /// face of the text beside it, would set the measure in their place. A line of such a
    /// paragraph fills a column where it starts where the column does, or as its indented first
    /// line, the next line starts there, and the first word of the next line would not have
    /// fitted before the column's edge. A listing indented as a block, verse and the rows of a
    /// table fill no column, and an item keeps to the measure of its own lines, as does a block
    /// beside one of `pictures`, set in a box that the picture narrows.
    void measure_against(std::span<const ColumnMeasure> columns, std::span<const Box> pictures) {
        running_columns_.assign(columns.begin(), columns.end());
        find_own_column();
        column_edges_.assign(lines_.size(), 0);
        for (std::size_t index = 0; index + 1 < lines_.size(); ++index) {
            const PrintedLine& line = lines_[index];
            const PrintedLine& next = lines_[index + 1];
            if (blocks_[index].shared || !line.running || !line.plain || starts_item(line.text))
                continue;
            const auto filled = std::ranges::find_if(columns, [&](const ColumnMeasure& column) {
                return std::abs(next.box.x0 - column.left) <= kStartTolerance * line.size &&
                       fills(column, index, &next);
            });
            if (filled != columns.end()) column_edges_[index] = filled->right;
        }
        // The column that a block too short to show its own measure stands in: the stretch's
        // running text starts where the column does, rather than where that of the facing pages
        // does, and so does a line of the block, none of whose lines runs past the column's edge.
        block_columns_.assign(lines_.size(), 0);
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const Block& block = blocks_[index];
            if (block.shared || column_right_ == 0) continue;
            const double size = lines_[index].size;
            const auto within = std::ranges::find_if(columns, [&](const ColumnMeasure& column) {
                return std::abs(column_left_ - column.left) <= kStartTolerance * size &&
                       block.edge <= column.right + kFitTolerance * size &&
                       std::ranges::any_of(
                           std::views::iota(block.lines.begin, block.lines.end),
                           [&](std::size_t other) {
                               return std::abs(lines_[other].box.x0 - column.left) <=
                                      kStartTolerance * size;
                           });
            });
            if (within != columns.end() && !picture_beside(index, *within, pictures))
                block_columns_[index] = within->right;
        }
        // Verse set within a column of running text, or a list of short entries, ends its lines
        // well short of the column, each where its writer ended it: lines of about one length
        // come within a word of the longest, and would seem to fill a measure that the longest
        // sets, though they do not end together as those of a justified paragraph do, nor does
        // the next line's first word fail to fit before the longest's end after most of them, as
        // after the lines of a paragraph set ragged in a narrower box. Where a block of such
        // lines stands within the column that the running text around it fills, and none of
        // them fills it, its lines are short ones.
        short_of_column_.assign(lines_.size(), false);
        const auto has_wide = [](std::string_view text) {
            return std::ranges::any_of(CodePoints(text), is_wide);
        };
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const Block& block = blocks_[index];
            const Stretch stretch = block.lines;
            if (block.shared || column_right_ == 0 || stretch.end - stretch.begin < kMinColumnLines)
                continue;
            const double size = lines_[index].size;
            const auto lines = std::views::iota(stretch.begin, stretch.end);
            const auto next_of = [&](std::size_t other) {
                return other + 1 < stretch.end ? &lines_[other + 1] : nullptr;
            };
            // Chinese and Japanese fill their measure, and are judged against it otherwise.
            if (std::ranges::any_of(
                    lines, [&](std::size_t other) { return has_wide(lines_[other].text); })) {
                continue;
            }
            // A series of names or terms set ragged parts several items by a comma and a space
            // within each of its lines, where a line of verse holds a clause or two and a line of
            // code parts its values by commas of its own: its lines run on, though the ties
            // between the words of a name keep them from ending where the next word alone would
            // not have fitted.
            const auto body = std::views::iota(stretch.begin, stretch.end - 1);
            const auto of_items = [&](std::size_t other) {
                return parts_items(lines_[other].text);
            };
            if (2 * std::ranges::count_if(body, of_items) > std::ranges::ssize(body)) continue;
            // Lines short of the longest after which the next line's first word would not have
            // fitted before the longest line's end, without the slack that a ragged paragraph
            // may leave.
            std::size_t filled = 0;
            std::size_t shorter = 0;
            for (std::size_t other = stretch.begin; other + 1 < stretch.end; ++other) {
                const double end = lines_[other].box.x1;
                if (end + kStartTolerance * size > block.edge) continue;
                ++shorter;
                filled += end + kWordSpace * size + lines_[other + 1].first_word > block.edge;
            }
            if (2 * filled >= shorter) continue;
            // A stretch narrower than the column, as verse beside its translation, may be a
            // table's column too, whose cell carries a line on where its next word would not have
            // fitted within a word's slack of the longest line.
            const bool narrower = std::ranges::none_of(columns, [&](const ColumnMeasure& column) {
                return std::abs(column_left_ - column.left) <= kStartTolerance * size &&
                       std::abs(column_right_ - column.right) <= kFitTolerance * size;
            });
            if (narrower && index + 1 < stretch.end &&
                lines_[index].box.x1 + kWordSpace * size + lines_[index + 1].first_word >
                    block.edge + kFitTolerance * size) {
                continue;
            }
            short_of_column_[index] =
                std::ranges::any_of(columns, [&](const ColumnMeasure& column) {
                    return column_left_ >= column.left - kStartTolerance * size &&
                           column_right_ <= column.right + kFitTolerance * size &&
                           block.edge <= column.right + kFitTolerance * size &&
                           std::ranges::all_of(lines, [&](std::size_t other) {
                               return lines_[other].box.x0 >=
                                          column.left - kStartTolerance * size &&
                                      !is_full(other, next_of(other), column.right);
                           });
                });
        }
    }

    /// Finds the entries of an index among the lines: an index sets a column of short entries,
    /// each its term, a comma and its pages, none of them filling the column's measure, where a
    /// line of prose that ends in a page fills its measure or ends its paragraph. Entries of
    /// the same length one under another end together as the lines of a justified paragraph do,
    /// and seem to fill the measure that they set themselves; the column they stand in is that
    /// of the document's running text, among `columns`, that their lines start in, else the
    /// page's text, which reaches out to `page_right`. A line is an entry where most lines of its
    /// block end in the pages of an entry, as it does, and most of those leave room in that
    /// column for the next line's first word, as the lines of a sentence do not; a long term
    /// may reach the column's edge.
    void find_index_entries(std::span<const ColumnMeasure> columns, double page_right) {
        entries_.assign(lines_.size(), false);
        // Whether the line leaves no room for the next line's first word in the column it starts
        // in, or else on the page.
        const auto full_in_column = [&](std::size_t index) {
            const PrintedLine& line = lines_[index];
            const auto column = std::ranges::find_if(columns, [&](const ColumnMeasure& measure) {
                return line.box.x0 >= measure.left - kMaxIndent * line.size &&
                       line.box.x0 < measure.right;
            });
            const double right = column != columns.end() ? column->right : page_right;
            return is_full(index, index + 1 < lines_.size() ? &lines_[index + 1] : nullptr, right);
        };
        // The last line too: an entry at the foot of a column starts no sentence that the next
        // column goes on with.
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            if (!ends_in_entry_page(lines_[index].text)) continue;
            const Stretch block = block_around(index);
            const std::size_t size = block.end - block.begin;
            // Lines of entries: those that end in their pages after a comma, the pages that
            // entries carry on under their hanging indent, and entries that run out to their
            // pages along a leader, which fill the column by design.
            std::size_t paged = 0;
            std::size_t after_comma = 0;
            std::size_t filling = 0;
            std::size_t leadered = 0;
            for (std::size_t other = block.begin; other < block.end; ++other) {
                const PrintedLine& line = lines_[other];
                const bool ends = ends_in_entry_page(line.text);
                paged += ends || line.to_page || holds_only_pages(line.text);
                leadered += line.to_page;
                if (!ends) continue;
                ++after_comma;
                filling += full_in_column(other);
            }
            entries_[index] =
                2 * paged > size && (2 * filling < after_comma || 2 * leadered > size);
        }
    }

    /// Whether the line at `index` is an entry of an index, as `find_index_entries` found.
    [[nodiscard]] bool is_index_entry(std::size_t index) const {
        return index < entries_.size() && entries_[index];
    }

    /// Where the running text of the stretch starts and ends, where its lines are enough to
    /// show it.
    [[nodiscard]] std::optional<ColumnMeasure> column() const {
        if (column_right_ == 0) return std::nullopt;
        return ColumnMeasure{column_left_, column_right_};
    }

    /// The measure that the running text of the stretch is set to, where its lines are enough
    /// to show it: where most of its lines start, and the edge at which lines of it end
    /// together, whatever notes beside them or words run over the edge reach.
    [[nodiscard]] const std::optional<ColumnMeasure>& running_measure() const {
        return running_measure_;
    }

private:
    /// Whether the line at `index` opens a display, as the first line of a listing in a frame
    /// with its code beside it does, rather than going on with running text: it ends no
    /// sentence and stands alone in its block, and the next line follows it in step beside it.
    /// The last line of a paragraph over a display under it stands alone too, and the line of a
    /// formula or a listing in the face of the text may follow it in step under it: neither is
    /// told from a listing in that face alone, and both go on with the sentence. A glyph that
    /// stands alone beside the line, as the top node of a tree or a mark of a figure under the
    /// paragraph, is no line of code.
    [[nodiscard]] bool opens_display(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const Stretch block = block_around(index);
        if (ends_sentence(line.text) || block.end - block.begin >= 2 ||
            index + 1 >= lines_.size() || !in_step(index) || lines_[index + 1].box.x0 < line.box.x1)
            return false;
        std::size_t glyphs = 0;
        for (const char32_t c : CodePoints(lines_[index + 1].text))
            if (!is_white_space(c) && ++glyphs > 1) return true;
        return false;
    }

    /// From the baseline of the line at `index` to that of the next, in its font sizes.
    [[nodiscard]] double step_after(std::size_t index) const {
        return (lines_[index + 1].baseline - lines_[index].baseline) / lines_[index].size;
    }

    /// Whether the line after that at `index` follows it in step or after a blank line, as the
    /// lines of a listing do.
    [[nodiscard]] bool follows_in_listing(std::size_t index) const {
        const double step = step_after(index);
        return step > 0 && step <= kMaxBlankLineStep;
    }

    /// Whether the line at `index` and the next are set in the middle of the column, as the
    /// lines of an address under a title are, each of its own width: they share their middle,
    /// and the line after them, if it follows in step, starts elsewhere again, where the lines of
    /// a paragraph after an indented first line start together. Lines of a title that share
    /// their middle closely and reach no edge of the running text are centred however near
    /// their widths, as two of about one width one under the other, where they start more than a
    /// space apart and the line after them does not start just where the second does; unless
    /// the line after them steps in or out as far again, as the lines of a paragraph set to a
    /// shape that narrows or widens evenly do.
    [[nodiscard]] bool is_centred(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        const double tolerance = kStartTolerance * line.size;
        const double shift = next.box.x0 - line.box.x0;
        const double middle_shift = shift + next.box.x1 - line.box.x1;
        const bool last = index + 2 == lines_.size() || !in_step(index + 1);
        const double next_shift = last ? 0 : lines_[index + 2].box.x0 - next.box.x0;
        const bool one_middle = std::abs(middle_shift) <= kJustifiedEdge * line.size &&
                                !reaches_running_edge(index) && !reaches_running_edge(index + 1) &&
                                (last || std::abs(next_shift - shift) > kWordSpace * line.size);
        const double apart = one_middle ? kWordSpace * line.size : tolerance;
        if (std::abs(shift) <= apart || std::abs(middle_shift) > tolerance) return false;
        return last || std::abs(next_shift) > apart;
    }

    /// Whether the line at `index` starts an item of a list. A number that ends a sentence, as in
    /// "equal to / 1. Then", may also start a line in the middle of a paragraph: where the
    /// sentence before it runs into it, it runs on itself, and the line after it starts where it
    /// does, as the lines of a paragraph do rather than those of an item that hang under its
    /// text, it is no item. The line before may be the indented first line of the paragraph.
    [[nodiscard]] bool starts_item_at(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        if (!starts_item(line.text)) return false;
        const char32_t first = decode_at(line.text, 0).code_point;
        const bool numbered = is_ascii_alphanumeric(first) || first == '(' || first == '[';
        if (!numbered || index == 0) return true;
        const PrintedLine& before = lines_[index - 1];
        const double tolerance = kStartTolerance * line.size;
        // A line that breaks off at a dash inside a parenthesis, as "(69 -" before "A) ...",
        // goes on in the next where that line's mark closes the parenthesis, the line fills its
        // measure and the next starts under it in step, as the last line of a paragraph or of a
        // note does. So does a range of numbers broken after its dash, as "305-" before
        // "325. doi:...": the dash is set close after a figure and the mark starts with one. A
        // list that a dash leads into keeps its first item.
        const bool breaks_at_dash = before.text.ends_with('-') || before.text.ends_with("\u2013") ||
                                    before.text.ends_with("\u2014");
        const std::string_view mark = std::string_view(line.text).substr(0, line.text.find(' '));
        const bool closes_parenthesis =
            first != '(' && mark.ends_with(')') &&
            std::ranges::count(before.text, '(') > std::ranges::count(before.text, ')');
        const bool breaks_range = [&] {
            if (!breaks_at_dash || !is_ascii_digit(first)) return false;
            const std::size_t dash =
                before.text.size() -
                to_utf8(decode_before(before.text, before.text.size()).code_point).size();
            return dash > 0 && is_ascii_digit(decode_before(before.text, dash).code_point);
        }();
        if (breaks_at_dash && (closes_parenthesis || breaks_range) && is_full(index - 1) &&
            in_step(index - 1) && same_size(before, line) && !starts_item(before.text) &&
            std::abs(line.box.x0 - before.box.x0) <= tolerance) {
            return false;
        }
        if (index + 1 == lines_.size()) return true;
        const PrintedLine& after = lines_[index + 1];
        const bool start_together = line.box.x0 <= before.box.x0 + tolerance &&
                                    std::abs(after.box.x0 - line.box.x0) <= tolerance;
        return ends_sentence(before.text) || ends_sentence(line.text) || !start_together ||
               !in_step(index) || !same_size(line, after) || !is_full(index);
    }

    /// Whether the line after that at `index` follows it in step and starts under the text
    /// after the line's first word, or one of the few after it, as the lines of an item hang
    /// under the text after its mark or its label.
    [[nodiscard]] bool hangs_under_label(std::size_t index) const {
        if (index + 1 >= lines_.size() || !in_step(index) ||
            !same_size(lines_[index], lines_[index + 1])) {
            return false;
        }
        const PrintedLine& line = lines_[index];
        const double tolerance = kStartTolerance * line.size;
        const double width = line.box.x1 - line.box.x0;
        return std::ranges::any_of(line.word_starts, [&](double start) {
            const double hang = start - line.box.x0;
            return hang > tolerance && hang <= kMaxLabelShare * width &&
                   std::abs(lines_[index + 1].box.x0 - start) <= tolerance;
        });
    }

    /// Whether the line after that at `index` hangs under the text after the mark that opens
    /// it, a sign or a number no wider than a mark on a line of its own, as the lines of an item
    /// do: a word of letters before the text is no mark, as the first of a centred title, nor
    /// is a year or a range of them.
    [[nodiscard]] bool hangs_under_mark(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const std::string_view mark = std::string_view(line.text).substr(0, line.text.find(' '));
        return line.first_word_end - line.box.x0 <= kMaxLoneMarkWidth * line.size &&
               std::ranges::none_of(CodePoints(mark), is_alphabetic) && hangs_under_label(index);
    }

    /// Whether the line at `index` opens with a mark wider than the box a list sets its marks
    /// in, whatever the mark reads: the mark pushes the text after it further in than the
    /// list's margin, and the next line, in step, starts at that margin, past the mark and
    /// short of the text.
    [[nodiscard]] bool mark_wider_than_box(std::size_t index) const {
        if (index + 1 >= lines_.size() || !in_step(index) ||
            !same_size(lines_[index], lines_[index + 1])) {
            return false;
        }
        const PrintedLine& line = lines_[index];
        const double start = lines_[index + 1].box.x0;
        const double width = line.box.x1 - line.box.x0;
        return line.label_end > 0 && line.label_end - line.box.x0 <= kMaxLabelShare * width &&
               start >= line.first_word_end && start < line.label_end - kStartTolerance * line.size;
    }

    /// Whether the line at `index`, the first of an item, goes on into the next, which hangs
    /// under its text, though it ends a sentence: Chinese and Japanese break a line anywhere, so
    /// one that fills the measure up to its full-width stop may end there by chance. The line
    /// after the next, where one follows in step, hangs there too, or starts the next item where
    /// this one's mark stands. A paragraph after a list may start as far in as the text of its
    /// items, but its next line starts where the marks do and starts no item. A Latin line
    /// that ends a sentence, full or not, was ended there by its writer.
    [[nodiscard]] bool item_goes_on(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        if (!is_wide(decode_before(line.text, line.text.size()).code_point) ||
            !starts_item_at(index) || starts_item(next.text) || !is_full(index) ||
            !hangs_under_label(index)) {
            return false;
        }
        const std::size_t after = index + 2;
        if (after >= lines_.size() || !in_step(index + 1) || !same_size(next, lines_[after]))
            return true;
        const double tolerance = kStartTolerance * line.size;
        const double start = lines_[after].box.x0;
        return std::abs(start - next.box.x0) <= tolerance ||
               (std::abs(start - line.box.x0) <= tolerance && starts_item_at(after));
    }

    /// Where an item's mark stands and where its text starts, after the mark.
    struct ItemText {
        double mark;
        double text;
    };

    /// Whether the line at `index` opens with a token, the mark of an item whatever it reads,
    /// before its text: the number of a line of verse, in smaller figures set apart, marks none.
    [[nodiscard]] bool opens_with_mark(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        return line.label_end > line.box.x0 + kStartTolerance * line.size && !line.number_apart;
    }

    /// The item whose text the line at `index` holds: the line opens with a mark and the next
    /// line hangs under the text after it; or the line hangs under the text after the mark of a
    /// line above it in its block, from which it and the lines between go on.
    [[nodiscard]] std::optional<ItemText> item_text_of(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const double tolerance = kStartTolerance * line.size;
        if (opens_with_mark(index) && index + 1 < lines_.size() &&
            std::abs(lines_[index + 1].box.x0 - line.label_end) <= tolerance) {
            return ItemText{line.box.x0, line.label_end};
        }
        const Stretch block = block_around(index);
        for (std::size_t above = index; above > block.begin; --above) {
            const PrintedLine& upper = lines_[above - 1];
            if (std::abs(upper.box.x0 - line.box.x0) <= tolerance) continue;
            if (upper.box.x0 < line.box.x0 - tolerance && opens_with_mark(above - 1) &&
                std::abs(upper.label_end - line.box.x0) <= tolerance) {
                return ItemText{upper.box.x0, line.box.x0};
            }
            break;
        }
        return std::nullopt;
    }

    /// Whether the line at `index` ends inside a sentence that the next line may go on with: it
    /// ends no sentence nor clause, nor a comma before figures, as a title before its date on a
    /// line of its own.
    [[nodiscard]] bool ends_inside_sentence(std::size_t index) const {
        const std::string_view text = lines_[index].text;
        const char32_t first = decode_at(lines_[index + 1].text, 0).code_point;
        return !ends_sentence(without_note_mark(text)) &&
               !(ends_in_comma(text) && is_ascii_digit(first));
    }

    /// Whether the sentence of the line at `index` plainly goes on in the next line: that goes
    /// on in a small letter, or Chinese or Japanese into more of it, or the line ends in a comma
    /// before words.
    [[nodiscard]] bool sentence_goes_on_at(std::size_t index) const {
        const std::string_view text = lines_[index].text;
        const char32_t first = decode_at(lines_[index + 1].text, 0).code_point;
        return ends_inside_sentence(index) &&
               (is_lowercase(first) ||
                (is_wide(decode_before(text, text.size()).code_point) && is_wide(first)) ||
                ends_in_comma(text));
    }

    /// Whether the line of `b` holds the text of an item and fills the measure of its list,
    /// though not that of the text around it: its sentence goes on into the next line, which
    /// hangs under the item's text, and whose first word would not have fitted before the edge
    /// that the list's lines reach, those that hang under its items' text and its items' first
    /// lines. Most of the list's other lines that end inside a sentence before a line hanging
    /// under them fill that edge too, as wrapped lines do, where the terms over their descriptions,
    /// the fields of a list of references or the lines of code indented under a keyword end
    /// where their writer ended them. A list may be set narrower than the text around it, and a
    /// note under it reach further.
    [[nodiscard]] bool fills_item_measure(const Break& b) const {
        if (!sentence_goes_on_at(b.index)) return false;
        const std::optional<ItemText> item = item_text_of(b.index);
        const double tolerance = kStartTolerance * b.line.size;
        const auto at = [&](double x, double start) { return std::abs(x - start) <= tolerance; };
        if (!item || !at(b.next.box.x0, item->text)) return false;
        const Stretch block = block_around(b.index);
        std::vector<std::size_t> list;
        double edge = 0;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            const PrintedLine& of_list = lines_[other];
            const bool hanging = at(of_list.box.x0, item->text);
            const bool opening = at(of_list.box.x0, item->mark) &&
                                 at(of_list.label_end, item->text) && opens_with_mark(other);
            // A line that leads on to its page, as a step of a worksheet to its box, reaches past
            // the list's text.
            if ((!hanging && !opening) || leaders_[other]) continue;
            list.push_back(other);
            edge = std::max(edge, of_list.box.x1);
        }
        std::size_t wrapped = 0;
        std::size_t full = 0;
        for (const std::size_t other : list) {
            if (other == b.index || other + 1 >= block.end ||
                !at(lines_[other + 1].box.x0, item->text) || !ends_inside_sentence(other)) {
                continue;
            }
            ++wrapped;
            full += is_full(other, &lines_[other + 1], edge);
        }
        return 2 * full > wrapped && is_full(b.index, &b.next, edge);
    }

    /// Whether the line at `index` is set beside the running text of an item on its baseline, as
    /// the answer after its question in a list of questions, and the next line, alone on its
    /// baseline, starts under that text or where the item starts: the answer's lines hang as the
    /// item's own would. The next row of a table holds its cells side by side, and a term or a
    /// label beside a description holds no running text.
    [[nodiscard]] bool hangs_under_text_beside(std::size_t index) const {
        if (index == 0 || index + 1 >= lines_.size()) return false;
        const PrintedLine& beside = lines_[index - 1];
        const PrintedLine& line = lines_[index];
        const PrintedLine& next = lines_[index + 1];
        const auto same_baseline = [](const PrintedLine& a, const PrintedLine& b) {
            return std::abs(a.baseline - b.baseline) <= kSameBaseline;
        };
        if (!same_baseline(beside, line) || beside.box.x1 >= line.box.x0 || !beside.running ||
            !line.running || !next.running || !in_step(index) || !same_size(line, next) ||
            (index + 2 < lines_.size() && same_baseline(lines_[index + 2], next))) {
            return false;
        }
        // The answer's next line reaches as far as its first, as the lines of a paragraph do,
        // unless it is its last; a note beside a note in the next column reaches further.
        if (next.box.x1 < line.box.x1 - kFitTolerance * line.size && !ends_sentence(next.text))
            return false;
        const double tolerance = kStartTolerance * line.size;
        const auto under = [&](double start) { return std::abs(next.box.x0 - start) <= tolerance; };
        return under(beside.box.x0) || std::ranges::any_of(beside.word_starts, under);
    }

    /// Whether the line at `index` starts where the line before it does, or where one of the
    /// lines of its block before that starts, as the mark of an item stands under that of the
    /// item before it: a word out in the margin beside a paragraph, as "TIP", marks no item.
    [[nodiscard]] bool marks_column(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const Stretch block = block_around(index);
        for (std::size_t other = index; other > block.begin; --other) {
            if (std::abs(lines_[other - 1].box.x0 - line.box.x0) <= kStartTolerance * line.size)
                return true;
        }
        return false;
    }

    /// The lines of a size around one line that follow one another in step, and how far the
    /// longest of them reaches.
    struct Block {
        Stretch lines;
        double edge;
        /// Whether lines of it end together at that edge, as those of a paragraph long enough
        /// to show its measure do.
        bool shared = false;
    };

    /// Whether the line at `index` is the number of the line before it, set in smaller figures
    /// in the margin after it, on its baseline, as verse numbered every few lines is. A parallel
    /// edition may mark each number with a letter for its side, as "4r".
    [[nodiscard]] bool number_beside(std::size_t index) const {
        if (index == 0) return false;
        const PrintedLine& number = lines_[index];
        const PrintedLine& line = lines_[index - 1];
        std::string_view figures = trim(number.text);
        if (figures.size() > 1 && is_ascii_letter(figures.back())) figures.remove_suffix(1);
        return !figures.empty() && figures.size() <= kMaxLineNumberFigures &&
               std::ranges::all_of(figures, [](char c) { return c >= '0' && c <= '9'; }) &&
               number.size < (1 - kSizeToleranceInParagraph) * line.size &&
               std::abs(number.baseline - line.baseline) <= kBaselineTolerance * line.size &&
               number.box.x0 > line.box.x1;
    }

    /// The lines of the size of that at `index` around it that follow one another in step.
    [[nodiscard]] Stretch block_around(std::size_t index) const { return blocks_[index].lines; }

    [[nodiscard]] Block find_block(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const auto alike = [&](std::size_t other) {
            return lines_[other].plain && !lines_[other].numbered && same_size(lines_[other], line);
        };
        Stretch block{index, index + 1};
        // The number of a line of verse set in the margin after it, on its baseline, is read
        // between it and the next: the lines on either side go on in step past it.
        const auto over_number = [&](std::size_t above) {
            if (above + 2 >= lines_.size() || !number_beside(above + 1) || !alike(above + 2))
                return false;
            const double step =
                (lines_[above + 2].baseline - lines_[above].baseline) / lines_[above].size;
            return step > 0 && step <= usual_steps_[above] + kParagraphSpace;
        };
        for (std::size_t above = 0; block.begin > 0 && above < kParagraphReach; ++above) {
            if (in_step(block.begin - 1) && alike(block.begin - 1)) {
                --block.begin;
            } else if (block.begin >= 2 && over_number(block.begin - 2) && alike(block.begin - 2)) {
                block.begin -= 2;
            } else {
                break;
            }
        }
        for (std::size_t below = 0; block.end < lines_.size() && below < kParagraphReach; ++below) {
            if (in_step(block.end - 1) && alike(block.end)) {
                ++block.end;
            } else if (over_number(block.end - 1)) {
                block.end += 2;
            } else {
                break;
            }
        }
        // Leaders reach out to the boxes of a worksheet, beyond the lines of its text. Where
        // lines start together with this one, they set its measure: the lines of an entry of a
        // worksheet or of a note in it may be set narrower than an entry or a footnote beside
        // them that starts elsewhere. Words that start past the end of this line stand beside
        // it, as the caption of a picture that the text runs around, and do not measure it; the
        // numbers of the lines of verse, in the margin, reach out to where its measure ends,
        // unless set in smaller figures after their lines, which they are read between.
        const auto measures = [&](std::size_t other, bool together) {
            const double tolerance = kStartTolerance * line.size;
            const bool beside = lines_[other].box.x0 >= line.box.x1 &&
                                std::ranges::any_of(CodePoints(lines_[other].text), is_alphabetic);
            return !leaders_[other] && !beside && !number_beside(other) &&
                   (!together || std::abs(lines_[other].box.x0 - line.box.x0) <= tolerance);
        };
        std::size_t together = 0;
        for (std::size_t other = block.begin; other < block.end; ++other)
            together += other != index && measures(other, true);
        std::vector<const PrintedLine*> measuring;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            if (measures(other, together >= kMinLinesStartingTogether))
                measuring.push_back(&lines_[other]);
        }
        auto [edge, shared] = justified_edge(measuring, line.size);
        // Lines around that run over the measure, or end their paragraphs short of it, may hide
        // the edge that the whole block keeps to.
        if (!shared && own_measures_[index].right != 0)
            edge = own_measures_[index].right;
        else if (!shared)
            edge = edge_past_overrun(measuring, block.end, edge, line.size);
        if (edge == 0) edge = line.box.x1;
        if (!leaders_[index]) edge = std::max(edge, line.box.x1);
        return {block, edge, shared};
    }

    /// Of each line, where its block starts and the edge to which it sets its lines, where the
    /// block keeps to a measure of its own, as an abstract set in from both margins of the page
    /// with its own indent does; an edge of 0 where it keeps to none. The block is a run of lines
    /// in one size, in step, that start at one edge or under an indent from it, and several of
    /// them end together at the other edge, as justified lines do. Every other line of it runs
    /// over that edge by its last word, as a long name that no break could part does, or ends a
    /// paragraph short of it: a sentence ends there and the next paragraph starts under the
    /// indent, or the block ends. Ragged lines and the cells of a table end short of their longest
    /// lines where no sentence ends, or start apart.
    [[nodiscard]] std::vector<ColumnMeasure> find_own_measures() const {
        std::vector<ColumnMeasure> measures(lines_.size(), ColumnMeasure{0, 0});
        const auto goes_on = [&](std::size_t upper) {
            return !lines_[upper + 1].numbered && in_step(upper) &&
                   same_size(lines_[upper], lines_[upper + 1]);
        };
        for (std::size_t begin = 0; begin < lines_.size();) {
            std::size_t end = begin + 1;
            if (!lines_[begin].numbered) {
                while (end < lines_.size() && goes_on(end - 1))
                    ++end;
            }
            if (const ColumnMeasure measure = own_measure({begin, end}); measure.right != 0)
                std::fill(measures.begin() + static_cast<std::ptrdiff_t>(begin),
                          measures.begin() + static_cast<std::ptrdiff_t>(end), measure);
            begin = end;
        }
        return measures;
    }

    /// Where the lines of `run` start and the edge that they keep to, as `find_own_measures`
    /// tells; an edge of 0 where they keep to none.
    [[nodiscard]] ColumnMeasure own_measure(Stretch run) const {
        constexpr ColumnMeasure kNone{0, 0};
        if (run.end - run.begin < kMinColumnLines) return kNone;
        const double size = lines_[run.begin].size;
        const double tolerance = kJustifiedEdge * size;
        const double start_tolerance = kStartTolerance * size;
        double left = lines_[run.begin].box.x0;
        for (std::size_t at = run.begin; at < run.end; ++at)
            left = std::min(left, lines_[at].box.x0);
        // Its lines start at the edge or under an indent, which opens a paragraph after one that
        // ends its sentence: the lines of an item that hang under its label follow lines that go
        // on into them. Paragraphs need not be indented alike, as where a space follows the
        // command that opens one.
        const auto indented = [&](std::size_t at) {
            return lines_[at].box.x0 - left > start_tolerance;
        };
        for (std::size_t at = run.begin + 1; at < run.end; ++at) {
            if (indented(at) && !ends_sentence(lines_[at - 1].text)) return kNone;
        }
        // The end of a line that most of its lines end near, the furthest where as many do. Each
        // of them ends within the tolerance of that end, though together they may spread wider,
        // as where a stop or a comma hangs into the margin.
        std::vector<double> ends;
        for (std::size_t at = run.begin; at < run.end; ++at)
            ends.push_back(lines_[at].box.x1);
        std::ranges::sort(ends);
        double edge = 0;
        std::ptrdiff_t together = 0;
        for (const double end : ends) {
            const std::ptrdiff_t near = std::ranges::upper_bound(ends, end + tolerance) -
                                        std::ranges::lower_bound(ends, end - tolerance);
            if (near >= together) {
                together = near;
                edge = end;
            }
        }
        if (together < static_cast<std::ptrdiff_t>(kMinColumnLines)) return kNone;
        for (std::size_t at = run.begin; at < run.end; ++at) {
            const PrintedLine& line = lines_[at];
            const double end = line.box.x1;
            if (end > edge + tolerance) {
                if (end - line.last_word >= edge + tolerance) return kNone;
            } else if (end < edge - tolerance) {
                // Or its sentence goes on past a word too long to fit after it, as a command's
                // syntax; a line of a list that ends its entry short before the next at the edge
                // or further out ends no paragraph, though the next entry's label would not fit.
                const bool sentence_ends = ends_sentence(line.text);
                const bool ends_paragraph =
                    at + 1 == run.end || (sentence_ends && indented(at + 1));
                if (!ends_paragraph && (sentence_ends || !is_full(at, &lines_[at + 1], edge)))
                    return kNone;
            }
        }
        return {left, edge};
    }

    /// Where the lines of a block too few to show a shared edge end, `longest` where the longest
    /// of them does, past one line that a long word, as a command's name that no break could
    /// part, runs over: the end of the longest of the others before the block's last line, `end`
    /// being where the block ends. The word starts before that edge, the line goes on into
    /// another of the block and starts near where the line at the edge starts, whose sentence
    /// goes on into the next, every line before the last fills that edge, and the line's spaces
    /// are narrower than those of the others, as TeX shrinks them as far as they go before it
    /// lets a word run over. Ragged lines keep the spaces that their font has, and a line of them
    /// that ended where the next line's first word would have fitted keeps the longest.
    [[nodiscard]] double edge_past_overrun(const std::vector<const PrintedLine*>& lines,
                                           std::size_t end, double longest, double size) const {
        const auto index_of = [&](const PrintedLine* line) {
            return static_cast<std::size_t>(line - lines_.data());
        };
        const auto before_last = [&](const PrintedLine* line) { return index_of(line) + 1 < end; };
        const auto longest_line = std::ranges::max_element(
            lines, {}, [](const PrintedLine* other) { return other->box.x1; });
        if (longest_line == lines.end() || !(*longest_line)->running ||
            !before_last(*longest_line)) {
            return longest;
        }
        const PrintedLine& over = **longest_line;
        const auto space = [](const PrintedLine& of) {
            return of.widest_word_space > 0 ? std::min(of.last_word_space, of.widest_word_space)
                                            : of.last_word_space;
        };
        const PrintedLine* at_edge = nullptr;
        double widest_space = 0;
        for (const PrintedLine* other : lines) {
            if (other == &over || !before_last(other)) continue;
            if (!at_edge || other->box.x1 > at_edge->box.x1) at_edge = other;
            if (!std::isnan(space(*other))) widest_space = std::max(widest_space, space(*other));
        }
        if (!at_edge) return longest;
        // A line that ends its sentence, before one that starts another, may end its paragraph
        // anywhere short of the measure; a stop before small letters is a name's, as a file's.
        const PrintedLine& under_edge = lines_[index_of(at_edge) + 1];
        if (ends_sentence(at_edge->text) &&
            !is_lowercase(decode_at(under_edge.text, 0).code_point)) {
            return longest;
        }
        const double edge = at_edge->box.x1;
        if (over.box.x1 - edge <= kWordSpace * size ||
            over.box.x1 - over.last_word > edge + kJustifiedEdge * size ||
            std::abs(over.box.x0 - at_edge->box.x0) > kMaxIndent * size ||
            std::isnan(space(over)) || space(over) > kShrunkSpace * widest_space) {
            return longest;
        }
        for (const PrintedLine* other : lines) {
            const std::size_t at = index_of(other);
            if (other == &over || !before_last(other)) continue;
            if (!other->running || !is_full(at, &lines_[at + 1], edge)) return longest;
        }
        return edge;
    }

    /// Where some lines end, and whether lines of them end together there.
    struct Edge {
        double at;
        bool shared;
    };

    /// How far some lines of text of `size` reach, 0 where there are none: where most of them
    /// are lines of running text that end together, as justified lines do, the edge that they
    /// share, past which a line that could not be broken, as a long address or a line of code,
    /// runs over; otherwise the end of the longest. A line whose last word starts before that
    /// edge and ends past it, as a long command name or a path that no break could part, ran
    /// over it and is not counted against the lines that end there, however many of a short
    /// paragraph such words fill. Short lines of code or of a formula may end
    /// together too. Where no more than half of them end together, as where paragraphs or items
    /// are short, a few lines of running text that end together no further than a word short
    /// of the longest, as a comma hanging into the margin, still set the edge that it runs
    /// over.
    static Edge justified_edge(const std::vector<const PrintedLine*>& lines, double size) {
        if (lines.empty()) return {0, false};
        const double tolerance = kJustifiedEdge * size;
        std::vector<double> ends;
        std::vector<double> running_ends;
        for (const PrintedLine* line : lines) {
            ends.push_back(line->box.x1);
            if (line->running) running_ends.push_back(line->box.x1);
        }
        const double longest = std::ranges::max(ends);
        const double middle = median(std::move(ends));
        double shared = 0;
        std::size_t together = 0;
        std::size_t over = 0;
        for (const PrintedLine* line : lines) {
            if (!line->running) continue;
            if (line->box.x1 > middle + tolerance &&
                line->box.x1 - line->last_word < middle + tolerance) {
                ++over;
            }
            if (std::abs(line->box.x1 - middle) > tolerance) continue;
            shared = std::max(shared, line->box.x1);
            ++together;
        }
        if (together + std::min(over, together - 1) >= kMinColumnLines &&
            2 * together + over > lines.size()) {
            return {shared, true};
        }
        std::ranges::sort(running_ends, std::greater<>());
        for (std::size_t first = 0;
             first < kMinColumnLines && first + kMinColumnLines <= running_ends.size(); ++first) {
            const double end = running_ends[first];
            if (longest - end > kFitTolerance * size) break;
            if (end - running_ends[first + kMinColumnLines - 1] <= tolerance) return {end, true};
        }
        return {longest, false};
    }

    /// Marks the lines of Chinese or Japanese characters alone that stand in a listing in a
    /// typewriter face: such a line shows no face of its own, but the nearest lines above and
    /// below it that show one are code, and every line from the one to the other starts where
    /// they start, in their size, as a listing's lines do, which no paragraph indents.
    void find_listing_characters() {
        const std::vector<PrintedLine>& lines = lines_;
        listing_characters_.assign(lines.size(), false);
        // A run of lines that start together in one size, from its first line.
        std::vector<std::size_t> run_start(lines.size());
        for (std::size_t index = 1; index < lines.size(); ++index) {
            const PrintedLine& upper = lines[index - 1];
            const PrintedLine& lower = lines[index];
            const bool together =
                std::abs(lower.box.x0 - upper.box.x0) <= kStartTolerance * upper.size &&
                same_size(upper, lower);
            run_start[index] = together ? run_start[index - 1] : index;
        }
        std::optional<std::size_t> code_above;
        std::vector<std::size_t> open;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const PrintedLine& line = lines[index];
            if (!shows_face(line.text)) {
                if (code_above && run_start[*code_above] == run_start[index]) open.push_back(index);
                continue;
            }
            // Code set wholly in the face that follows them in step, or after a blank line, as
            // the line that closes the block of a listing, ends the characters' lines as well as
            // code among them does.
            const bool code = line.typewriter || (!line.proportional && line.fixed_parts > 0 &&
                                                  index > 0 && follows_in_listing(index - 1));
            if (code && run_start[index] == run_start[open.empty() ? index : open[0]]) {
                for (const std::size_t between : open)
                    listing_characters_[between] = true;
            }
            open.clear();
            code_above = line.typewriter ? std::optional(index) : std::nullopt;
        }
    }

    /// Whether the line at `index` is code among Chinese or Japanese characters: set in a
    /// typewriter face among them, or holding them alone among the lines of such code. Code
    /// throughout in a typewriter face anchors no such line: a paragraph of commentary between
    /// two lines of it starts where they start too.
    [[nodiscard]] bool is_code(std::size_t index) const {
        return lines_[index].typewriter || listing_characters_[index];
    }

    /// Whether `text` holds a glyph that may show the face it is set in: a letter, a figure or a
    /// sign outside Chinese and Japanese, which take their own width whatever the face.
    static bool shows_face(std::string_view text) {
        return std::ranges::any_of(CodePoints(text), [](char32_t c) {
            return !is_white_space(c) && !is_wide(c) && (c < 0x80 || is_alphanumeric(c));
        });
    }

    /// How a line of a list set under a hanging indent ends, as `find_hanging_entries` found.
    enum class Hanging : std::uint8_t {
        /// In no such list, or left to the other rules: a line at the list's edge that fills the
        /// measure before another at the edge, as a paragraph's line beside the list does, one
        /// that goes on in Chinese or Japanese, and a line beside a mark on a baseline of its own.
        none,
        /// It fills the list's measure and its entry goes on under the indent.
        runs_on,
        /// It ends an entry, and the next entry starts at the edge.
        next_entry,
    };

    /// Finds the lists set under a hanging indent, as a list of references is, among the runs of
    /// plain lines of one size that follow one another in step: every line starts at the run's
    /// edge or under one indent a little further in, lines of the run end together at its
    /// measure, at least two of them or with the stretch's running text, and an entry longer
    /// than a line fills it, so that each line under the indent follows a full one. Most
    /// entries take a line, and those leave room for the next entry's first word or end well
    /// short of the measure; an entry's last line under the indent does too, and at least two
    /// entries start at the edge. A paragraph whose first line is indented is none: its first
    /// line runs on into a full line at the edge, or follows the short last line of the
    /// paragraph before, and most of its lines at the edge are full. The edge is where the first
    /// lines start, or, where the list reads as none from there, the start that most lines
    /// share within a mark's width of it, as where the stars of some entries are set out
    /// before it.
    /// A list whose entries are parted by space, as a list of references often is, is read
    /// across the runs of its entries where every space between them is the same and the lines
    /// around each are alike, and where at least two entries show the indent: a line at the edge
    /// after space, under a line at the edge that fills the measure, is no sign of a hanging
    /// indent, and the lines of one entry show it only once.
    void find_hanging_entries() {
        hanging_.assign(lines_.size(), Hanging::none);
        std::vector<Stretch> runs;
        for (std::size_t begin = 0; begin < lines_.size();) {
            std::size_t end = begin + 1;
            while (end < lines_.size() && is_list_line(begin) && in_step(end - 1) &&
                   is_list_line(end) && same_size(lines_[end - 1], lines_[end])) {
                ++end;
            }
            if (end - begin > 1) mark_hanging_entries({begin, end});
            runs.push_back({begin, end});
            begin = end;
        }
        for (std::size_t first = 0; first < runs.size();) {
            std::size_t last = first;
            while (last + 1 < runs.size() && parted_alike(runs[last], runs[last + 1], runs[first]))
                ++last;
            // The list runs from the first entry that shows the indent to the last: a paragraph
            // or a line that leads in to it, parted from it by the same space, is none of it.
            std::vector<std::size_t> hanging;
            for (std::size_t run = first; run <= last; ++run) {
                if (hangs_as_entry(runs[run])) hanging.push_back(run);
            }
            if (hanging.size() >= 2)
                mark_hanging_entries({runs[hanging.front()].begin, runs[hanging.back()].end});
            first = last + 1;
        }
    }

    /// Whether the line at `index` may be one of a list set under a hanging indent: plain, and
    /// neither numbered nor led by dots to its page.
    [[nodiscard]] bool is_list_line(std::size_t index) const {
        return lines_[index].plain && !lines_[index].numbered && !leaders_[index];
    }

    /// Whether the lines of `run` after its first start together under an indent, as those of
    /// an entry of a list set under a hanging indent do.
    [[nodiscard]] bool hangs_as_entry(Stretch run) const {
        if (run.end - run.begin < 2) return false;
        const PrintedLine& first = lines_[run.begin];
        const double tolerance = kStartTolerance * first.size;
        const double hang = lines_[run.begin + 1].box.x0;
        const double indent = hang - first.box.x0;
        return indent > tolerance && indent <= kMaxIndent * first.size &&
               std::ranges::all_of(std::views::iota(run.begin + 1, run.end), [&](std::size_t at) {
                   return std::abs(lines_[at].box.x0 - hang) <= tolerance;
               });
    }

    /// Whether `lower` follows `upper`, runs of lines in step, as the next entry of a list whose
    /// entries are parted by space, the list starting with the run `opening`: its first line is
    /// alike the last of `upper`, a space of less than a line under it, the space under
    /// `opening` again.
    [[nodiscard]] bool parted_alike(Stretch upper, Stretch lower, Stretch opening) const {
        const std::size_t above = upper.end - 1;
        if (!is_list_line(above) || !is_list_line(lower.begin) ||
            !same_size(lines_[above], lines_[lower.begin])) {
            return false;
        }
        const double step = step_after(above);
        const double usual = usual_steps_[above];
        return step > usual + kParagraphSpace && step < 2 * usual &&
               std::abs(step - step_after(opening.end - 1)) <= kEvenSteps;
    }

    /// Whether the line at `index` is a mark on a baseline of its own, as an accent, an operator
    /// or a script set below or above the line that holds it, or the figures under a fraction's
    /// bar: narrow, and of no letter but in the scripts that the import marks as such. A short
    /// word, as the last of a paragraph, is no mark, nor is a caret or a brace printed as such.
    [[nodiscard]] bool is_lone_mark(std::size_t index) const {
        static const std::string kLowered = document::as_notation("_{");
        static const std::string kRaised = document::as_notation("^{");
        const PrintedLine& line = lines_[index];
        const bool scripts = line.text.find(kLowered) != std::string::npos ||
                             line.text.find(kRaised) != std::string::npos;
        return line.box.x1 - line.box.x0 <= kMaxLoneMarkWidth * line.size &&
               line.text.find(' ') == std::string::npos &&
               (scripts || std::ranges::none_of(CodePoints(line.text), is_alphabetic));
    }

    /// Marks the breaks of `run` as `find_hanging_entries` tells, where it is such a list; the
    /// breaks between lines not in step are left to the other rules.
    void mark_hanging_entries(Stretch run) {
        // A mark on a baseline of its own belongs to no entry: the list is read from the others.
        std::vector<std::size_t> lines;
        for (std::size_t index = run.begin; index < run.end; ++index) {
            if (!is_lone_mark(index)) lines.push_back(index);
        }
        if (lines.size() < 2) return;
        const double size = lines_[lines.front()].size;
        double least = lines_[lines.front()].box.x0;
        double right = lines_[lines.front()].box.x1;
        for (const std::size_t index : lines) {
            least = std::min(least, lines_[index].box.x0);
            right = std::max(right, lines_[index].box.x1);
        }
        const std::vector<LineEnd> ends = ends_with_marks(lines, run);
        if (mark_entries_from(lines, ends, least, right)) return;
        // Else the edge may lie further in, with marks set out before it: each start within a
        // mark's width of the least, as many lines share it, lines starting together to within a
        // small part of the size.
        const double together = kJustifiedEdge * size;
        std::vector<std::pair<std::size_t, double>> edges;
        for (const std::size_t index : lines) {
            const double start = lines_[index].box.x0;
            if (start - least <= together || start - least > kMaxMarkOutdent * size ||
                std::ranges::any_of(edges, [&](const auto& edge) {
                    return std::abs(edge.second - start) <= together;
                })) {
                continue;
            }
            const auto sharing = std::ranges::count_if(lines, [&](std::size_t other) {
                return std::abs(lines_[other].box.x0 - start) <= together;
            });
            edges.emplace_back(static_cast<std::size_t>(sharing), start);
        }
        std::ranges::sort(edges, std::greater<>());
        for (const auto& [sharing, edge] : edges) {
            if (mark_entries_from(lines, ends, edge, right)) return;
        }
    }

    /// Where a line of a list ends, and whether it ends in a mark on a baseline of its own.
    struct LineEnd {
        double reach = 0;
        bool in_mark = false;
    };

    /// Where each of `lines`, those of `run` but its marks on baselines of their own, ends: a
    /// mark set right after a line's last glyph and across its height, as a large operator that
    /// an entry ends in, is the end of that line, not of one of its own.
    [[nodiscard]] std::vector<LineEnd> ends_with_marks(std::span<const std::size_t> lines,
                                                       Stretch run) const {
        std::vector<LineEnd> ends;
        for (const std::size_t index : lines)
            ends.push_back({.reach = lines_[index].box.x1});
        for (std::size_t mark = run.begin; mark < run.end; ++mark) {
            if (!is_lone_mark(mark)) continue;
            const Box& ink = lines_[mark].box;
            for (std::size_t at = 0; at < lines.size(); ++at) {
                const PrintedLine& line = lines_[lines[at]];
                const double gap = ink.x0 - line.box.x1;
                if (gap >= -kStartTolerance * line.size && gap <= kWordSpace * line.size &&
                    ink.y0 < line.box.y1 && line.box.y0 < ink.y1) {
                    ends[at] = {.reach = std::max(line.box.x1, ink.x1), .in_mark = true};
                }
            }
        }
        return ends;
    }

    /// Marks the breaks between `lines`, those of a run in their order, as a list whose entries
    /// start at `edge`, the marks set out before it included, and whose lines end at `right`,
    /// where it is one.
    bool mark_entries_from(std::span<const std::size_t> lines, std::span<const LineEnd> ends,
                           double edge, double right) {
        const double size = lines_[lines.front()].size;
        const double tolerance = kStartTolerance * size;
        const auto line = [&](std::size_t at) -> const PrintedLine& { return lines_[lines[at]]; };
        std::optional<double> hang;
        std::vector<bool> under(lines.size());
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const double start = line(at).box.x0;
            if (start - edge <= tolerance) continue;
            if (!hang) hang = start;
            if (std::abs(start - *hang) > tolerance || *hang - edge > kMaxIndent * size)
                return false;
            under[at] = true;
        }
        if (!hang) return false;
        // A line fills the measure where it ends at it, or, where it ends in a Chinese or
        // Japanese character, within a character of it, as such a line does that leaves its
        // last character to the next line with a mark that starts no line.
        const auto fills = [&](std::size_t at) {
            const std::string& text = line(at).text;
            const bool wide = is_wide(decode_before(text, text.size()).code_point);
            return right - line(at).box.x1 <= (wide ? 1 : kJustifiedEdge) * size;
        };
        const auto filling =
            std::ranges::count_if(std::views::iota(std::size_t{0}, lines.size()), fills);
        const bool measured =
            filling >= 2 || (running_measure_ &&
                             std::abs(running_measure_->right - right) <= kJustifiedEdge * size);
        if (!measured) return false;
        // Against the run's measure: the lines under the indent alone may seem to set one.
        const auto full = [&](std::size_t at) {
            return is_full(lines[at], &line(at + 1), right) ||
                   leaves_no_room_for_character(line(at), line(at + 1), right);
        };
        const auto leaves_room = [&](std::size_t at) {
            return !full(at) || right - line(at).box.x1 > kMaxRaggedShortfall * line(at).size;
        };
        std::size_t at_edge = 0;
        std::size_t entries = 0;
        std::size_t full_entries = 0;
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const bool last = at + 1 == lines.size();
            if (under[at]) {
                // An entry's last words may be set as one, as its pages are, and go under the
                // indent whole where they would not have fitted after the line above, short of a
                // small part of the measure. Words of Latin script parted by a space could have
                // been broken there, and after a comma or a stop the line above ended a clause:
                // a line of verse under such a line stands apart.
                const double width = line(at).box.x1 - line(at).box.x0;
                // A line that ends in a mark ends in no stop.
                const bool clause_goes_on =
                    at > 0 && (ends[at - 1].in_mark || (!ends_sentence(line(at - 1).text) &&
                                                        !ends_in_comma(line(at - 1).text)));
                const bool carried_whole =
                    at > 0 && (last || !under[at + 1]) && clause_goes_on &&
                    (line(at).text.find(' ') == std::string::npos ||
                     std::ranges::any_of(CodePoints(line(at).text), is_wide)) &&
                    width <= kMaxCarriedShare * (right - edge) &&
                    ends[at - 1].reach + width > right;
                if (at > 0 && !full(at - 1) && !carried_whole) return false;
                // An entry's last line under the indent ends short of the measure: one that
                // reaches it goes on, as the indented first line of a paragraph does. Space under
                // it ends the entry wherever it ends.
                const bool spaced = !last && !in_step(lines[at]);
                if ((last || !under[at + 1]) && !spaced &&
                    (fills(at) || (!last && !leaves_room(at)))) {
                    return false;
                }
                continue;
            }
            ++at_edge;
            if (!last && !under[at + 1]) {
                ++entries;
                full_entries += !leaves_room(at);
            }
        }
        if (at_edge < 2 || 2 * full_entries > entries) return false;
        // Chinese and Japanese break a line anywhere: a line at the edge before one that goes on
        // with such a character may go on too, where it ends no sentence.
        const auto runs_on_in_wide = [](const PrintedLine& upper, const PrintedLine& lower) {
            return is_wide(decode_at(lower.text, 0).code_point) && !ends_sentence(upper.text);
        };
        // A line at the edge whose entry goes on under the indent opens that entry, however full
        // the line at the edge above it, where more than one entry shows the indent: one line
        // under it alone may be the indented first line of a paragraph after two at the edge.
        const bool indents_shown = std::ranges::count(under, true) >= 2;
        const auto opens_hanging_entry = [&](std::size_t at) {
            return indents_shown && at + 1 < lines.size() && lines[at + 1] == lines[at] + 1 &&
                   under[at + 1];
        };
        // The breaks beside a mark between two of the lines are left to the other rules.
        for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
            if (lines[at + 1] != lines[at] + 1 || !in_step(lines[at])) continue;
            if (under[at + 1]) {
                hanging_[lines[at]] = Hanging::runs_on;
            } else if (under[at] || ((!fills(at) || opens_hanging_entry(at + 1)) &&
                                     !runs_on_in_wide(line(at), line(at + 1)))) {
                hanging_[lines[at]] = Hanging::next_entry;
            }
        }
        return true;
    }

    /// Finds the entries of lists set with a hanging indent whose lines wrap at the list's
    /// measure, as a change log's under each version, a glossary's or a bibliography's: each
    /// entry's first line stands out to the left of the lines it wraps into, which share one edge
    /// set in from it, and each line before a wrapped line leaves no room for the wrapped line's
    /// first word. The measure is as far as the lines of the run reach, but for those led by dots
    /// to their page, which the setter lets run out past it; the first word of a line led to its
    /// page takes the leader's room with it. Lines that end together show the measure, as the
    /// leaders of a list do, or the lines of a justified one, or the running text around.
    /// An indent shows such a list where at least two of its entries wrap so, and few of them
    /// leave room for the next word: lines of code or of an algorithm set in under a line that
    /// is only by chance the longest show none. Where the last line under the indent of an entry
    /// runs on into a line at the edge, as the indented first line of a paragraph does, the
    /// indent is a paragraph's. The subentries of an index are left to the other rules (below).
    void find_wrapped_entries() {
        wrapped_.assign(lines_.size(), false);
        const auto alike = [&](std::size_t upper, std::size_t lower) {
            return lines_[lower].plain && !lines_[lower].numbered &&
                   same_size(lines_[upper], lines_[lower]) && in_step(upper);
        };
        for (std::size_t begin = 0; begin < lines_.size();) {
            std::size_t end = begin + 1;
            if (lines_[begin].plain && !lines_[begin].numbered) {
                while (end < lines_.size() && alike(end - 1, end))
                    ++end;
            }
            if (end - begin > 2) mark_wrapped_entries({begin, end});
            begin = end;
        }
    }

    /// Where the lines of `run` wrap, as `find_wrapped_entries` tells: as far as its lines reach
    /// but those led to their page, where lines end together there, or the leaders end together
    /// beyond it, or the run's lines end at the running text's measure; else 0.
    [[nodiscard]] double wrapping_edge(Stretch run) const {
        double edge = 0;
        double leader_edge = 0;
        for (std::size_t index = run.begin; index < run.end; ++index) {
            double& reach = leaders_[index] ? leader_edge : edge;
            reach = std::max(reach, lines_[index].box.x1);
        }
        const double size = lines_[run.begin].size;
        // Lines that all fall well short of the leaders, as the versions over the entries of a
        // change log, are labels: the entries' words end at the leaders' measure.
        if (edge == 0 || (leader_edge != 0 && leader_edge - edge > kMaxIndent * size)) return 0;
        const double together = kJustifiedEdge * size;
        std::size_t at_edge = 0;
        std::size_t at_leader_edge = 0;
        for (std::size_t index = run.begin; index < run.end; ++index) {
            const double reach = lines_[index].box.x1;
            if (leaders_[index]) {
                at_leader_edge += leader_edge - reach <= together;
            } else {
                at_edge += edge - reach <= together;
            }
        }
        const bool running =
            running_measure_ && std::abs(running_measure_->right - edge) <= together;
        const bool shown =
            at_edge >= 2 || (at_leader_edge >= 2 && leader_edge >= edge - together) || running;
        return shown ? edge : 0;
    }

    /// Marks the breaks of `run`, lines in step, that wrap an entry under its hanging indent, as
    /// `find_wrapped_entries` tells.
    void mark_wrapped_entries(Stretch run) {
        const double edge = wrapping_edge(run);
        if (edge == 0) return;
        // An entry: the line that stands out and those under its indent.
        struct Entry {
            std::size_t opening;
            std::size_t end;
        };
        std::vector<Entry> entries;
        for (std::size_t opening = run.begin; opening + 1 < run.end; ++opening) {
            const double size = lines_[opening].size;
            const double tolerance = kStartTolerance * size;
            const double hang = lines_[opening + 1].box.x0;
            const double indent = hang - lines_[opening].box.x0;
            if (indent <= tolerance || indent > kMaxIndent * size) continue;
            std::size_t end = opening + 2;
            while (end < run.end && std::abs(lines_[end].box.x0 - hang) <= tolerance)
                ++end;
            entries.push_back({opening, end});
        }
        // A line that ends in a colon over one led to its page heads the subentries of an
        // index, as "pdfannot commands:" over "\pdfannot_widget_box:nnn . . . 4"; and a line set
        // in the middle under another, as the label of a picture without its caption, is none of
        // its text. The names of commands in a typewriter face that an entry lists are its words.
        const auto wraps = [&](std::size_t index) {
            PrintedLine next = lines_[index + 1];
            if ((next.to_page && lines_[index].text.ends_with(':')) || is_centred(index))
                return false;
            // Chinese and Japanese break after any of their characters: a first word that holds
            // them, as "※半角幅の" after the mark of a note, could have been broken after the
            // first, each taking the size and other characters about half of it.
            const std::string_view first_word = std::string_view(next.text).substr(
                0, std::min(next.text.find(' '), next.text.size()));
            double unit = 0;
            bool wide = false;
            for (const char32_t c : CodePoints(first_word)) {
                unit += (is_wide(c) ? 1 : kNarrowCharacterShare) * next.size;
                if (is_wide(c)) {
                    next.first_word = std::min(next.first_word, unit);
                    wide = true;
                    break;
                }
            }
            if (next.to_page) next.first_word += kLeaderRoom * next.size;
            // After a Chinese or Japanese character no space comes before it, and such lines are
            // set out to their measure: only ragged Latin lines leave room short of it.
            const PrintedLine& line = lines_[index];
            return wide && is_wide(decode_before(line.text, line.text.size()).code_point)
                       ? line.box.x1 + next.first_word > edge + kWideFitOverhang * line.size
                       : is_full(index, &next, edge);
        };
        // An entry of an index that leads to its page before the lines under it, or whose lines
        // under the indent lead to pages of their own, has subentries there, each of its own: the
        // entries read on lead to a page from their last line alone.
        const auto has_subentries = [&](const Entry& entry) {
            for (std::size_t index = entry.opening; index + 1 < entry.end; ++index) {
                if (leaders_[index]) return true;
            }
            return false;
        };
        // A listing that numbers its lines, each opening with its number after the number of the
        // one before at its edge, wraps a long line under its text only to show it: its lines
        // keep their breaks, as its writer's lines do.
        const auto numbered_line = [&](std::size_t index) -> std::optional<long> {
            const std::string_view text = lines_[index].text;
            const std::size_t space = text.find(' ');
            const std::string_view number = text.substr(0, space);
            if (space == std::string_view::npos || number.empty() ||
                number.size() > kMaxLineNumberFigures ||
                !std::ranges::all_of(number, [](char c) { return is_ascii_digit(c); })) {
                return std::nullopt;
            }
            return std::stol(std::string(number));
        };
        const auto in_numbered_listing = [&](const Entry& entry) {
            const std::optional<long> number = numbered_line(entry.opening);
            if (!number) return false;
            const double edge = lines_[entry.opening].box.x0;
            const double tolerance = kStartTolerance * lines_[entry.opening].size;
            for (std::size_t before = entry.opening; before > run.begin; --before) {
                if (std::abs(lines_[before - 1].box.x0 - edge) > tolerance) continue;
                const std::optional<long> previous = numbered_line(before - 1);
                return previous && *previous + 1 == *number;
            }
            return false;
        };
        // Lines under the indent with lines further in under them are entries of their own, as
        // those of a change log under its versions, or the subentries of an index under "Taxes:",
        // as "Income effectively" over "connected . . . 18": the lines of that indent open
        // entries, whatever their length.
        const auto opens_entries = [&](const Entry& entry) {
            const double hang = lines_[entry.opening + 1].box.x0;
            const double tolerance = kStartTolerance * lines_[entry.opening].size;
            return entry.end < run.end && lines_[entry.end].box.x0 - hang > tolerance;
        };
        // Entries of one indent: those whose lines stand out and hang alike, their starts set
        // together as one setting sets them, where the indented first line of a paragraph after
        // an item may start a little short of the item's indent.
        std::vector<bool> seen(entries.size());
        for (std::size_t first = 0; first < entries.size(); ++first) {
            if (seen[first]) continue;
            const Entry& model = entries[first];
            const double tolerance = kStartTolerance * lines_[model.opening].size;
            const double together = kJustifiedEdge * lines_[model.opening].size;
            std::vector<std::size_t> alike;
            for (std::size_t other = first; other < entries.size(); ++other) {
                const Entry& entry = entries[other];
                if (std::abs(lines_[entry.opening].box.x0 - lines_[model.opening].box.x0) <=
                        together &&
                    std::abs(lines_[entry.opening + 1].box.x0 - lines_[model.opening + 1].box.x0) <=
                        together) {
                    seen[other] = true;
                    if (!has_subentries(entry) && !in_numbered_listing(entry))
                        alike.push_back(other);
                }
            }
            std::size_t wrapping = 0;
            std::size_t loose = 0;
            bool list = true;
            for (const std::size_t at : alike) {
                const Entry& entry = entries[at];
                const std::size_t last = entry.end - 1;
                list = list && !opens_entries(entry);
                const bool into_edge =
                    entry.end < run.end &&
                    std::abs(lines_[entry.end].box.x0 - lines_[entry.opening].box.x0) <= tolerance;
                if (into_edge && !leaders_[last] && is_full(last, &lines_[entry.end], edge) &&
                    !ends_sentence(lines_[last].text)) {
                    list = false;
                }
                bool all = true;
                for (std::size_t index = entry.opening; index < last; ++index)
                    all = all && wraps(index);
                ++(all ? wrapping : loose);
            }
            if (!list || wrapping < 2 ||
                static_cast<double>(loose) >
                    kMaxLooseEntryShare * static_cast<double>(wrapping + loose)) {
                continue;
            }
            for (const std::size_t at : alike) {
                for (std::size_t index = entries[at].opening; index + 1 < entries[at].end; ++index)
                    wrapped_[index] = wrapped_[index] || wraps(index);
            }
        }
    }

    /// Whether `line` ends where the Chinese or Japanese character that starts `next` would not
    /// have fitted before `edge`: the character takes its size, and twice that where the mark
    /// after it is one that starts no line, as "，" or "）", and so goes with it. The line breaks
    /// a character early there.
    [[nodiscard]] static bool leaves_no_room_for_character(const PrintedLine& line,
                                                           const PrintedLine& next, double edge) {
        const Decoded first = decode_at(next.text, 0);
        if (!is_wide(first.code_point)) return false;
        const bool mark_after = first.length < next.text.size() &&
                                opens_no_line(decode_at(next.text, first.length).code_point);
        const double room = (mark_after ? 2 : 1) * next.size;
        return line.box.x1 + room > edge + kWideFitOverhang * line.size;
    }

    /// Whether the line at `index` ends where the next word would not have fitted, on the width
    /// of the lines around it.
    [[nodiscard]] bool is_full(std::size_t index) const { return full_[index]; }

    /// Whether the line of `b`, in a block too short to show a measure of its own, ends where
    /// the next line's first word would have fitted before the edge of the column that the
    /// running text of its page fills, as `measure_against_page` found it, and the block ends
    /// well short of that edge: a short item, a key and its description or a row of settings
    /// ends where its writer ended it. The next line starts where it does, or under its text
    /// after its mark. A quotation or a caption set in a narrower box comes within a few ems of
    /// the edge, as a long word that would not have fitted before it keeps to its line. A line
    /// that ends in a word, a comma or a hyphen may go on, as one whose sentence goes on in small
    /// letters or Chinese or Japanese does, which may be set in a narrower box of its own, as a
    /// table's cell.
    [[nodiscard]] bool room_before_page_edge(const Break& b) const {
        if (b.index >= page_columns_.size()) return false;
        const ColumnMeasure& column = page_columns_[b.index];
        const PrintedLine& line = b.line;
        const std::string_view text = line.text;
        if (column.right == 0 ||
            ((b.next_lowercase || is_wide(decode_at(b.next.text, 0).code_point)) &&
             !b.sentence_ends) ||
            ends_in_clause(text) || ends_in_comma(text) ||
            is_alphabetic(decode_before(text, text.size()).code_point)) {
            return false;
        }
        const double tolerance = kStartTolerance * line.size;
        const bool under = std::abs(b.indent) <= tolerance ||
                           (starts_item(text) && line.label_end > 0 &&
                            std::abs(b.next.box.x0 - line.label_end) <= tolerance);
        // A line set in under the line above that runs on into it carries that line on, as the
        // rest of a command's syntax broken over lines, or a line of a paragraph of some shape,
        // does: its lines end where the entry's measure ends them.
        const Block& block = blocks_[b.index];
        if (b.index > block.lines.begin && line.box.x0 - lines_[b.index - 1].box.x0 > tolerance &&
            decide(b.index - 1).joined) {
            return false;
        }
        const bool well_short = column.right - block.edge > kMaxIndent * line.size;
        return under && well_short && !is_full(b.index, &b.next, column.right);
    }

    /// Finds the column that the stretch's running text fills, where the document is too short
    /// to show columns of its running text on page after page: two or more lines of it of
    /// different blocks, as the full first lines of short paragraphs, end together at the
    /// furthest edge that its running lines reach. Lines of one block end together wherever
    /// its own measure ends them, and the longest lines of verse reach no edge of another's.
    void find_own_column() {
        own_column_.reset();
        if (!running_columns_.empty() || column_right_ == 0) return;
        std::optional<std::size_t> first_block;
        bool apart = false;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const PrintedLine& line = lines_[index];
            if (!line.running || !line.plain ||
                column_right_ - line.box.x1 > kJustifiedEdge * line.size) {
                continue;
            }
            if (!first_block) {
                first_block = blocks_[index].lines.begin;
            } else if (blocks_[index].lines.begin != *first_block) {
                apart = true;
                break;
            }
        }
        if (apart) own_column_ = ColumnMeasure{column_left_, column_right_};
    }

    /// The columns that a line too short to show its own measure is held to: those of the
    /// document's running text, or the stretch's own, as `find_own_column` found it.
    [[nodiscard]] std::span<const ColumnMeasure> columns_held_to() const {
        if (own_column_) return {&*own_column_, 1};
        return running_columns_;
    }

    /// Whether the line at `index` stands in a block of lines that end apart, well short of the
    /// column of the document's running text, as `measure_against` found it.
    [[nodiscard]] bool short_of_column(std::size_t index) const {
        return index < short_of_column_.size() && short_of_column_[index];
    }

    /// Whether the line at `index` fills a column of the document's running text, as
    /// `measure_against` found it.
    [[nodiscard]] bool fills_column(std::size_t index) const {
        return index < column_edges_.size() && column_edges_[index] != 0;
    }

    /// Whether the line at `index` fills `column`: it starts where the column does, or as its
    /// indented first line, ends short of its edge, and the first word of `next` would not have
    /// fitted before it.
    [[nodiscard]] bool fills(const ColumnMeasure& column, std::size_t index,
                             const PrintedLine* next) const {
        const PrintedLine& line = lines_[index];
        return std::abs(line.box.x0 - column.left) <= kMaxIndent * line.size &&
               line.box.x1 <= column.right + kFitTolerance * line.size &&
               is_full(index, next, column.right);
    }

    /// Whether the line at `index` fills a column of the document's running text, whatever
    /// the lines around it, before `next`.
    [[nodiscard]] bool fills_running_column(std::size_t index, const PrintedLine& next) const {
        return std::ranges::any_of(running_columns_, [&](const ColumnMeasure& column) {
            return fills(column, index, &next);
        });
    }

    /// Whether the line at `index` ends where the first word of `next`, if any, would not have
    /// fitted, before `edge` or that of the lines around it.
    [[nodiscard]] bool is_full(std::size_t index, const PrintedLine* next,
                               std::optional<double> column_edge = std::nullopt) const {
        const PrintedLine& line = lines_[index];
        // While the blocks are being found, their edges are not yet known: an edge given is used
        // without looking one up.
        const double edge = column_edge ? *column_edge : blocks_[index].edge;
        if (!next) return line.box.x1 + kWordSpace * line.size > edge;
        // Chinese and Japanese put no space before the next character.
        const bool spaced = !(is_wide(decode_before(line.text, line.text.size()).code_point) &&
                              is_wide(decode_at(next->text, 0).code_point));
        const double space = spaced ? kWordSpace * line.size : 0;
        // Ragged lines are set to a width that none of them may fill, and the width of a word
        // is told from its share of the characters of its line.
        const double slack = (spaced ? -kFitTolerance : kWideFitOverhang) * line.size;
        return line.box.x1 + space + next->first_word > edge + slack;
    }

    /// Whether the line at `other` of `block` ends its paragraph before the indented first line
    /// of the next one: it ends a sentence, the next line starts further in, by no more than an
    /// indent, and the line under that starts where this one does.
    [[nodiscard]] bool ends_before_indent(std::size_t other, Stretch block) const {
        const PrintedLine& line = lines_[other];
        const PrintedLine& next = lines_[other + 1];
        const double tolerance = kStartTolerance * next.size;
        const double indent = next.box.x0 - line.box.x0;
        if (!ends_sentence(line.text) || indent <= tolerance || indent > kMaxIndent * next.size)
            return false;
        return other + 2 < block.end &&
               std::abs(lines_[other + 2].box.x0 - line.box.x0) <= tolerance;
    }

    /// Whether most lines around that at `index` are full, as those of paragraphs are, rather
    /// than verse, whose longest lines are full. A short line that ends its paragraph, before one
    /// that opens a note with its raised mark or the indented first line of the next paragraph,
    /// is as short there as in verse and tells neither, but for the line at `index` itself,
    /// whose break is the one in question. That line, where its block is too short to show a
    /// measure of its own, is full only where it fills the column of the document's running text
    /// that the block stands in, as its longest line may fall well short of it, unless the next
    /// line hangs under its text after its label, as that of a numbered heading on two lines.
    [[nodiscard]] bool among_full_lines(std::size_t index) const {
        const Stretch block = block_around(index);
        const double column = index < block_columns_.size() ? block_columns_[index] : 0;
        const bool others_full =
            std::ranges::any_of(std::views::iota(block.begin, block.end), [&](std::size_t other) {
                return other != index && !number_beside(other) && is_full(other);
            });
        const bool fills_its_column =
            column == 0 || others_full || hangs_under_label(index) ||
            is_full(index, index + 1 < lines_.size() ? &lines_[index + 1] : nullptr, column);
        std::size_t full = 0;
        std::size_t telling = 0;
        bool numbered = false;
        bool unnumbered = false;
        // The same of numbers in the margin before the lines, and how many lines end within a
        // space of the block's longest, as all but the last of a justified paragraph do.
        bool numbered_before = false;
        bool unnumbered_before = false;
        double longest = 0;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            if (!number_beside(other)) longest = std::max(longest, lines_[other].box.x1);
        }
        std::size_t at_edge = 0;
        std::size_t ending = 0;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            if (number_beside(other)) {
                numbered = true;
                continue;
            }
            // A line that the next follows with no number between.
            unnumbered = unnumbered || (other + 1 < block.end && !number_beside(other + 1));
            numbered_before = numbered_before || lines_[other].number_apart;
            unnumbered_before =
                unnumbered_before || (other + 1 < block.end && !lines_[other + 1].number_apart);
            if (other + 1 < block.end) {
                ++ending;
                at_edge += longest - lines_[other].box.x1 <= kWordSpace * lines_[other].size;
            }
            // A line that a rule drawn between its words stretches to the width of its box
            // shows no measure: its words fall short of it.
            const PrintedLine& at = lines_[other];
            const bool stretched_by_rule = 2 * at.ruled > at.box.x1 - at.box.x0;
            if (is_full(other) && (other != index || fills_its_column) && !stretched_by_rule) {
                ++full;
            } else if (other != index && other + 1 < block.end &&
                       (opens_note(lines_[other + 1].text) || ends_before_indent(other, block))) {
                continue;
            }
            ++telling;
        }
        // Lines numbered every few lines, their numbers left beside them where the numbers of
        // prose are read after it, are verse however near the longest of them end.
        if (numbered && unnumbered) return false;
        // Numbered prose fills its measure from line to line, where verse ends its lines apart.
        if (numbered_before && unnumbered_before && 2 * at_edge < ending) return false;
        return 2 * full >= telling;
    }

    /// Whether the line at `index` starts a paragraph's short run of lines that fill the measure
    /// of the column, as one of two or three lines among items or other short paragraphs does,
    /// rather than verse, whose lines fall short of the measure or end no sentence: it reaches
    /// the edge at which lines of running text of the column end together, and the lines under
    /// it fill that measure too until one falls short of it and ends a sentence or a clause, as
    /// the last line of a paragraph does, or leads into a display.
    [[nodiscard]] bool fills_measure(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        // A paragraph among lines too few to show a measure of their own is held to the column
        // of the document's running text that its first line fills, where that line ends no
        // sentence: one that does may be a paragraph of its own.
        const bool held_to_column =
            measure_ == 0 && index < column_edges_.size() && !ends_sentence(line.text);
        const double measure = held_to_column ? column_edges_[index] : measure_;
        if (measure == 0) return false;
        // Chinese and Japanese break a line anywhere, where other text runs on in small letters.
        const bool wide =
            is_wide(decode_before(line.text, line.text.size()).code_point) ||
            (index + 1 < lines_.size() && is_wide(decode_at(lines_[index + 1].text, 0).code_point));
        // Other text may set a table of names to one width, which its own lines show as well as
        // a paragraph's do; a line that reaches the edge of the column of the running text
        // around it is running text too, where a long line of verse in a large face may leave
        // no room for the next line's first word well short of that edge.
        const bool reaches = line.box.x1 >= measure - kWordSpace * line.size;
        if (!line.running || (!wide && !(held_to_column && reaches))) return false;
        // The first line may be indented, or hang out before an item's text or after a name in
        // the margin; the lines under it start together.
        const double tolerance = kStartTolerance * line.size;
        const Stretch block = block_around(index);
        for (std::size_t at = index; at + 1 < block.end; ++at) {
            const PrintedLine& next = lines_[at + 1];
            const double start = at == index ? kMaxIndent * line.size : tolerance;
            const bool under_label = at == index && hangs_under_label(at);
            if (!in_step(at) || !next.plain || !same_size(line, next) ||
                (std::abs(next.box.x0 - lines_[at].box.x0) > start && !under_label) ||
                !is_full(at, &next, measure)) {
                return false;
            }
            if (at + 2 == block.end) return ends_sentence(without_note_mark(next.text));
            // The last line ends its sentence, or leads in words into a display set in from the
            // lines above, as a formula that its sentence goes on in, of figures or of names.
            const PrintedLine& after = lines_[at + 2];
            if (!is_full(at + 1, &after, measure)) {
                const bool into_display =
                    next.running && after.box.x0 - next.box.x0 > kMaxIndent * line.size;
                return ends_sentence(without_note_mark(next.text)) || into_display;
            }
            if (!next.running) return false;
        }
        return false;
    }

    /// Whether the line of `b` fills its measure whatever the lines around it, as the first line
    /// of a paragraph of two or three among one-line paragraphs, items or headings does: it
    /// ends no sentence, and, Chinese or Japanese where it breaks, reaches the edge at which
    /// other full lines of its block end, leaving no room there for the next line's first
    /// character, or ends within a character of the edge of the column of the running text
    /// where it is the block's only full line, as the lines of a paragraph set in by a character
    /// do. A line of words reaches that column's edge so near that the next line's first word
    /// would not have fitted after it, and the next line is more than a word; the next line
    /// starts where the block's lines do, or under the text after a label that hangs out before
    /// it. The line opens its paragraph, or a full line before it runs into it. Verse ends its
    /// long lines at one edge too, but each after or before a short line that ends no sentence
    /// and runs into the next line at its start: the short line here ends its sentence, goes on
    /// full itself, or ends its block or paragraph, as before an indented first line.
    [[nodiscard]] bool fills_to_edge(const Break& b) const {
        const PrintedLine& line = b.line;
        const PrintedLine& next = b.next;
        const bool wide = is_wide(decode_before(line.text, line.text.size()).code_point) ||
                          is_wide(decode_at(next.text, 0).code_point);
        if (ends_sentence(without_note_mark(line.text)) || !line.running || line.cells ||
            next.cells || line.typewriter || next.typewriter || !same_size(line, next)) {
            return false;
        }
        const double size = line.size;
        const double tolerance = kStartTolerance * size;
        // The next line starts under this one, or further out where this one is indented.
        const bool under = (!line.label_apart && next.box.x0 >= line.box.x0 - kMaxIndent * size &&
                            next.box.x0 <= line.box.x0 + tolerance) ||
                           hangs_under_label(b.index);
        // The next line holds the text that goes on, not a word alone, as the name of the next
        // entry set out in the margin where its text goes on over the page. A line of words goes
        // on only into running text, which is words enough for a clause, that starts right under
        // it, or under its text after its label: an item, a numbered heading, a line beside a
        // number in the margin and the next entry of a list whose mark hangs out keep their
        // breaks.
        const bool words_go_on =
            next.running && !starts_item(line.text) && !starts_item(next.text) &&
            !number_beside(b.index) && !number_beside(b.index + 1) &&
            (std::abs(next.box.x0 - line.box.x0) <= tolerance || hangs_under_label(b.index));
        const bool text_goes_on = wide ? is_wide(decode_at(next.text, 0).code_point) ||
                                             next.label_end != 0 || is_full(b.index + 1)
                                       : words_go_on;
        if (!under || !text_goes_on) return false;
        // The line opens its paragraph, or goes on from a full line: a line of verse may reach
        // the measure after a short one that ends no sentence.
        const Stretch block = block_around(b.index);
        const std::size_t before = b.index - 1;
        const bool opens = b.index == block.begin || line.box.x0 - next.box.x0 > tolerance ||
                           hangs_under_label(b.index) ||
                           ends_sentence(without_note_mark(lines_[before].text)) ||
                           (is_full(before) && decide(before).joined);
        if (!opens) return false;
        const bool edge_shared =
            wide &&
            std::ranges::any_of(std::views::iota(block.begin, block.end), [&](std::size_t other) {
                return other != b.index && other + 1 < block.end && is_full(other) &&
                       std::abs(lines_[other].box.x1 - line.box.x1) <= kFitTolerance * size;
            });
        const bool reaches_column =
            std::ranges::any_of(columns_held_to(), [&](const ColumnMeasure& column) {
                return next.box.x0 >= column.left - kMaxIndent * size &&
                       line.box.x1 - next.box.x0 >=
                           kMinFilledColumnShare * (column.right - column.left) &&
                       std::abs(column.right - line.box.x1) <= kFitTolerance * size &&
                       (wide || column.right - line.box.x1 < kWordSpace * size + next.first_word);
            });
        if (!(edge_shared && is_full(b.index)) && !reaches_column) return false;
        // How the paragraph goes on after the next line.
        const std::size_t after = b.index + 2;
        if (after >= lines_.size() || after >= block.end || is_full(b.index + 1) ||
            ends_sentence(without_note_mark(next.text))) {
            return true;
        }
        const double indent = lines_[after].box.x0 - next.box.x0;
        if (indent > tolerance && indent <= kMaxIndent * size) return true;
        if (is_full(after)) return false;
        return std::ranges::none_of(
            std::views::iota(block.begin, block.end - 1), [&](std::size_t other) {
                return other != b.index && is_full(other) && !is_full(other + 1) &&
                       !ends_sentence(without_note_mark(lines_[other + 1].text));
            });
    }

    /// The furthest edge at which at least `kMinColumnLines` lines of running text end together,
    /// as the justified lines of a column do, 0 where none does, as where all lines are ragged.
    static double shared_edge(const std::vector<PrintedLine>& lines, bool past_overruns = false) {
        std::vector<std::pair<double, double>> ends;
        for (const PrintedLine& line : lines) {
            if (line.running) ends.emplace_back(line.box.x1, line.size);
        }
        return shared_end(std::move(ends), past_overruns);
    }

    /// Where the running lines of `lines` start and end together: the start that the most of
    /// them share, at least `kMinColumnLines`, and the edge that `shared_edge` finds.
    static std::optional<ColumnMeasure> find_running_measure(
        const std::vector<PrintedLine>& lines) {
        const double edge = shared_edge(lines);
        if (edge == 0) return std::nullopt;
        std::vector<std::pair<double, double>> starts;
        for (const PrintedLine& line : lines) {
            if (line.running) starts.emplace_back(line.box.x0, line.size);
        }
        std::ranges::sort(starts);
        std::size_t most = 0;
        double left = 0;
        for (std::size_t first = 0, last = 0; first < starts.size(); ++first) {
            const auto [start, size] = starts[first];
            last = std::max(last, first);
            while (last + 1 < starts.size() &&
                   starts[last + 1].first - start <= kStartTolerance * size) {
                ++last;
            }
            if (last - first + 1 > most) {
                most = last - first + 1;
                left = start;
            }
        }
        if (most < kMinColumnLines) return std::nullopt;
        return ColumnMeasure{left, edge};
    }

    /// Whether the line of `b` and the next each stand beside a note of their own, as the forms
    /// of a list of keys beside the names of the keys, in a ragged block whose longest line ends
    /// well short of the column of the running text, and the first word of the next line would
    /// have fitted in that column: such lines are ended on purpose, where the lines of prose
    /// beside a stack of names, or beside a note over two lines, end together at their measure.
    /// The column ends where its running lines end together, where they do: a line that runs
    /// over it reaches further than any line of the column's measure.
    [[nodiscard]] bool named_apart(const Break& b) const {
        const double right = running_measure_ ? running_measure_->right : column_right_;
        return b.line.named && b.next.named && right != 0 && !blocks_[b.index].shared &&
               blocks_[b.index].edge <= right - kMaxIndent * b.line.size &&
               !is_full(b.index, &b.next, right);
    }

    /// Whether the line of `b` ends in a colon before items that it leads in to, or is one of
    /// those items before the next: at least `kMinColumnLines` lines of its size that start where
    /// the line with the colon starts follow it in step, and each but the last leaves room for
    /// the next one's first word against the edge of the document's running text, as a list of
    /// keys, each with a short description, does. The items may end together by chance, as where
    /// their keys take one width, and so show an edge of their own that each seems to fill; each
    /// word of such an item then stands under the same word of the item above, where the lines of
    /// a paragraph justified to a narrower measure, as beside a figure, end together wherever the
    /// spaces that fill each line put its words.
    [[nodiscard]] bool items_led_in(const Break& b) const {
        const double right = running_measure_ ? running_measure_->right : column_right_;
        if (right == 0) return false;
        const auto ends_in_colon = [&](std::size_t index) {
            const std::string_view text = lines_[index].text;
            return text.ends_with(':') || text.ends_with("\uFF1A");
        };
        // Whether the line at `index` goes on to the next as the lead or an item of the list.
        const auto to_item = [&](std::size_t index, bool lead) {
            const PrintedLine& line = lines_[index];
            const PrintedLine& next = lines_[index + 1];
            return next.plain && !next.numbered && same_size(line, next) &&
                   std::abs(next.box.x0 - line.box.x0) <= kStartTolerance * line.size &&
                   in_step(index) && (lead || !is_full(index, &next, right));
        };
        std::size_t lead = b.index;
        if (!to_item(lead, ends_in_colon(lead))) return false;
        for (std::size_t reach = 0; !ends_in_colon(lead); ++reach) {
            if (lead == 0 || reach == kParagraphReach ||
                !to_item(lead - 1, ends_in_colon(lead - 1)))
                return false;
            --lead;
        }
        // Whether the line at `index` ends where the next does, its words not over the next's.
        const auto justified_apart = [&](std::size_t index) {
            const PrintedLine& line = lines_[index];
            const PrintedLine& next = lines_[index + 1];
            const double size = line.size;
            const auto under = [&](double start, double below) {
                return (std::isnan(start) && std::isnan(below)) ||
                       std::abs(start - below) <= kWordUnderWord * size;
            };
            return std::abs(next.box.x1 - line.box.x1) <= kJustifiedEdge * size &&
                   !std::ranges::equal(line.word_starts, next.word_starts, under);
        };
        std::size_t items = 0;
        for (std::size_t index = lead;
             index + 1 < lines_.size() && items < kMinColumnLines && to_item(index, index == lead);
             ++index) {
            if (index > lead && justified_apart(index)) return false;
            ++items;
        }
        return items >= kMinColumnLines;
    }

    /// Whether the line of `b` carries the title of an entry of contents on into the line that
    /// leads to its page: the title goes on, and the next line starts where this one does, under
    /// the title of the entry above it, in step and in its size.
    [[nodiscard]] bool carried_to_page(const Break& b) const {
        const std::size_t next = b.index + 1;
        if (!b.goes_on || !leaders_[next] || b.index == 0 || leaders_[b.index] ||
            std::abs(b.indent) > kStartTolerance * b.line.size || !in_step(b.index) ||
            !same_size(b.line, b.next)) {
            return false;
        }
        const PrintedLine& above = lines_[b.index - 1];
        return in_step(b.index - 1) && same_size(above, b.line) && hangs_under(above, b.line);
    }

    /// Whether the line of `b` stands among names set one under another, each a line of its own,
    /// as the variants of a command over its description: the next line, a name or two that
    /// end no sentence, starts where it starts, its second word just where a word of this line
    /// starts, as in the columns of a table, and no other line of the block that starts there
    /// is running text. The block shows no measure but the end of its longest line. A line that
    /// ends in a small word, a comma or a hyphen goes on, and so does Chinese or Japanese, which
    /// breaks between any two characters.
    [[nodiscard]] bool among_names(const Break& b) const {
        const double tolerance = kStartTolerance * b.line.size;
        const double second = b.next.word_starts[0];
        const std::string_view text = b.line.text;
        if (std::abs(b.indent) > tolerance || b.next.running || b.goes_on ||
            ends_sentence(b.next.text) || blocks_[b.index].shared || ends_in_small_word(text) ||
            ends_in_clause(text) || is_wide(decode_before(text, text.size()).code_point) ||
            is_wide(decode_at(b.next.text, 0).code_point) ||
            std::ranges::none_of(b.line.word_starts, [&](double start) {
                return std::abs(start - second) <= kWordUnderWord * b.line.size;
            })) {
            return false;
        }
        const Stretch block = block_around(b.index);
        return std::ranges::none_of(std::views::iota(block.begin, block.end), [&](std::size_t at) {
            return at != b.index && lines_[at].running &&
                   std::abs(lines_[at].box.x0 - b.line.box.x0) <= tolerance;
        });
    }

    /// Whether the line of `b` and the next are rows of a list set in fields, as tags before
    /// their names: the lines of the block start together, and the second word of each starts
    /// at one place, as at a tab stop, though their first words end apart by more than a space
    /// could stretch; a line that starts there carries the name of the row above it on. A line
    /// of running text starts its second word where its first word ends. A line that starts
    /// there a paragraph's space under a row, further than the rows stand apart, as the
    /// description under a box of keys, carries nothing on: the rows end there.
    [[nodiscard]] bool set_in_fields(const Break& b) const {
        const double size = b.line.size;
        const double tolerance = kStartTolerance * size;
        const double tab = b.line.label_end;
        if (tab <= 0 || breaks_word(b.line, b.next)) return false;
        const Stretch block = block_around(b.index);
        const bool under_rows = b.index > block.begin &&
                                std::abs(b.next.box.x0 - tab) <= tolerance &&
                                step_after(b.index) > step_after(b.index - 1) + kParagraphSpace;
        if (std::abs(b.indent) > tolerance && !under_rows) return false;
        std::size_t rows = 0;
        bool field_apart = false;
        double first_end = b.line.first_word_end;
        double last_end = first_end;
        for (std::size_t at = block.begin; at < block.end; ++at) {
            const PrintedLine& line = lines_[at];
            if (std::abs(line.box.x0 - tab) <= tolerance) continue;
            if (std::abs(line.box.x0 - b.line.box.x0) > tolerance || line.label_end <= 0 ||
                std::abs(line.label_end - tab) > kWordUnderWord * size || fills_column(at)) {
                return false;
            }
            ++rows;
            field_apart = field_apart || sets_field_apart(line);
            first_end = std::min(first_end, line.first_word_end);
            last_end = std::max(last_end, line.first_word_end);
        }
        return rows >= kMinColumnLines && last_end - first_end >= kWordSpace * size && field_apart;
    }

    /// Whether the line of `b` and the next are in one size, each of just the first word and the
    /// `kHangingWords` after it whose starts a line records, and each of those after the first
    /// starts where the other's does, however wide their first words: every word of one stands
    /// under a word of the other, as running lines of so few words, justified to a narrow
    /// column, do not, and as names set flush right before the rest of their rows do. A series
    /// of figures of one width, as the pages of an index, lines up too, and goes on after its
    /// comma.
    [[nodiscard]] static bool words_line_up(const Break& b) {
        const double size = b.line.size;
        const auto few_words = [](std::string_view text) {
            return static_cast<std::size_t>(std::ranges::count(trim(text), ' ')) <= kHangingWords;
        };
        if (!same_size(b.line, b.next) || !b.line.plain || !b.next.plain ||
            !few_words(b.line.text) || !few_words(b.next.text) || ends_in_comma(b.line.text)) {
            return false;
        }
        return std::ranges::all_of(std::views::iota(std::size_t{0}, kHangingWords),
                                   [&](std::size_t word) {
                                       const double start = b.line.word_starts[word];
                                       const double under = b.next.word_starts[word];
                                       return std::abs(start - under) <= kWordUnderWord * size;
                                   });
    }

    /// Whether the space after the first word of `line` is wider than those between its other
    /// words by more than a word space, as the space before the second field of a row is where
    /// the first field is short: a justified line spreads all its spaces alike, though a
    /// printer may widen the space after a stop. A line of two words, whose one space is also
    /// the space before its last word, sets no field apart; one of several segments has its
    /// field set apart as a cell.
    [[nodiscard]] static bool sets_field_apart(const PrintedLine& line) {
        if (line.parts > 1) return true;
        const std::string_view text = line.text;
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos || space == 0) return false;
        if (ends_sentence(text.substr(0, space))) return false;
        const double first = line.label_end - line.first_word_end;
        const double others = std::max(line.widest_word_space, line.last_word_space);
        return first - others > kWordSpace * line.size;
    }

    /// Whether the lines around that at `index` stand as a listing does, as the lines of a
    /// program or of commands set in the face of the text: they all start further in than the
    /// running text of the column, and the longest of them ends well short of it.
    [[nodiscard]] bool in_listing(std::size_t index) const {
        const Stretch block = block_around(index);
        const double size = lines_[index].size;
        if (column_right_ == 0 || blocks_[index].edge > column_right_ - kMaxIndent * size)
            return false;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            if (lines_[other].box.x0 <= column_left_ + kStartTolerance * size) return false;
        }
        return true;
    }

    /// Whether the line of `b`, which ends a sentence, is the first line of a paragraph that goes
    /// on under it: it reaches its measure, and does not merely stop where a long first word of
    /// the next line would not have fitted, and that measure is the edge at which the lines of
    /// its block end together, as justified lines do, the next line among them, or that of a
    /// column of the document's running text; the next line starts where it starts, or where the
    /// lines under an indented first line do, and opens no note or numbered entry of its own. A
    /// ragged column shows no such edge, however near its longest lines come to one another. Verse,
    /// and entries of a line each, may fill a justified measure too, each line its sentence: a line
    /// of the block under this one that reaches the measure and ends none, or one that falls short
    /// of it and ends its sentence, as a paragraph's last line does, or one before the indented
    /// first line of the next paragraph, shows that the paragraph goes on, as does a short line
    /// that ends none at the foot of the block, whose sentence goes on past it, as into a display;
    /// a short line that ends none above more of the block is a label.
    [[nodiscard]] bool opens_paragraph(const Break& b) const {
        const std::size_t index = b.index;
        const PrintedLine& line = b.line;
        const double start = kStartTolerance * line.size;
        const double edge = kJustifiedEdge * line.size;
        const Block& block = blocks_[index];
        const bool justified = block.shared && block.edge - line.box.x1 <= edge &&
                               is_full(index + 1) && std::abs(b.next.box.x1 - line.box.x1) <= edge;
        const bool in_column = fills_column(index) && column_edges_[index] - line.box.x1 <= edge;
        // A block too short to show its own measure, set in from the column of its page's running
        // text, as the description under a term is, reaches the column's edge where the first
        // word of the next line would not have fitted before it. Notes set in under the text
        // may each be a line that ends its sentence there. Only such a block is held to the
        // page's column at all.
        const ColumnMeasure page_column =
            index < page_columns_.size() ? page_columns_[index] : ColumnMeasure{0, 0};
        const bool in_page_column = page_column.right != 0 && !opens_note(line.text) &&
                                    line.box.x0 > page_column.left + start &&
                                    page_column.right - line.box.x1 <= edge &&
                                    is_full(index, &b.next, page_column.right);
        // A note opens with its raised mark, a row or an entry of a list with its number, and an
        // item with the mark drawn before it.
        const bool next_opens_entry =
            opens_note(b.next.text) || starts_with_number(b.next.text) || marked(index + 1);
        const bool starts_with_next = b.indent <= start && -b.indent <= kMaxIndent * line.size;
        if (!is_full(index) || !starts_with_next || !(justified || in_column || in_page_column) ||
            next_opens_entry) {
            return false;
        }
        // A Chinese or Japanese stop at the end of this line may reach past the column's edge.
        const double measure = in_column        ? column_edges_[index]
                               : in_page_column ? page_column.right
                                                : line.box.x1;
        for (std::size_t at = index + 1; at < block.lines.end; ++at) {
            const PrintedLine& under = lines_[at];
            const bool reaches = measure - under.box.x1 <= edge;
            const bool last = at + 1 == block.lines.end;
            if (!ends_sentence(under.text, /*clauses=*/false)) return reaches || last;
            if (!reaches) return true;
            if (last) return false;
            const double indent = lines_[at + 1].box.x0 - under.box.x0;
            if (indent > start) return indent <= kMaxIndent * line.size;
            if (-indent > start) return false;
        }
        return false;
    }

    /// Whether the line at `index` ends at its measure: where lines of its block end together,
    /// where the column of the running text that it fills ends, or the measure of the stretch's
    /// running text. The longest line of a block that shows no edge of its own sets its measure
    /// only where the block stands apart from the running text, as a quotation does. A line that
    /// ends where the lines on either side of it end together, or just past, as one that could
    /// not be broken in time, reaches their measure too. A Chinese or Japanese mark at its end
    /// may be set in half its width.
    [[nodiscard]] bool reaches_measure(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const char32_t last = decode_before(line.text, line.text.size()).code_point;
        const double slack =
            kJustifiedEdge + (is_wide(last) && !is_alphanumeric(last) ? kMarkSetHalf : 0);
        const auto reaches = [&](double edge) { return edge - line.box.x1 <= slack * line.size; };
        const Block& block = blocks_[index];
        const bool in_running_text =
            running_measure_ &&
            std::abs(line.box.x0 - running_measure_->left) <= kStartTolerance * line.size;
        // The lines on either side end together at an edge that it reaches, or runs past by no
        // more than a word that could not be broken.
        const bool between_together = [&] {
            if (index == block.lines.begin || index + 1 == block.lines.end) return false;
            const double above = lines_[index - 1].box.x1;
            const double below = lines_[index + 1].box.x1;
            return std::abs(above - below) <= kJustifiedEdge * line.size &&
                   reaches(std::max(above, below)) &&
                   line.box.x1 - std::min(above, below) <= kFitTolerance * line.size;
        }();
        return ((block.shared || !in_running_text) && reaches(block.edge)) || between_together ||
               (fills_column(index) && reaches(column_edges_[index])) ||
               (running_measure_ && reaches(running_measure_->right));
    }

    /// Whether the line of `b` ends in a word cut at a hyphen that the next line finishes,
    /// however few lines its block holds to show it running text: the line fills its measure,
    /// and the next starts where it starts, in step with it and in its size and face. Code in a
    /// typewriter face and the numbered lines of a listing keep their breaks; the cells of a
    /// table end apart from the line under them, which starts under its own cell.
    [[nodiscard]] bool cuts_word_into_next(const Break& b) const {
        const PrintedLine& line = b.line;
        const PrintedLine& next = b.next;
        return breaks_word(line, next) && line.proportional && line.fixed_parts == 0 &&
               !line.numbered && next.plain && !next.numbered && words_of(line.text).running &&
               same_size(line, next) && std::abs(b.indent) <= kStartTolerance * line.size &&
               in_step(b.index) && (is_full(b.index) || fills_column(b.index));
    }

    /// Whether the line of `b` ends in the first part of a word that the next line finishes,
    /// however few words the two hold, as the lines of an entry of contents or of an index, of
    /// a caption, a line of verse turned over or a paragraph in a narrow column do: the next
    /// line follows it in step, in its size, both ending and starting in a face whose letters
    /// take their own widths, and starts where the line's block goes on: under the line, where
    /// it starts or further in, by an indent, under the hanging indent of an entry or under a
    /// word of the line, as an entry's title after its number, no further than its first half
    /// and before the line ends; or further out by an indent, after the indented first line of a
    /// paragraph, which opens the paragraph where no line of its size follows in step before it or
    /// that line ends a sentence. A line further out after a line of entries is another entry's, as
    /// in two columns of contents read line by line. Code in a typewriter face keeps its breaks,
    /// and so do the rows of a table, whose cells start one under another; a numbered line of a
    /// listing opens with its number, which finishes no word.
    [[nodiscard]] bool finishes_broken_word(const Break& b) const {
        const PrintedLine& line = b.line;
        const PrintedLine& next = b.next;
        if (!ends_in_word_that_next_finishes(line.text, next.text)) return false;
        const bool proportional = line.proportional && next.proportional && next.fixed_parts == 0 &&
                                  !line.typewriter && !next.typewriter;
        const std::size_t index = b.index;
        const double step = step_after(index);
        const double tolerance = kStartTolerance * line.size;
        const double width = line.box.x1 - line.box.x0;
        const bool opens_paragraph = index == 0 || !in_step(index - 1) ||
                                     !same_size(lines_[index - 1], line) ||
                                     ends_sentence(lines_[index - 1].text);
        const bool under_line =
            b.indent >= -tolerance &&
            b.indent <= std::max(kMaxIndent * line.size, kMaxLabelShare * width);
        const bool out_of_first_line =
            b.indent < 0 && -b.indent <= kMaxIndent * line.size && opens_paragraph;
        const bool rows = line.cells && next.cells &&
                          std::abs(line.second_start - next.second_start) <= tolerance;
        // The rest of the word starts before its broken half ends, as the next line of its block
        // does: the meaning of an affix set under it starts past the affix. Both edges are the
        // prose's own, since the line ends in its hyphen and the next opens with a letter: a
        // number kept with a line stands before its start.
        const bool before_end = next.box.x0 < line.box.x1;
        return proportional && !rows && same_size(line, next) && step >= kMinRunningLineStep &&
               in_step(index) && (under_line || out_of_first_line) && before_end;
    }

    /// Whether the line of `b` holds too few words to show running text only because they are
    /// long, or its measure narrow: a command's full name in a line of commentary, or a few
    /// words of a change history set in a narrow column. It is set in the text's face, fills
    /// its measure, so that the next line's first word would not have fitted at its end, and
    /// its sentence goes on into the next line, which starts where it starts, in step with it
    /// and in its size and face. An item, an entry that ends at its page, a line of figures
    /// and code in a typewriter face or with numbered lines keep their breaks.
    [[nodiscard]] bool fills_measure_in_long_words(const Break& b) const {
        const PrintedLine& line = b.line;
        const PrintedLine& next = b.next;
        const std::string_view text = line.text;
        // Chinese and Japanese set no space between their words: a sentence of them goes on
        // from a character that ends the line into one that starts the next, as after a long
        // command among them.
        const bool between_characters =
            is_unspaced_cjk(decode_before(text, text.size()).code_point) &&
            is_unspaced_cjk(decode_at(next.text, 0).code_point);
        return line.plain && line.fixed_parts == 0 && !line.numbered && next.plain &&
               !next.numbered && next.fixed_parts == 0 &&
               (text.find(' ') != std::string_view::npos || between_characters) && has_word(text) &&
               !is_decimal_digit(decode_before(text, text.size()).code_point) &&
               !leaders_[b.index] && !starts_item(text) && !starts_item(next.text) &&
               (b.goes_on || between_characters) && same_size(line, next) &&
               std::abs(b.indent) <= kStartTolerance * line.size && in_step(b.index) &&
               ((is_full(b.index) && reaches_running_edge(b.index)) || full_before_leaders(b));
    }

    /// Whether the line of `b` is one of a paragraph's that a long name, or a command with its
    /// arguments, fills up to a hyphen that the printer set where no space let the line break, as
    /// after a closing brace. The line above reaches the edge of the running text and goes on
    /// into it, in step and in its size, and the next line starts where it starts; having no
    /// space to stretch, the line may end short of that edge, but the next line's first word
    /// would not have fitted there. Such a line holds too few words to show running text, and
    /// may be set in a typewriter face; a line of a listing leaves room for the next one's first
    /// word, where its writer ended it.
    [[nodiscard]] bool cut_at_printers_hyphen(const Break& b) const {
        const PrintedLine& line = b.line;
        const std::string_view text = line.text;
        if (b.index == 0 || text.size() < 2 || !text.ends_with('-')) return false;
        const char32_t before = decode_before(text, text.size() - 1).code_point;
        if (is_white_space(before) || before == '-') return false;
        const PrintedLine& above = lines_[b.index - 1];
        const double tolerance = kStartTolerance * line.size;
        return !line.numbered && !above.numbered && !b.next.numbered && !starts_item(text) &&
               !leaders_[b.index] && same_size(above, line) && same_size(line, b.next) &&
               std::abs(b.indent) <= tolerance && in_step(b.index - 1) && in_step(b.index) &&
               !ends_sentence(above.text) && reaches_running_edge(b.index - 1) &&
               is_full(b.index, &b.next, above.box.x1);
    }

    /// Whether the line of `b` leaves no room for the next line's first word before the edge at
    /// which the leaders of its block end, as the lines of an entry of a change history or an
    /// index set in a narrow column and ragged do, whose last line leads to its page; or, where
    /// the page stands out past the text, before the edge that the longest of the other lines
    /// of the block that start where it starts reaches.
    [[nodiscard]] bool full_before_leaders(const Break& b) const {
        const Stretch block = block_around(b.index);
        const double tolerance = kStartTolerance * b.line.size;
        double edge = 0;
        double text_edge = 0;
        for (std::size_t other = block.begin; other < block.end; ++other) {
            const PrintedLine& line = lines_[other];
            if (leaders_[other]) {
                edge = std::max(edge, line.box.x1);
            } else if (other != b.index && std::abs(line.box.x0 - b.line.box.x0) <= tolerance) {
                text_edge = std::max(text_edge, line.box.x1);
            }
        }
        return edge > b.line.box.x1 &&
               (is_full(b.index, &b.next, edge) || (text_edge > b.line.box.x1 && text_edge < edge &&
                                                    is_full(b.index, &b.next, text_edge)));
    }

    /// Whether the line at `index` ends where lines of running text end together: those of its
    /// block, the column of the running text that it fills, or the measure of the stretch's
    /// running text: where most of its lines end, short of a few that run over it, and so short
    /// of where they all end together. The longest of a few short lines sets no measure.
    [[nodiscard]] bool reaches_running_edge(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const auto reaches = [&](double edge) {
            return edge - line.box.x1 <= kJustifiedEdge * line.size;
        };
        const Block& block = blocks_[index];
        return (block.shared && reaches(block.edge)) ||
               (fills_column(index) && reaches(column_edges_[index])) ||
               (usual_measure_ > 0 && reaches(usual_measure_));
    }

    /// Prose in a typewriter face is wrapped at a measure of its own, by hand or at a column,
    /// which the lines of that prose starting where a line does show where two of them or more
    /// end near the longest; a command displayed alone shows none.
    void find_typed_measures() {
        const std::vector<PrintedLine>& lines = lines_;
        typed_measures_.assign(lines.size(), 0);
        // Lines of code among the lines in the face one under another in step, or with a blank
        // line between, make them a listing, as the source of an example whose text is prose,
        // none of whose lines runs on. A rule of signs under a heading holds no letter that shows
        // the face, and is no code.
        typed_listing_.assign(lines.size(), false);
        const auto code = [&](const PrintedLine& line) {
            return !line.proportional && !reads_as_typed_prose(trim(line.text));
        };
        for (std::size_t begin = 0; begin < lines.size();) {
            std::size_t end = begin + 1;
            while (end < lines.size() && !lines[end - 1].proportional && !lines[end].proportional &&
                   same_size(lines[end - 1], lines[end]) && follows_in_listing(end - 1)) {
                ++end;
            }
            if (std::ranges::any_of(lines.begin() + begin, lines.begin() + end, code))
                std::fill(typed_listing_.begin() + begin, typed_listing_.begin() + end, true);
            begin = end;
        }
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const PrintedLine& line = lines[index];
            if (!line.typed_prose) continue;
            const auto alike = [&](const PrintedLine& other) {
                return other.typed_prose &&
                       std::abs(other.box.x0 - line.box.x0) <= kStartTolerance * line.size;
            };
            const PrintedLine* longest = &line;
            for (const PrintedLine& other : lines) {
                if (alike(other) && other.box.x1 > longest->box.x1) longest = &other;
            }
            const double edge = longest->box.x1;
            const double near = edge - kTypedMeasureShare * (edge - line.box.x0);
            const auto ending = std::ranges::count_if(lines, [&](const PrintedLine& other) {
                return alike(other) && other.box.x1 >= near;
            });
            if (static_cast<std::size_t>(ending) >= kMinTypedMeasureLines &&
                count_code_points(longest->text) >= kMinTypedMeasure) {
                typed_measures_[index] = edge;
            }
        }
    }

    /// Whether the line of `b` is the first of two centred in a column of the document's
    /// running text on one middle, the next starting further in, in its size and step, with a
    /// sentence that goes on in small letters; and whether the line fills that column, leaving less
    /// room on its two sides together than the next line's first word takes after a space.
    [[nodiscard]] bool centred_goes_on(const Break& b) const {
        const PrintedLine& line = b.line;
        const PrintedLine& next = b.next;
        const double tolerance = kStartTolerance * line.size;
        if (b.sentence_ends || !b.next_lowercase || !line.plain || !next.plain ||
            !same_size(line, next) || !in_step(b.index) || b.indent <= tolerance ||
            next.box.x1 >= line.box.x1 - tolerance ||
            std::abs((line.box.x0 + line.box.x1) - (next.box.x0 + next.box.x1)) / 2 > tolerance) {
            return false;
        }
        return std::ranges::any_of(running_columns_, [&](const ColumnMeasure& column) {
            const double room = (column.right - column.left) - (line.box.x1 - line.box.x0);
            return line.box.x0 >= column.left - tolerance &&
                   line.box.x1 <= column.right + tolerance &&
                   std::abs((line.box.x0 + line.box.x1) - (column.left + column.right)) / 2 <=
                       room / 2 + tolerance &&
                   room < kWordSpace * line.size + next.first_word;
        });
    }

    /// Whether the line at `index` is short and stands in the middle of the column, as a line
    /// of an address or a title does.
    [[nodiscard]] bool centred_in_column(std::size_t index) const {
        const PrintedLine& line = lines_[index];
        const double column = column_right_ - column_left_;
        const double middle = (line.box.x0 + line.box.x1) / 2;
        return column > 0 && line.box.x1 - line.box.x0 <= kMaxCentredShare * column &&
               std::abs(middle - (column_left_ + column_right_) / 2) <= kStartTolerance * line.size;
    }

    std::vector<PrintedLine> lines_;
    /// Where the column of the running text starts and ends, both 0 where too few lines show it.
    double column_left_ = 0;
    double column_right_ = 0;
    /// Of the lines of each one's size, in font sizes.
    std::vector<double> usual_steps_;
    /// Of each line.
    std::vector<Block> blocks_;
    /// Of each line, the edge that its block keeps to, as `find_own_measures` finds it.
    std::vector<ColumnMeasure> own_measures_;
    /// Whether each line is full before the next.
    std::vector<bool> full_;
    /// Whether the step after each line is that of a passage set to a step of its own, as
    /// `find_own_steps` found.
    std::vector<bool> own_steps_;
    /// For each line of a note in a smaller size whose lines show too few steps of their own,
    /// the step of the text's lines, which the note's running lines keep; 0 for other lines.
    std::vector<double> text_steps_;
    /// How each line ends in a list set under a hanging indent.
    std::vector<Hanging> hanging_;
    /// Whether each line wraps an entry of a list on under its hanging indent.
    std::vector<bool> wrapped_;
    /// Whether each line ends in leader dots.
    std::vector<bool> leaders_;
    /// Where the prose in a typewriter face that each line belongs to is wrapped, 0 where the
    /// line is none or its lines show no measure.
    std::vector<double> typed_measures_;
    /// Whether each line is one of a listing in a typewriter face, among lines of code.
    std::vector<bool> typed_listing_;
    /// Where lines of running text end together, as `shared_edge` finds it, and where most of
    /// them do, short of a few that run over it.
    double measure_ = 0;
    double usual_measure_ = 0;
    std::optional<ColumnMeasure> running_measure_;
    /// The columns of the document's running text, as `measure_against` was given them.
    std::vector<ColumnMeasure> running_columns_;
    /// The column of the stretch's own running text, where the document shows none of its own.
    std::optional<ColumnMeasure> own_column_;
    /// The edge of the column of the document's running text that each line fills, where its
    /// paragraph is too short to show its own measure, 0 where it fills none; empty until
    /// `measure_against` is asked.
    std::vector<double> column_edges_;
    /// The edge of the column of the document's running text that the block of each line stands
    /// in, where the block is too short to show its own measure, 0 where it stands in none;
    /// empty until `measure_against` is asked.
    std::vector<double> block_columns_;
    /// Whether the block of each line is one of lines that end apart well short of the column of
    /// the document's running text that it stands in; empty until `measure_against` is asked.
    std::vector<bool> short_of_column_;
    /// The column of the document's running text that lines of the page of each line fill and
    /// that its block, too short to show its own measure, stands in; a right edge
    /// of 0 where there is none. Empty until `measure_against_page` is asked.
    std::vector<ColumnMeasure> page_columns_;
    /// Whether a shape of its own stands before each line, as an item's mark drawn where no font
    /// holds it; empty until `find_marked_lines` is asked.
    std::vector<bool> marked_;
    /// Whether each line is an entry of an index; empty until `find_index_entries` is asked.
    std::vector<bool> entries_;
    /// Whether each line holds Chinese or Japanese characters alone among the lines of a
    /// listing, as `find_listing_characters` finds.
    std::vector<bool> listing_characters_;
    /// Whether each line stands between cells of a row that end there; empty until `find_rows`
    /// is asked.
    std::vector<bool> in_row_;
};

/// The answers of a rule of `Paragraphs::break_rules`: the line stays apart from the next, or
/// runs on into it, where the case holds; otherwise the rules after it decide.
std::optional<bool> apart_if(bool apart) {
    return apart ? std::optional(false) : std::nullopt;
}

std::optional<bool> joined_if(bool joined) {
    return joined ? std::optional(true) : std::nullopt;
}

/// The questions asked of a break between two lines of a stretch, in order: the first that
/// answers decides. Each says what printed page asks for it.
std::span<const Paragraphs::BreakRule> Paragraphs::break_rules() {
    using Rule = BreakRule;
    static constexpr Rule kRules[] = {
        // An entry of an index whose pages do not fit on its line carries them on under a
        // hanging indent, with the dots of its leader where it has one; one whose name leaves
        // no room for its leader carries the leader on too.
        {"pages of the entry go on",
         [](const Paragraphs& p, const Break& b) {
             const double tolerance = kStartTolerance * b.line.size;
             const bool hangs =
                 b.indent > tolerance || (holds_only_pages(b.line.text) && b.indent >= -tolerance);
             const bool leader_follows = b.indent > tolerance && starts_with_leader(b.next.text);
             return joined_if((leaves_pages_to_follow(b.line.text) || leader_follows) &&
                              holds_only_pages(b.next.text) && b.next.plain && hangs &&
                              pages_go_up(b.line.text, b.next.text) && same_size(b.line, b.next) &&
                              p.in_step(b.index));
         }},
        // A line underlined from its start to its end on its own, as a label or the source of
        // an example over its result, ends there. One that fills a column of the document's
        // running text is a link that fills its line, or the start of one underlined on into
        // the next: the lines around it may be as short as the examples' lines are, and so
        // tell nothing of its measure. The lines of a passage underlined throughout are left
        // to the rules below, its last too, and so is the line before such a line, which may
        // end in the start of a link underlined across the next.
        {"underlined",
         [](const Paragraphs& p, const Break& b) {
             const bool after_underlined = b.index > 0 && p.lines_[b.index - 1].underlined;
             return apart_if(b.line.underlined && !b.next.underlined && !after_underlined &&
                             !p.fills_running_column(b.index, b.next));
         }},
        // A list of references set under a hanging indent: an entry that fills the measure goes
        // on under the indent, whatever its figures, capitals and stops, and the next entry
        // starts at the edge again.
        {"under a hanging indent",
         [](const Paragraphs& p, const Break& b) {
             return joined_if(p.hanging_[b.index] == Hanging::runs_on &&
                              !p.starts_item_at(b.index + 1));
         }},
        // There, a line that starts at the edge after a line under the indent, or after one at
        // the edge short of the measure, starts an entry of its own, though the line before
        // leaves no room for its first word, as the long name of a command may not.
        {"next entry at the edge",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(p.hanging_[b.index] == Hanging::next_entry);
         }},
        // Two lines of code in a typewriter face, though Chinese or Japanese characters, set off
        // by whole cells of the face, or letters in a smaller size of it, stand among its signs:
        // a listing's lines end where its writer ended them, even together, as the rows of a
        // table of verse do. A line of the listing that holds such characters alone shows no
        // face, but stands among its code.
        // A line of a listing with its comment at a tab stop ends where its writer ended it,
        // and so does the line before it, whatever the comment is written in: a comment of
        // Chinese or Japanese reads as running text, and a line of such characters alone over
        // it too.
        {"comment at a tab stop",
         [](const Paragraphs&, const Break& b) {
             return apart_if(b.line.tabbed || b.next.tabbed);
         }},
        {"code among characters",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(p.is_code(b.index) && p.is_code(b.index + 1));
         }},
        // A comment of a listing set under a line of its code, its mark in a cell of the face
        // under the sign that opens that line, before characters that show no face, is a line
        // of the listing too, whichever sign the code line opens with: the mark is all of it
        // that can show the face. A line of Chinese or Japanese under the code opens with a
        // character wider than the cell.
        {"comment under code",
         [](const Paragraphs& p, const Break& b) {
             const PrintedLine& line = b.line;
             const PrintedLine& next = b.next;
             const char32_t mark = line.lead;
             const bool sign = mark != 0 && !is_white_space(mark) && !is_wide(mark) &&
                               !is_alphanumeric(mark) && mark < 0x80;
             const double tolerance = kPitchTolerance * line.size;
             // A line without a lone first glyph has no cell to measure: its `lead_end` is NaN.
             return apart_if(p.is_code(b.index) && sign &&
                             std::abs(next.box.x0 - line.box.x0) <= tolerance &&
                             std::abs((next.lead_end - next.box.x0) -
                                      (line.lead_end - line.box.x0)) <= tolerance &&
                             !shows_face(next.text.substr(to_utf8(next.lead).size())));
         }},
        // A name cut after an underscore goes on where the line goes on in its size, under it,
        // as in a note that lists names set apart and an entry of an index, whose cells and
        // typewriter face do not end it there.
        {"name cut at an underscore",
         [](const Paragraphs& p, const Break& b) -> std::optional<bool> {
             if (!ends_in_name_cut_at_underscore(b.line.text, b.next.text)) return std::nullopt;
             // The printer cut it where its rest would not have fitted before the edge of the
             // lines around, or where the rest would have left no room for the leader of an
             // index's entry to its pages: a line of code that ends in a subscript minus well
             // short of them ends where its writer ended it.
             const std::vector<PrintedLine>& lines = p.lines();
             double edge = 0;
             for (std::size_t other = b.index - std::min(b.index, kParagraphReach);
                  other < std::min(lines.size(), b.index + kParagraphReach + 1); ++other) {
                 edge = std::max(edge, lines[other].box.x1);
             }
             // A justified line may set the cut name beyond a wide space, apart from the words
             // that open it on its baseline: the name's rest starts under where they start. The
             // last cell of a table's row stands apart from cells, not from running words.
             double start = b.line.box.x0;
             bool after_words = true;
             for (std::size_t before = b.index; before > 0; --before) {
                 const PrintedLine& beside = lines[before - 1];
                 if (std::abs(beside.baseline - b.line.baseline) > kSameBaseline ||
                     beside.box.x1 >= start) {
                     break;
                 }
                 start = beside.box.x0;
                 after_words = beside.wordy;
             }
             return joined_if((b.next.to_page || p.is_full(b.index, &b.next, edge)) &&
                              !b.line.numbered && !b.next.numbered && same_size(b.line, b.next) &&
                              after_words &&
                              b.next.box.x0 - start >= -kStartTolerance * b.line.size &&
                              p.in_step(b.index));
         }},
        // Prose in a typewriter face, as a plain text file or the speech of a screenplay set
        // verbatim, runs on from a line that fills the measure its lines are wrapped at, where
        // the lines of code and the comments of a listing keep their breaks.
        {"typed prose goes on",
         [](const Paragraphs& p, const Break& b) { return joined_if(p.typed_prose_goes_on(b)); }},
        // A word broken over the end of a line goes on where its block does, however few words
        // its lines hold, as in an entry of contents carried on under its title, an entry of
        // an index under its hanging indent, or a caption.
        {"word broken at a hyphen",
         [](const Paragraphs& p, const Break& b) { return joined_if(p.finishes_broken_word(b)); }},
        // A change log, a glossary or a list of references whose entries wrap under a hanging
        // indent: a line that leaves no room for the first word of the line under the indent
        // goes on into it, whatever its words, as the names of commands an entry lists.
        {"wrapped under its entry",
         [](const Paragraphs& p, const Break& b) {
             return joined_if(b.index < p.wrapped_.size() && p.wrapped_[b.index]);
         }},
        // A label, a name or a row of figures ends where its writer ended it; amounts, dates and
        // numbers of forms fill the lines of a sentence that goes on as well, from a word of
        // small letters or into one, and so does a word cut at the end of a full line, as in a
        // paragraph of two lines between a heading and a listing, and a sentence of long words
        // that fill their line, as a command's name in commentary between lines of code, and a
        // command's arguments that fill theirs up to a printer's hyphen.
        {kNoRunningText,
         [](const Paragraphs& p, const Break& b) {
             const PrintedLine& line = b.line;
             const bool running = line.running ||
                                  (line.plain && ends_in_broken_address(line.text)) ||
                                  (line.wordy && (b.goes_on || ends_in_small_word(line.text) ||
                                                  (ends_in_clause(line.text) && b.next.running))) ||
                                  p.cuts_word_into_next(b) || p.fills_measure_in_long_words(b) ||
                                  p.cut_at_printers_hyphen(b);
             return apart_if(!running);
         }},
        // The line of a worksheet reaches out to its box, and an entry of an index to its page.
        {"leader",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.leaders_[b.index]); }},
        // The last line of an entry of contents hangs under the entry or starts where it does:
        // one further out whose page stands apart is that of another entry, as of the column
        // beside it.
        {"entry's page further out",
         [](const Paragraphs&, const Break& b) {
             return apart_if(b.next.page_apart && -b.indent > kStartTolerance * b.line.size);
         }},
        // Code in a typewriter face, the numbered lines of a listing, whatever their comments
        // are written in, and the cells of a table keep their lines.
        {"next line code or cells",
         [](const Paragraphs&, const Break& b) {
             return apart_if(!b.next.plain || b.next.numbered);
         }},
        // A heading in larger type, or a note in smaller.
        {"another size",
         [](const Paragraphs&, const Break& b) { return apart_if(!same_size(b.line, b.next)); }},
        // An item starts with a mark of a list, or with any word before text that runs on
        // into a line hanging under it, no further in than this line: the last line of a
        // paragraph is short, or ends a sentence, where the first word of one may end just
        // where the indented first line of the next starts.
        {"next line an item",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t next = b.index + 1;
             const bool hanging_item =
                 p.hangs_under_label(next) && p.is_full(next) && !ends_sentence(b.next.text) &&
                 b.indent <= kStartTolerance * b.line.size && p.marks_column(next);
             return apart_if(p.starts_item_at(next) || hanging_item);
         }},
        // Space between paragraphs, or between a heading and its text, or a cell beside this
        // one on its baseline; a line that keeps the step that brought it under the line before
        // is in step, whatever face it ends in.
        {"out of step",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(!p.in_step(b.index) && !p.keeps_step(b.index));
         }},
        // The text of an item hangs under its mark and is wrapped to the measure of its list,
        // which may be narrower than that of the text around it, as "- The value of the" over
        // "configuration option is read once", or the step of a worksheet over a note that
        // runs across the page under it.
        {"item fills its list",
         [](const Paragraphs& p, const Break& b) { return joined_if(p.fills_item_measure(b)); }},
        // A line of an address or a label; a line may also stop short before a word too long
        // to fit after it, as a web address. The title of an entry of contents set in a narrow
        // column goes on under its hanging indent into the line that leads to its page.
        {"short line",
         [](const Paragraphs& p, const Break& b) {
             const PrintedLine& line = b.line;
             const double width = line.box.x1 - line.box.x0;
             const bool wide =
                 width >= kMinRunningLineWidth * std::min(line.start_size, line.end_size) ||
                 (b.goes_on && b.next.first_word >= width);
             return apart_if(!wide && !p.carried_to_page(b));
         }},
        // The first word of the next line would have fitted: the line was ended on purpose. A
        // paragraph too short to show its measure, as one between two listings, is held to
        // that of the document's running text.
        {kRoomLeft,
         [](const Paragraphs& p, const Break& b) {
             return apart_if((!p.is_full(b.index) || p.named_apart(b)) &&
                             !p.fills_column(b.index));
         }},
        // So was a line of a block too few lines to show a measure of its own, as a short item,
        // a key and its description or a row of settings, where the next line's first word
        // would have fitted well before the edge that the running text of its page fills.
        {"room before the page's edge",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.room_before_page_edge(b)); }},
        // Names set one under another, as the variants of a command above its description, each
        // end their line, though one of a few words reaches further than the others and so seems
        // to fill the measure that it sets alone.
        {"among names",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.among_names(b)); }},
        // A note opens with its raised mark where the note before it ends: after a sentence or
        // a line that falls short, or before the note's words however full the line, where a
        // fraction with a raised figure, as "^{1}/3", goes on with its sentence.
        {"next note",
         [](const Paragraphs& p, const Break& b) {
             const bool after_note = b.sentence_ends || !p.is_full(b.index) ||
                                     opens_note_with_words(b.next.text);
             return apart_if(opens_note(b.next.text) && after_note &&
                             !breaks_word(b.line, b.next));
         }},
        // Verse, whose longest lines are full while most are not, and a listing indented as a
        // block, whose lines go on in small letters too, unlike the text of an item among short
        // ones, as does a line of code in the face of the text, more signs and figures than
        // words, over a line set deeper in, as a statement in a loop, unless a word broken at a
        // hyphen goes on there. A short paragraph among short lines fills the column's measure up
        // to its last line, which ends its sentence. Lines that end apart well short of the
        // column that the text around them fills, as verse set in from its edge or a list of
        // short entries, are short ones however near the longest of them they end.
        {"among short lines",
         [](const Paragraphs& p, const Break& b) {
             const bool nested = !b.line.running && b.indent > kStartTolerance * b.line.size &&
                                 !breaks_word(b.line, b.next);
             const bool listed = (p.in_listing(b.index) || nested) && !starts_item(b.line.text) &&
                                 !p.mark_wider_than_box(b.index);
             const bool short_lines = !p.among_full_lines(b.index) && !p.fills_measure(b.index);
             return apart_if(((short_lines && (!b.goes_on || listed)) ||
                              (p.short_of_column(b.index) && !b.goes_on)) &&
                             !p.fills_to_edge(b));
         }},
        // A caption or a notice centred in the column, whose first line leaves too little room
        // on either side for the next line's first word, goes on into a shorter line centred
        // under it, as "... where a line break has been forced so" over "that we can break open
        // the left-right box."; a title's first line leaves room, and ends where its writer
        // ended it.
        {"centred lines go on",
         [](const Paragraphs& p, const Break& b) { return joined_if(p.centred_goes_on(b)); }},
        // A sentence that runs on may run from an indented first line, or the first line of an
        // item, to lines further out, and from a line hanging out, as that of an entry of a list
        // of references, to lines further in; a word broken at a hyphen goes on wherever the
        // next line starts, as where the lines of a paragraph run around a picture. The text of
        // an item may hang under a word after its mark, as under "Multiply" in "❏ No. Stop.
        // Multiply", and an answer set beside its question under the question's text; a
        // reference alone on its line may be set under the middle of a centred line.
        {"starts elsewhere",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(std::abs(b.indent) > kMaxIndent * b.line.size &&
                             !breaks_word(b.line, b.next) && !p.hangs_under_label(b.index) &&
                             !p.hangs_under_text_beside(b.index) && !b.reference_under_line);
         }},
        // The lines of an address under a title, each of its own width. A sentence that goes on
        // into a line under the text after the mark that opens this one goes on in its item,
        // though the two lines' middles may come together.
        {"centred",
         [](const Paragraphs& p, const Break& b) {
             const bool item_goes_on = !b.sentence_ends && p.hangs_under_mark(b.index);
             return apart_if(p.is_centred(b.index) && !b.next_lowercase &&
                             !b.reference_under_line && !item_goes_on);
         }},
        // Short lines in the middle of the column, each about as wide as the next, as those of
        // an address under a title.
        {"centred in the column",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(p.centred_in_column(b.index) && p.centred_in_column(b.index + 1) &&
                             !b.goes_on);
         }},
        // After a full stop, a line further in starts a paragraph or an item; after a colon
        // too, as the entries of an index under their heading. The first line of an item may
        // end at its stop just where it fills the measure, and its text go on under it.
        {"indented after a sentence",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(b.clause_ends && b.indent > kStartTolerance * b.line.size &&
                             !p.item_goes_on(b.index));
         }},
        // So does a line under the indent of a block that keeps to a measure of its own, whose
        // lines start under it only to open a paragraph, however far in the line before starts,
        // as where that one is the only line of its paragraph.
        {"under the indent of its block",
         [](const Paragraphs& p, const Break& b) {
             const ColumnMeasure& measure = p.own_measures_[b.index];
             return apart_if(b.clause_ends && measure.right != 0 &&
                             b.next.box.x0 - measure.left > kStartTolerance * b.line.size);
         }},
        // Only the first line of a paragraph is indented: a line that ends its sentence, or runs
        // over the measure as an address may, set in as far as the next, a full line that runs on
        // into one further out by an indent, is a paragraph of one line where it follows space,
        // another size or the end of a sentence further out. A line that goes on from one further
        // out hangs under it, as the text of an item under its label does.
        {"next paragraph indented alike",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t index = b.index;
             const std::size_t after = index + 2;
             const double tolerance = kStartTolerance * b.line.size;
             if (std::abs(b.indent) > tolerance || after >= p.lines_.size() ||
                 !p.in_step(index + 1) || !same_size(b.next, p.lines_[after]) ||
                 !p.lines_[after].plain || p.starts_item_at(after) || p.leaders_[index + 1] ||
                 ends_sentence(b.next.text) || !p.is_full(index + 1)) {
                 return std::optional<bool>();
             }
             const bool ends = b.sentence_ends ||
                               b.line.box.x1 - p.blocks_[index + 1].edge > kWordSpace * b.line.size;
             const double out = b.line.box.x0 - p.lines_[after].box.x0;
             const bool opens = index == 0 || !p.in_step(index - 1) ||
                                !same_size(p.lines_[index - 1], b.line) ||
                                (std::abs(p.lines_[index - 1].box.x0 - p.lines_[after].box.x0) <=
                                     tolerance &&
                                 ends_sentence(p.lines_[index - 1].text) &&
                                 !p.starts_item_at(index - 1) && !p.hangs_under_label(index - 1));
             return apart_if(ends && out > tolerance && out <= kMaxIndent * b.line.size && opens);
         }},
        // After an item that ends its sentence, a line further out is none of it.
        {"out of an item",
         [](const Paragraphs&, const Break& b) {
             return apart_if(b.sentence_ends && -b.indent > kStartTolerance * b.line.size &&
                             starts_item(b.line.text));
         }},
        // A list of references may be set with a hanging indent and no labels: after an entry
        // whose full first line runs on into lines hanging under it, a line that starts where
        // that first line does starts the next entry, though the entry's lines before it are all
        // full, as they are where its last line fills the measure too. The entry's first line
        // follows the hanging last line of the entry before, or space; an indented first line
        // of a paragraph follows the last line of the paragraph before, which starts where the
        // next line does.
        {"out of an entry",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t index = b.index;
             if (!b.sentence_ends || -b.indent <= kStartTolerance * b.line.size || index == 0)
                 return std::optional<bool>();
             const double tolerance = kStartTolerance * b.line.size;
             // The entry's first line: the one above the lines that hang as this one does.
             std::size_t opening = index - 1;
             while (opening > 0 && p.in_step(opening) &&
                    same_size(p.lines_[opening], b.line) &&
                    std::abs(p.lines_[opening].box.x0 - b.line.box.x0) <= tolerance) {
                 --opening;
             }
             const PrintedLine& first = p.lines_[opening];
             const PrintedLine& hanging = p.lines_[opening + 1];
             const bool opens_entry = opening == 0 || !p.in_step(opening - 1) ||
                                      p.lines_[opening - 1].box.x0 - first.box.x0 > tolerance;
             return apart_if(opens_entry && p.in_step(opening) && same_size(first, b.line) &&
                             std::abs(b.next.box.x0 - first.box.x0) <= tolerance &&
                             hangs_under(first, hanging) && p.is_full(opening) &&
                             !ends_sentence(first.text));
         }},
        // A line set apart above that ends a sentence, before one that starts another, is a
        // heading that ends in a full stop, as "Line 8—Wages, salaries, tips, etc." does, which
        // may reach as far as the longest lines of a ragged column under it; the first line of
        // a paragraph that fills the measure of a justified one is none.
        {"heading with a full stop",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t index = b.index;
             const bool set_apart =
                 index == 0 || !p.in_step(index - 1) || !same_size(p.lines_[index - 1], b.line);
             return apart_if(b.sentence_ends && set_apart && !b.next_lowercase &&
                             !p.opens_paragraph(b));
         }},
        // An entry of contents ends in its page, set further from its title than the title's
        // words are from one another, and the next entry starts with its own number.
        {"next entry of contents",
         [](const Paragraphs&, const Break& b) {
             return apart_if(b.line.page_spaced && starts_with_number(b.next.text));
         }},
        // An entry of an index ends in its pages, and the next line starts another entry or
        // one under it.
        {"next entry of an index",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.is_index_entry(b.index)); }},
        // Cells of a table's column one under another, each of a few words that start just where
        // those of the next row start, as "Hiragino Mincho ProN W2" over "... W3", end their
        // rows, though they end together as the lines of a justified paragraph do: the words of
        // running lines do not line up so.
        {"words under words",
         [](const Paragraphs&, const Break& b) { return apart_if(words_line_up(b)); }},
        // A list of tags and their names, or of keys and their values, set in fields, the
        // second of each row starting where it does in the others, ends each row where its
        // writer ended it, though most rows come near the longest.
        {"rows in fields",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.set_in_fields(b)); }},
        // A date or a number alone on its line and ending in a figure, set flush under a line
        // that ends in no word of small letters nor a comma, as the date under a note of who
        // wrote what, stands on a line of its own as its writer set it; a page or a year with
        // the full stop of its sentence ends the sentence of the line above.
        {"figures alone",
         [](const Paragraphs&, const Break& b) {
             const std::string_view next = b.next.text;
             return apart_if(is_figures_alone(next) && next.back() >= '0' && next.back() <= '9' &&
                             std::abs(b.indent) <= kStartTolerance * b.line.size && !b.goes_on &&
                             !ends_in_small_word(b.line.text) && !ends_in_clause(b.line.text));
         }},
        // A line that ends in a colon before items set one under another where it starts, each
        // a term and a short description, leads in to them, and each item ends its line.
        {"items after a colon",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.items_led_in(b)); }},
        // The text of a table's row ends where the row does: the next line, wholly to its left
        // with more text beside it on its baseline, is the first cell of the next row, as a
        // number in a column of its own, wherever the cells of the column beside it start, flush
        // or centred. A line of running text goes on into a line that starts where the block's
        // lines start, or is alone on its baseline.
        {"next row of a table",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t beside = b.index + 2;
             return apart_if(beside < p.lines_.size() && b.next.box.x1 < b.line.box.x0 &&
                             std::abs(p.lines_[beside].baseline - b.next.baseline) <=
                                 kSameBaseline);
         }},
        // A figure wholly to the left of the line and closer under it than a line's step, as
        // the one under the fraction of a formula set before the line, is none of its sentence.
        {"part of a formula before it",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(b.next.box.x1 < b.line.box.x0 &&
                             p.step_after(b.index) < kMinRunningLineStep);
         }},
        // The middle cells of a table without rules, a row to a line, may fill their column as
        // the lines of a paragraph fill its measure: a line that shares its baseline with cells
        // on both sides that end their row there, over a line that does the same, ends its row
        // too. The lines of a column of running text go on past the ends of the paragraphs and
        // the headings of the columns beside it, which come a line or two at a time.
        {"row beside rows",
         [](const Paragraphs& p, const Break& b) { return apart_if(p.rows_beside(b.index)); }},
        {kSentenceGoesOn,
         [](const Paragraphs&, const Break& b) { return joined_if(!b.sentence_ends); }},
        // Chinese and Japanese break between any two characters, and a paragraph of them is set
        // out to its measure: a line of it that ends a sentence short of the measure ends its
        // paragraph there, however long the first word of the next line, as each of a list of
        // entries of a line that start with the name of a command does, and the last line of a
        // paragraph before a label.
        {"short of the measure",
         [](const Paragraphs& p, const Break& b) {
             return apart_if(is_wide(decode_before(b.line.text, b.line.text.size()).code_point) &&
                             !p.reaches_measure(b.index));
         }},
        // A full line that ends a sentence runs on where the paragraph does: the next line is
        // full of words too, or ends a sentence itself; a short one after it is a heading, and
        // a line of a word or two, as the first line of a numbered listing, is none of the
        // paragraph, nor is a line over the numbered lines of a listing. A line full only
        // against the edge of a block too short to show a measure, short of the text around
        // it, ends where its writer ended it where every line of the block at that edge ends a
        // sentence, as the rows of a list of keys do, each a sentence; a paragraph set to a
        // narrower measure shows it by a line that runs on there.
        {"paragraph goes on",
         [](const Paragraphs& p, const Break& b) {
             const std::size_t index = b.index;
             const Block& block = p.blocks_[index];
             const auto runs_on_at_edge = [&](std::size_t other) {
                 return other != index && p.is_full(other) && !ends_sentence(p.lines_[other].text);
             };
             const double column = p.measure_ > 0 ? p.measure_ : p.column_right_;
             const bool rows = !block.shared && column != 0 &&
                               !p.is_full(index, &b.next, column) &&
                               std::ranges::none_of(
                                   std::views::iota(block.lines.begin, block.lines.end),
                                   runs_on_at_edge);
             if (rows) return std::optional<bool>();
             const bool next_is_full = index + 2 < p.lines_.size() && b.next.wordy &&
                                       p.in_step(index + 1) &&
                                       same_size(b.next, p.lines_[index + 2]) &&
                                       !p.lines_[index + 2].numbered && p.is_full(index + 1);
             return joined_if(next_is_full || ends_sentence(b.next.text));
         }},
    };
    return kRules;
}

/// Whether `lower` stands under `upper` in its size, across some of its width, a line's step
/// under it: the usual step of the lines around either, as `in_step` takes it, or as where too few
/// lines show it; or set close under it where their ink would come closer than that step lets it,
/// as under the limits of a sum.
bool follows_in_step(const Paragraphs& above, std::size_t upper, const Paragraphs& below,
                     std::size_t lower) {
    const PrintedLine& line = above.lines()[upper];
    const PrintedLine& next = below.lines()[lower];
    const double step = (next.baseline - line.baseline) / line.size;
    const double blank = (next.ink_top - line.ink_foot) / line.size;
    const double usual = std::min({above.usual_step(upper) + kParagraphSpace,
                                   below.usual_step(lower) + kParagraphSpace, kMaxRunningLineStep});
    return Paragraphs::same_size(line, next) && next.box.x0 < line.box.x1 &&
           line.box.x0 < next.box.x1 && step >= kMinRunningLineStep &&
           (step <= usual || (blank >= 0 && blank <= kMaxLineSkip));
}

/// Appends `line` to text that ends with a line that runs on into it, as one word where the
/// line before ends in a hyphen after a letter and this one starts with a letter. `logged` is the
/// place of the break in the log, where there is one.
void run_on(JoinedText& joined, std::string_view line,
            std::optional<std::size_t> logged = std::nullopt) {
    std::string& text = joined.text;
    const char32_t first = decode_at(line, 0).code_point;
    if (text.ends_with(kSoftHyphen)) {
        text.resize(text.size() - kSoftHyphen.size());
        text += line;
        return;
    }
    const char32_t last = decode_before(text, text.size()).code_point;
    const std::size_t before_last = text.size() - to_utf8(last).size();
    const bool after_word =
        before_last > 0 && is_alphanumeric(decode_before(text, before_last).code_point);
    // A hyphen that ends a compound's first part before a conjunction, as in "pre- and post-",
    // keeps its space; one before a conjunction that a hyphen follows, as "black-" before
    // "and-white", is the compound's own and stays.
    const bool after_hyphen = last == '-' && after_word;
    const bool suspended = after_hyphen && opens_with_joining_word(line);
    const bool compound_goes_on =
        after_hyphen && !suspended && !joining_word_at_start(line).empty();
    const bool broken_word =
        after_hyphen && is_alphabetic(first) && !suspended && !compound_goes_on;
    // A dash set close, as in "1990–2000" or "this—that", takes no space either.
    const bool close_dash = (last == U'\u2013' || last == U'\u2014') && after_word;
    // A number broken at its hyphen, as "H2020-" before "700540", keeps the hyphen.
    const bool broken_number = last == '-' && after_word && is_ascii_digit(first);
    // The last word but its last character: what a command's name cut at a hyphen, or a mail
    // box broken after its "@", holds.
    const std::size_t word = text.find_last_of(" \n", before_last);
    const std::string_view cut =
        std::string_view(text).substr(word == std::string::npos ? 0 : word + 1,
                                      before_last - (word == std::string::npos ? 0 : word + 1));
    // A web address goes on after its slash, or after a dot of its name, and a mail address
    // after its "@" before its domain; a command's name, as "\g@addto@" or "\bk@", may end in
    // one, and no mail box holds a backslash.
    const std::string_view domain = line.substr(0, line.find(' '));
    const bool broken_mail = last == '@' && after_word && is_alphanumeric(first) &&
                             cut.find_first_of("\\@") == std::string_view::npos &&
                             domain.find('.') != std::string_view::npos &&
                             domain.find('@') == std::string_view::npos;
    const bool broken_address = (ends_in_broken_address(text) && is_alphanumeric(first)) ||
                                ends_in_address_broken_at_dot(text, line) ||
                                ends_in_address_broken_after_scheme(text, line) || broken_mail;
    // A command or its arguments, cut where no space let the line break, as "\cs{a}-" before
    // "{b}", meet again as written: the hyphen is the printer's.
    const bool cut_command = last == '-' && first == '{' && !cut.empty() && !cut.ends_with('-') &&
                             (cut.starts_with('\\') || cut.starts_with('{') || cut.ends_with('}'));
    if (cut_command || ends_in_name_cut_at_underscore(text, line)) {
        text.resize(before_last);
    } else if (broken_word) {
        joined.line_end_hyphens.push_back(before_last);
        if (logged) joined.hyphen_breaks.push_back(*logged);
    } else if (!compound_goes_on && !close_dash && !broken_number && !broken_address &&
               !(is_wide(last) && is_wide(first))) {
        text += ' ';
    }
    text += line;
}

/// Runs `line` on into the text of `joined` that ends at the offset `end`, before what was
/// written after it, and moves `end` to the end of `line`. Where the breaks are logged, `logged`
/// is the place in the log of the break before `line`, which moves those after it on by one.
void run_on_at(JoinedText& joined, std::size_t& end, std::string_view line,
               std::optional<std::size_t> logged = std::nullopt) {
    JoinedText head{.text = joined.text.substr(0, end)};
    std::vector<std::size_t> after;
    std::vector<std::size_t> breaks_after;
    for (std::size_t place = 0; place < joined.line_end_hyphens.size(); ++place) {
        const std::size_t hyphen = joined.line_end_hyphens[place];
        const bool before = hyphen < end;
        (before ? head.line_end_hyphens : after).push_back(hyphen);
        if (place < joined.hyphen_breaks.size())
            (before ? head.hyphen_breaks : breaks_after).push_back(joined.hyphen_breaks[place]);
    }
    run_on(head, line, logged);
    const std::size_t added = head.text.size() - end;
    for (const std::size_t hyphen : after)
        head.line_end_hyphens.push_back(hyphen + added);
    for (const std::size_t place : breaks_after)
        head.hyphen_breaks.push_back(place + 1);
    head.text.append(joined.text, end);
    end += added;
    joined = std::move(head);
}

}  // namespace

/// The lines of one stretch of a page.
struct StretchLines {
    Paragraphs lines;
    /// Whether it starts a direction of text, which no paragraph before it runs on into.
    bool new_direction = false;
    std::int32_t angle = 0;
    /// Whether it stands beside the text, as the numbers of its lines do.
    bool aside = false;
    /// Whether it holds notes of the margin, read apart from the text beside them.
    bool notes = false;
};

namespace {

/// Where the lines of a stretch lie on the page.
Box extent_of(const StretchLines& stretch) {
    Box box = Box::of_nothing();
    for (const PrintedLine& line : stretch.lines.lines()) {
        box.include({line.box.x0, line.box.y0});
        box.include({line.box.x1, line.box.y1});
    }
    return box;
}

/// Whether the stretch at `index` stands beside another of its direction on the page, as a
/// column does beside the next: the two share some of their height and none of their width.
bool stands_beside_another(std::span<const StretchLines> stretches, std::size_t index) {
    const Box box = extent_of(stretches[index]);
    for (std::size_t other = 0; other < stretches.size(); ++other) {
        if (other == index || stretches[other].angle != stretches[index].angle) continue;
        const Box beside = extent_of(stretches[other]);
        if (beside.y0 < box.y1 && box.y0 < beside.y1 &&
            (beside.x1 <= box.x0 || box.x1 <= beside.x0)) {
            return true;
        }
    }
    return false;
}

/// Of each line of each stretch of a page, whether it stands out of the running text.
using PageMarks = std::vector<std::vector<bool>>;

/// The baselines of the lines of a page's upright text, from the top.
std::vector<double> upright_baselines(std::span<const StretchLines> stretches) {
    std::vector<double> baselines;
    for (const StretchLines& stretch : stretches) {
        if (stretch.angle != 0) continue;
        for (const PrintedLine& line : stretch.lines.lines())
            baselines.push_back(line.baseline);
    }
    std::ranges::sort(baselines);
    return baselines;
}

/// Of each line of a page, whether it stands on one of the first or the last baselines of the
/// page, where running heads, footers and page numbers are printed, in the page's upright text.
PageMarks lines_at_edges(std::span<const StretchLines> stretches) {
    const std::vector<double> baselines = upright_baselines(stretches);
    // The last baseline that still counts among the first few, going one way down the list.
    const auto last_of_first = [](auto begin, auto end, auto beyond) {
        std::size_t distinct = 0;
        auto last = begin;
        for (auto at = begin; at != end; ++at) {
            if (at == begin || beyond(*at, *std::prev(at))) {
                if (++distinct > kRunningBaselines) break;
            }
            last = at;
        }
        return *last;
    };
    PageMarks marks;
    if (baselines.empty()) {
        for (const StretchLines& stretch : stretches)
            marks.emplace_back(stretch.lines.lines().size(), false);
        return marks;
    }
    const double head =
        last_of_first(baselines.begin(), baselines.end(),
                      [](double at, double before) { return at > before + kSameBaseline; });
    const double foot =
        last_of_first(baselines.rbegin(), baselines.rend(),
                      [](double at, double before) { return at < before - kSameBaseline; });
    for (const StretchLines& stretch : stretches) {
        std::vector<bool>& of_stretch = marks.emplace_back();
        for (const PrintedLine& line : stretch.lines.lines())
            of_stretch.push_back(stretch.angle == 0 &&
                                 (line.baseline <= head || line.baseline >= foot));
    }
    return marks;
}

/// Of each line of a page, the blank paper that sets it apart from the page's text, as a step
/// from baseline to baseline, where it is one of the lines at the edges that `lines_at_edges`
/// gives; 0 where none does. The lines that follow one another in step with it, as a running
/// head of two lines does, lie all at the edge, and a wider step parts them from the rest: the
/// first line of the text under a running head follows the lines after it in step. A page whose
/// text lies all at its edges reads its lines as heads rather than footers, set apart by more
/// than any step.
using PageSteps = std::vector<std::vector<double>>;
PageSteps blank_apart(std::span<const StretchLines> stretches, const PageMarks& at_edges) {
    // One baseline for each run of them that lie within `kSameBaseline` of one another.
    std::vector<double> distinct;
    for (const double baseline : upright_baselines(stretches)) {
        if (distinct.empty() || baseline > distinct.back() + kSameBaseline)
            distinct.push_back(baseline);
    }
    PageSteps blanks;
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
        std::vector<double>& of_stretch = blanks.emplace_back();
        for (std::size_t index = 0; index < at_edges[stretch].size(); ++index) {
            const PrintedLine& line = stretches[stretch].lines.lines()[index];
            if (!at_edges[stretch][index] || distinct.empty()) {
                of_stretch.push_back(0);
                continue;
            }
            const auto at = std::ranges::lower_bound(distinct, line.baseline - kSameBaseline);
            std::size_t first =
                std::min(static_cast<std::size_t>(at - distinct.begin()), distinct.size() - 1);
            std::size_t last = first;
            const double blank = kMaxRunningLineStep * line.size;
            while (first > 0 && distinct[first] - distinct[first - 1] <= blank)
                --first;
            while (last + 1 < distinct.size() && distinct[last + 1] - distinct[last] <= blank)
                ++last;
            if (last < kRunningBaselines) {
                of_stretch.push_back(
                    last + 1 < distinct.size() ? distinct[last + 1] - distinct[last] : INFINITY);
            } else if (first >= kRunningBaselines && first + kRunningBaselines >= distinct.size()) {
                of_stretch.push_back(distinct[first] - distinct[first - 1]);
            } else {
                of_stretch.push_back(0);
            }
        }
    }
    return blanks;
}

/// Of each line of a page, whether it stands at the head under lines that blank paper sets apart
/// from it, as the first line of the text does under the running head, where `at_edges` marks it:
/// a line there that holds no running text, as a line of code displayed at the head of the page,
/// is read with the text.
PageMarks under_the_head(std::span<const StretchLines> stretches, const PageMarks& at_edges) {
    const std::vector<double> baselines = upright_baselines(stretches);
    PageMarks marks;
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
        std::vector<bool>& of_stretch = marks.emplace_back();
        for (std::size_t index = 0; index < at_edges[stretch].size(); ++index) {
            const PrintedLine& line = stretches[stretch].lines.lines()[index];
            // The nearest baseline above this line's; a line in the lower half of the page is
            // one of its foot, with the text above it whatever the space between them.
            const auto at = std::ranges::lower_bound(baselines, line.baseline - kSameBaseline);
            const bool below_head = at_edges[stretch][index] && at != baselines.begin() &&
                                    at != baselines.end() &&
                                    line.baseline <= baselines[baselines.size() / 2];
            of_stretch.push_back(below_head &&
                                 line.baseline - *std::prev(at) > kMaxRunningLineStep * line.size);
        }
    }
    return marks;
}

/// The baseline of the lowest line of running text of a page, upright, leaving out those at its
/// edges that `apart` sets apart from the text, as a footer is; NaN where there is none.
double foot_of_text(std::span<const StretchLines> stretches, const PageMarks& at_edges,
                    const PageSteps& apart) {
    double foot = NAN;
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
        if (stretches[stretch].angle != 0) continue;
        const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const bool set_apart = at_edges[stretch][index] && apart[stretch][index] > 0;
            if (lines[index].running && !set_apart && !(lines[index].baseline <= foot))
                foot = lines[index].baseline;
        }
    }
    return foot;
}

/// Whether a line at `baseline` on the page at `of_page` stands lower than the running text of
/// any other page reaches, as `feet` gives their lowest lines: in the margin under the text,
/// where footers are printed, rather than where a page with more text would go on. A document of
/// one page shows no text to compare it with.
bool below_the_text(double baseline, std::size_t of_page, std::span<const double> feet) {
    for (std::size_t page = 0; page < feet.size(); ++page) {
        if (page != of_page && feet[page] >= baseline - kSameBaseline) return false;
    }
    return true;
}

/// A line at the edge of a page, and the blank paper that sets it apart from its text, 0 where
/// none does.
struct EdgeLine {
    double baseline;
    double size;
    double blank;
};

/// Whether `line`, short beside the text of most pages, which reaches `text_width` across, stands
/// where lines set apart at the edge stand on most of the pages, in the same size, as a running
/// head that names each page's section does whatever its words: where a page puts a line of
/// that size there, it is set apart as well, nearly always, and on most pages by the same
/// blank paper, as the text under a running head starts at one place, unlike the first line of
/// the text, which a heading or a display only now and then sets apart, by space of its own.
bool at_running_place(const PrintedLine& line, double text_width,
                      std::span<const std::vector<EdgeLine>> pages) {
    if (line.box.x1 - line.box.x0 > kMaxRunningHeadWidth * text_width) return false;
    std::size_t with_text = 0;
    std::size_t in_text = 0;
    std::vector<double> blanks;
    for (const std::vector<EdgeLine>& page : pages) {
        with_text += !page.empty();
        const auto at_place = [&](const EdgeLine& other) {
            return std::abs(other.baseline - line.baseline) <= kSameBaseline &&
                   std::abs(other.size - line.size) <=
                       kSizeToleranceInParagraph * std::max(other.size, line.size);
        };
        const auto apart = std::ranges::find_if(
            page, [&](const EdgeLine& other) { return at_place(other) && other.blank > 0; });
        if (apart != page.end()) {
            blanks.push_back(apart->blank);
        } else {
            in_text += std::ranges::any_of(page, at_place);
        }
    }
    const std::size_t there = blanks.size();
    if (there < kMinRunningPages || 2 * there <= with_text || in_text * kRunningPlaceShare > there)
        return false;
    // The most of them that share one blank, within `kSameBaseline` of the least of them.
    std::ranges::sort(blanks);
    std::size_t most = 0;
    for (std::size_t least = 0, end = 0; least < there; ++least) {
        end = std::max(end, least);
        while (end < there && !(blanks[end] - blanks[least] > kSameBaseline))
            ++end;
        most = std::max(most, end - least);
    }
    return 2 * most > there;
}

}  // namespace

PageLines::PageLines() = default;
PageLines::~PageLines() = default;
PageLines::PageLines(PageLines&&) noexcept = default;
PageLines& PageLines::operator=(PageLines&&) noexcept = default;

void PageLines::add_direction(std::span<const Segments> stretches, std::int32_t angle,
                              const std::vector<bool>& aside, const std::vector<bool>& notes) {
    // The boxes of the segments of all stretches, those of each stretch together.
    std::vector<Box> boxes;
    std::vector<std::size_t> starts;
    for (const Segments& stretch : stretches) {
        starts.push_back(boxes.size());
        for (const TextSegment& segment : stretch)
            boxes.push_back(segment.box);
    }
    starts.push_back(boxes.size());
    for (std::size_t index = 0; index < stretches.size(); ++index) {
        stretches_.push_back({.lines = Paragraphs(printed_lines(stretches[index])),
                              .new_direction = index == 0,
                              .angle = angle,
                              .aside = index < aside.size() && aside[index],
                              .notes = index < notes.size() && notes[index]});
        const std::span<const Box> all = boxes;
        stretches_.back().lines.keep_apart_beside(all.first(starts[index]),
                                                  all.subspan(starts[index + 1]));
    }
}

std::uint64_t PageLines::least_characters() const {
    std::uint64_t characters = 0;
    for (const StretchLines& stretch : stretches_) {
        for (const PrintedLine& line : stretch.lines.lines())
            characters += document::count_marked_characters(line.text);
    }
    return characters;
}

namespace {

/// The pages on which columns stand, by where they start and end in whole units.
using PagesOfColumns = std::map<std::pair<long long, long long>, std::set<std::size_t>>;

/// On how many pages `column` stands, with the columns a unit away, as rounding parts them.
std::size_t pages_near(const PagesOfColumns& columns, std::pair<long long, long long> column) {
    std::set<std::size_t> near_pages;
    for (long long left = column.first - 1; left <= column.first + 1; ++left) {
        for (long long right = column.second - 1; right <= column.second + 1; ++right) {
            const auto near = columns.find({left, right});
            if (near != columns.end()) near_pages.insert(near->second.begin(), near->second.end());
        }
    }
    return near_pages.size();
}

/// Where the notes at the foot of the lines of a stretch from `lead` up to `trail` start: the
/// last of them, set smaller than most of its running text, after a line of that text which ends
/// no sentence and reaches as far across as they do: it may run on over them into the next column
/// or page, as over a footer. `trail` where there are none. `page_size` is the size of most of
/// the running text of the page, which a short stretch under a figure, holding more lines of
/// notes than of text, falls short of.
std::size_t foot_notes(const std::vector<PrintedLine>& lines, std::size_t lead, std::size_t trail,
                       double page_size) {
    std::vector<double> sizes;
    for (std::size_t index = lead; index < trail; ++index) {
        if (lines[index].running) sizes.push_back(lines[index].body_size);
    }
    const double text_size = std::max(layout::median(std::move(sizes)), page_size);
    const auto smaller = [&](const PrintedLine& line) {
        return line.body_size < (1 - kSizeToleranceInParagraph) * text_size;
    };
    std::size_t start = trail;
    while (start > lead + 1 && smaller(lines[start - 1]))
        --start;
    if (start == trail) return trail;
    // Blank paper sets the notes apart, where the short last line of a paragraph in a smaller
    // face follows its text in step.
    const PrintedLine& text = lines[start - 1];
    const bool in_text_size =
        std::abs(text.body_size - text_size) <= kSizeToleranceInParagraph * text_size;
    const bool set_apart = lines[start].baseline - text.baseline > kMaxRunningLineStep * text.size;
    // A heading over the first lines of a paragraph, where the page's headings outnumber the
    // lines of its text, falls short of them.
    double notes_edge = -INFINITY;
    for (std::size_t index = start; index < trail; ++index)
        notes_edge = std::max(notes_edge, lines[index].box.x1);
    const bool fills_measure = text.box.x1 >= notes_edge - kFitTolerance * text.size;
    return in_text_size && set_apart && text.running && fills_measure && !ends_sentence(text.text)
               ? start
               : trail;
}

/// Where a line stands among the stretches of its page.
struct AtLine {
    std::size_t stretch = 0;
    std::size_t index = 0;
};

/// The first notes at the foot of a page: the lines under a rule that starts where they do,
/// set smaller than the running text above it and in one size, down to the next rule.
struct RuledNotes {
    AtLine first;
    AtLine last;
    double rule_length = 0;
    /// Where the lines of the notes start, and where they or the running text end.
    double left = INFINITY;
    double right = -INFINITY;
    /// Whether the text above the rule ends a sentence.
    bool text_ends = true;
    /// Whether the last of the page's notes, down to its foot, fills its line and ends no
    /// sentence, as one that goes on on another page does.
    bool ends_open = false;
};

std::optional<RuledNotes> ruled_notes(std::span<const StretchLines> stretches,
                                      std::span<const Rule> rules, const PageMarks& furniture) {
    double text_right = -INFINITY;
    std::vector<std::pair<const PrintedLine*, AtLine>> lines;
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
        if (stretches[stretch].angle != 0 || stretches[stretch].notes) continue;
        const std::vector<PrintedLine>& of_stretch = stretches[stretch].lines.lines();
        for (std::size_t index = 0; index < of_stretch.size(); ++index) {
            if (furniture[stretch][index]) continue;
            lines.push_back({&of_stretch[index], {stretch, index}});
            if (of_stretch[index].running)
                text_right = std::max(text_right, of_stretch[index].box.x1);
        }
    }
    std::ranges::sort(lines, {}, [](const auto& line) { return line.first->baseline; });
    std::vector<Rule> level(rules.begin(), rules.end());
    std::ranges::sort(level, {}, &Rule::y);
    std::size_t weighed = 0;
    for (std::size_t at = 0; at < level.size() && weighed < kMaxNoteRules; ++at) {
        const Rule& rule = level[at];
        // The line under the rule, clear of it, set smaller than the line above it.
        const auto under = std::ranges::upper_bound(
            lines, rule.y, {}, [](const auto& line) { return line.first->baseline; });
        if (under == lines.end() || under == lines.begin()) continue;
        const PrintedLine& first = *under->first;
        const double tolerance = kStartTolerance * first.size;
        if (first.box.y0 < rule.y - kSameBaseline ||
            !(first.body_size < std::prev(under)->first->body_size) ||
            rule.x0 > first.box.x0 + tolerance || rule.x1 <= first.box.x0) {
            continue;
        }
        // The size of the running text above the rule.
        ++weighed;
        std::vector<double> sizes;
        for (auto line = lines.begin(); line != under; ++line) {
            if (line->first->running) sizes.push_back(line->first->body_size);
        }
        if (sizes.empty() ||
            !(first.body_size < (1 - kSizeToleranceInParagraph) * median(std::move(sizes)))) {
            continue;
        }
        const double next_rule = at + 1 < level.size() ? level[at + 1].y : INFINITY;
        RuledNotes notes{.first = under->second,
                         .last = under->second,
                         .rule_length = rule.x1 - rule.x0,
                         .right = text_right,
                         .text_ends = ends_sentence(std::prev(under)->first->text)};
        const PrintedLine* bottom = nullptr;
        for (auto line = under; line != lines.end(); ++line) {
            if (!in_one_size(line->first->body_size, first.body_size)) continue;
            bottom = line->first;
            if (line->first->baseline >= next_rule) continue;
            notes.last = line->second;
            notes.left = std::min(notes.left, line->first->box.x0);
            notes.right = std::max(notes.right, line->first->box.x1);
        }
        notes.ends_open = !ends_sentence(bottom->text) &&
                          bottom->box.x1 >= notes.right - kStartTolerance * bottom->size;
        return notes;
    }
    return std::nullopt;
}

/// Whether the first line of the notes `after` goes on with the last note of `before`, those of
/// the page before, which TeX breaks where it does not fit: that note fills its line and ends no
/// sentence, and the line goes on in small letters where the lines of its notes start, in the
/// same size, under a rule as long.
bool note_goes_on(std::span<const StretchLines> before_page, const RuledNotes& before,
                  std::span<const StretchLines> after_page, const RuledNotes& after) {
    const PrintedLine& last = before_page[before.last.stretch].lines.lines()[before.last.index];
    const PrintedLine& first = after_page[after.first.stretch].lines.lines()[after.first.index];
    return std::abs(before.rule_length - after.rule_length) <= kSameBaseline &&
           in_one_size(last.body_size, first.body_size) && !ends_sentence(last.text) &&
           last.box.x1 >= before.right - kStartTolerance * last.size &&
           is_lowercase(decode_at(first.text, 0).code_point) &&
           first.box.x0 <= after.left + kStartTolerance * first.size;
}

/// Marks the lines of each stretch that are cells of a row: each shares its baseline, in its
/// size, with a line of another stretch of its direction on either side across a gutter, as the
/// middle cell of a table without rules does. Those lines hold words, but not the words of
/// running text, a page or figures alone, and end there, kept apart from the next line of their
/// stretch, unlike the lines of columns of running text beside one another and their headings.
void find_rows(std::vector<StretchLines>& stretches) {
    // The lines that may be the cells beside a line, in the order of their baselines, so that
    // each line looks only at those on its own baseline rather than at every line of the page.
    // Whether one ends its row is told once, and only where a line stands beside it.
    struct Cell {
        double baseline;
        std::size_t stretch;
        std::size_t line;
        std::optional<bool> ends_row;
    };
    std::vector<Cell> cells;
    for (std::size_t at = 0; at < stretches.size(); ++at) {
        const StretchLines& other = stretches[at];
        if (other.aside || other.notes) continue;
        const std::vector<PrintedLine>& beside = other.lines.lines();
        for (std::size_t cell = 0; cell < beside.size(); ++cell) {
            const PrintedLine& across = beside[cell];
            // A baseline that is no number lies on no line's.
            if (!std::isnan(across.baseline) && !across.running && across.plain &&
                has_word(across.text) && across.text.find(' ') != std::string::npos &&
                !is_figures_alone(across.text) && !across.to_page && !across.page_spaced) {
                cells.push_back({across.baseline, at, cell, std::nullopt});
            }
        }
    }
    std::ranges::sort(cells, {}, &Cell::baseline);
    std::vector<std::vector<bool>> in_row;
    for (std::size_t at = 0; at < stretches.size(); ++at) {
        const StretchLines& stretch = stretches[at];
        const Paragraphs& lines = stretch.lines;
        std::vector<bool>& of_stretch = in_row.emplace_back(lines.lines().size(), false);
        if (stretch.aside || stretch.notes) continue;
        for (std::size_t index = 0; index < of_stretch.size(); ++index) {
            const PrintedLine& line = lines.lines()[index];
            const auto near = [&](const Cell& cell) {
                return std::abs(cell.baseline - line.baseline) <= kSameBaseline;
            };
            // The baselines near the line's lie together in that order: the distance from it,
            // as it rounds, only grows away from it.
            const auto from = std::ranges::partition_point(cells, [&](const Cell& cell) {
                return cell.baseline < line.baseline && !near(cell);
            });
            const auto to = std::partition_point(from, cells.end(), [&](const Cell& cell) {
                return cell.baseline <= line.baseline || near(cell);
            });
            bool left = false;
            bool right = false;
            for (auto cell = from; cell != to; ++cell) {
                const StretchLines& other = stretches[cell->stretch];
                const PrintedLine& across = other.lines.lines()[cell->line];
                const bool before = across.box.x1 < line.box.x0;
                const bool after = line.box.x1 < across.box.x0;
                if (cell->stretch == at || other.angle != stretch.angle || !(before || after) ||
                    !near(*cell) || !Paragraphs::same_size(line, across)) {
                    continue;
                }
                if (!cell->ends_row) {
                    cell->ends_row = !other.lines.is_index_entry(cell->line) &&
                                     (cell->line + 1 == other.lines.lines().size() ||
                                      !other.lines.runs_on(cell->line));
                }
                left = left || (*cell->ends_row && before);
                right = right || (*cell->ends_row && after);
            }
            of_stretch[index] = left && right;
        }
    }
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch)
        stretches[stretch].lines.find_rows(std::move(in_row[stretch]));
}

}  // namespace

JoinedText join_paragraphs(std::span<PageLines> pages, std::vector<LoggedBreak>* log) {
    // Running heads, footers and page numbers: lines at the head or the foot of a page that
    // number it, that hold no running text and blank paper sets apart, as the catalogue number
    // of a form or the filing codes under a page, below the text of its other pages, or that
    // blank paper sets apart from the text where the same words, or lines set apart in the same
    // size, stand on other pages too. A line of the text that two pages repeat, as a placeholder
    // at the head of both, follows the text in step, as the last entry of a list of references at
    // the foot of a page does; a line of code displayed under the running head is the first of
    // the text, and one displayed at the foot of the text is its last.
    std::vector<PageMarks> furniture;
    std::vector<PageSteps> apart;
    std::vector<PageMarks> under_head;
    std::vector<std::vector<EdgeLine>> edge_lines;
    std::unordered_map<std::string, std::size_t> pages_with;
    // The lines that only their place marks as running heads.
    std::vector<PageMarks> by_place;
    // How far the text of most pages reaches across.
    std::vector<double> widths;
    for (const PageLines& page : pages) {
        Box text = Box::of_nothing();
        for (const StretchLines& stretch : page.stretches_) {
            if (stretch.angle != 0) continue;
            for (const PrintedLine& line : stretch.lines.lines())
                include_box(text, line.box);
        }
        if (text.x0 <= text.x1) widths.push_back(text.x1 - text.x0);
    }
    const double text_width = median(std::move(widths));
    for (const PageLines& page : pages) {
        furniture.push_back(lines_at_edges(page.stretches_));
        apart.push_back(blank_apart(page.stretches_, furniture.back()));
        under_head.push_back(under_the_head(page.stretches_, furniture.back()));
        std::set<std::string> keys;
        std::vector<EdgeLine>& of_page = edge_lines.emplace_back();
        for (std::size_t stretch = 0; stretch < page.stretches_.size(); ++stretch) {
            const std::vector<PrintedLine>& lines = page.stretches_[stretch].lines.lines();
            for (std::size_t index = 0; index < lines.size(); ++index) {
                if (!furniture.back()[stretch][index]) continue;
                const double blank = apart.back()[stretch][index];
                if (blank > 0) keys.insert(running_key(lines[index].text));
                of_page.push_back({lines[index].baseline, lines[index].size, blank});
            }
        }
        for (const std::string& key : keys)
            ++pages_with[key];
    }
    std::vector<double> text_feet;
    for (std::size_t page = 0; page < pages.size(); ++page)
        text_feet.push_back(foot_of_text(pages[page].stretches_, furniture[page], apart[page]));
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::vector<StretchLines>& stretches = pages[page].stretches_;
        // A book's running head names the chapter or the section of its page beside the page's
        // number, and a short section's title stands there on a page or two alone; blank paper
        // sets it apart from the text, unlike the row of a table that ends in a figure.
        std::vector<double> numbered;
        std::vector<double> baselines;
        for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
            const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
            for (std::size_t index = 0; index < lines.size(); ++index) {
                baselines.push_back(lines[index].baseline);
                if (furniture[page][stretch][index] && is_page_number(lines[index].text))
                    numbered.push_back(lines[index].baseline);
            }
        }
        // The middle of the page's lines, under which a line is one of its foot.
        const std::vector<double> sorted_baselines = upright_baselines(stretches);
        const double middle =
            sorted_baselines.empty() ? INFINITY : sorted_baselines[sorted_baselines.size() / 2];
        // Every baseline in order, so that a line looks only at those near it.
        std::vector<double> in_order;
        std::ranges::copy_if(baselines, std::back_inserter(in_order),
                             [](double baseline) { return !std::isnan(baseline); });
        std::ranges::sort(in_order);
        const auto beside_number = [&](const PrintedLine& line) {
            const auto near = [&](double baseline, double within) {
                return std::abs(baseline - line.baseline) <= within;
            };
            const double step = kMaxRunningLineStep * line.size;
            const double reach = 2 * std::abs(step);
            const bool apart = std::none_of(
                std::ranges::lower_bound(in_order, line.baseline - reach),
                std::ranges::upper_bound(in_order, line.baseline + reach), [&](double baseline) {
                    return !near(baseline, kSameBaseline) && near(baseline, step);
                });
            return apart && std::ranges::any_of(numbered, [&](double baseline) {
                       return near(baseline, kSameBaseline);
                   });
        };
        by_place.emplace_back(stretches.size());
        for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
            const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
            for (std::size_t index = 0; index < lines.size(); ++index) {
                const std::string& text = lines[index].text;
                const bool at_edge = furniture[page][stretch][index];
                const bool apart_at_edge = at_edge && apart[page][stretch][index] > 0;
                // At the foot, a line without running text set apart from the text is a footer
                // where it stands under the text of every other page, not where it ends the text
                // of its page, as a command or a formula displayed there does.
                const bool at_foot = lines[index].baseline > middle;
                const bool named =
                    is_page_number(text) ||
                    (!lines[index].running && apart_at_edge && !under_head[page][stretch][index] &&
                     (!at_foot || below_the_text(lines[index].baseline, page, text_feet))) ||
                    (apart_at_edge && pages_with[running_key(text)] >= kMinRunningPages) ||
                    beside_number(lines[index]);
                const bool placed = apart_at_edge && !named &&
                                    at_running_place(lines[index], text_width, edge_lines);
                furniture[page][stretch][index] =
                    stretches[stretch].aside || (at_edge && (named || placed));
                by_place[page][stretch].push_back(placed);
            }
        }
    }

    // The columns that the running text of the document sets, upright: those of stretches on
    // more than one page, as wide as a column of text is beside the text of most pages, unlike
    // the column of a table or a listing.
    // No page sets text so far out that its places no longer count in whole units; rounded, such
    // a place would leave no room for the columns a unit beside it.
    constexpr double kFarthestColumnEdge = 1e15;
    const auto counts_in_units = [&](double place) {
        return std::abs(place) < kFarthestColumnEdge;
    };
    const auto add_column = [&](PagesOfColumns& columns, std::size_t page, std::int32_t angle,
                                const std::optional<ColumnMeasure>& column) {
        if (angle != 0 || !column ||
            column->right - column->left < kMinTextColumnShare * text_width ||
            !counts_in_units(column->left) || !counts_in_units(column->right)) {
            return;
        }
        columns[{std::llround(column->left), std::llround(column->right)}].insert(page);
    };
    PagesOfColumns pages_of_column;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const StretchLines& stretch : pages[page].stretches_)
            add_column(pages_of_column, page, stretch.angle, stretch.lines.column());
    }
    std::vector<ColumnMeasure> text_columns;
    for (const auto& [column, on_pages] : pages_of_column) {
        if (pages_near(pages_of_column, column) >= kMinRunningPages) {
            text_columns.push_back(
                {static_cast<double>(column.first), static_cast<double>(column.second)});
        }
    }
    // The measures of the document's running text: those that the running lines of stretches
    // on more pages than any other are set to, and those set on nearly as many, as both columns
    // of pages of two, or those of the left and of the right pages, rather than the columns of
    // an index or of a few pages of slides.
    PagesOfColumns pages_of_measure;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const StretchLines& stretch : pages[page].stretches_)
            add_column(pages_of_measure, page, stretch.angle, stretch.lines.running_measure());
    }
    std::vector<std::pair<ColumnMeasure, std::size_t>> measures_on_pages;
    std::size_t most_pages = 0;
    for (const auto& [measure, on_pages] : pages_of_measure) {
        const std::size_t near = pages_near(pages_of_measure, measure);
        measures_on_pages.push_back(
            {{static_cast<double>(measure.first), static_cast<double>(measure.second)}, near});
        most_pages = std::max(most_pages, near);
    }
    std::vector<ColumnMeasure> running_columns;
    for (const auto& [measure, on_pages] : measures_on_pages) {
        if (on_pages >= kMinRunningPages &&
            static_cast<double>(on_pages) >= kRunningColumnShare * static_cast<double>(most_pages))
            running_columns.push_back(measure);
    }
    for (PageLines& page : pages) {
        double page_right = -INFINITY;
        for (StretchLines& stretch : page.stretches_) {
            if (stretch.angle != 0) continue;
            stretch.lines.measure_against(running_columns, page.pictures_);
            for (const PrintedLine& line : stretch.lines.lines())
                page_right = std::max(page_right, line.box.x1);
        }
        // The columns that lines of the page fill, from where one starts to its edge.
        std::vector<ColumnMeasure> page_columns;
        for (const ColumnMeasure& column : running_columns) {
            const bool filled =
                std::ranges::any_of(page.stretches_, [&](const StretchLines& stretch) {
                    return stretch.angle == 0 &&
                           std::ranges::any_of(stretch.lines.lines(), [&](const PrintedLine& line) {
                               const double size = line.size;
                               return line.plain &&
                                      line.box.x0 >= column.left - kStartTolerance * size &&
                                      line.box.x0 <= column.left + kMaxIndent * size &&
                                      line.box.x1 >= column.right - kJustifiedEdge * size &&
                                      line.box.x1 <= column.right + kFitTolerance * size;
                           });
                });
            if (filled) page_columns.push_back(column);
        }
        for (StretchLines& stretch : page.stretches_) {
            if (stretch.angle == 0)
                stretch.lines.measure_against_page(page_columns, page.pictures_);
        }
        for (StretchLines& stretch : page.stretches_) {
            if (stretch.angle == 0) stretch.lines.find_marked_lines(page.dots_);
        }
        for (StretchLines& stretch : page.stretches_) {
            if (stretch.angle == 0) stretch.lines.find_index_entries(running_columns, page_right);
        }
        find_rows(page.stretches_);
    }

    // Where the text of `page` starts, under its running head: the baseline of the first line of
    // its upright text, out of its furniture.
    const auto text_top_of = [&](std::size_t page) {
        double top = INFINITY;
        for (std::size_t stretch = 0; stretch < pages[page].stretches_.size(); ++stretch) {
            const StretchLines& of_stretch = pages[page].stretches_[stretch];
            if (of_stretch.angle != 0 || of_stretch.notes) continue;
            for (std::size_t at = 0; at < of_stretch.lines.lines().size(); ++at) {
                if (!furniture[page][stretch][at])
                    top = std::min(top, of_stretch.lines.lines()[at].baseline);
            }
        }
        return top;
    };
    // A figure or a table with its caption, or the labels of a chart, may stand between the two
    // parts of a paragraph, on its page, at the head of the next or on a page of its own between
    // them: the line before them fills
    // its measure and ends no sentence, and the line after them goes on in small letters where
    // the lines of the column start, in their size, as a sentence does into its next line. None
    // of the lines between starts there in that size, or further out, or indented as the first
    // line of a paragraph, as a line of the text, an item or the term of a description does, nor
    // reaches the edge where the line before ends, as the text of a description does, or the text
    // before them would be written after its own next lines; and none is code, as a listing
    // displayed within the sentence is, in its place.
    struct Place {
        std::size_t page = 0;
        std::size_t stretch = 0;
        std::size_t index = 0;
        auto operator<=>(const Place&) const = default;
    };
    // A page may hold nothing but a figure or a table, with its caption and its labels, beside
    // its furniture, as one set on a page of its own, or turned on its side to fit it: its lines
    // are all set in a face whose letters take their own widths, as no listing is, and none opens
    // with the number of a line of code. What such a page holds, where it is one: the largest
    // size of its lines; the widest of its upright lines of running text, as the page's own text
    // would fill its column, which a two-sided book sets further in on one side than on the
    // other; and the largest size of lines of words that start under one another in step, as
    // those of a page of text do in either direction, however narrow its measure, in verse, in
    // columns or in a quotation set in from both edges. A page of a picture alone is one too.
    struct FloatPage {
        double largest = 0;
        double running_width = 0;
        double text_size = 0;
    };
    const auto worded = [](const PrintedLine& line) {
        return line.plain && std::ranges::any_of(CodePoints(line.text), is_alphabetic);
    };
    const auto floats_only = [&](std::size_t page) -> std::optional<FloatPage> {
        FloatPage found;
        const std::vector<StretchLines>& stretches = pages[page].stretches_;
        for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
            if (stretches[stretch].notes) continue;
            const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
            for (std::size_t at = 0; at < lines.size(); ++at) {
                if (furniture[page][stretch][at]) continue;
                const PrintedLine& other = lines[at];
                if (!other.proportional || other.numbered) return std::nullopt;
                found.largest = std::max(found.largest, other.body_size);
                if (stretches[stretch].angle == 0 && other.running && other.plain)
                    found.running_width =
                        std::max(found.running_width, other.box.x1 - other.box.x0);
                if (at + 1 < lines.size() && !furniture[page][stretch][at + 1] &&
                    stretches[stretch].lines.in_step(at) && worded(other) &&
                    worded(lines[at + 1]) &&
                    std::abs(lines[at + 1].box.x0 - other.box.x0) <= kStartTolerance * other.size) {
                    found.text_size = std::max(found.text_size, other.body_size);
                }
            }
        }
        return found;
    };
    std::vector<std::optional<std::optional<FloatPage>>> float_pages(pages.size());
    const auto float_page = [&](std::size_t page) {
        std::optional<std::optional<FloatPage>>& known = float_pages[page];
        if (!known) known = floats_only(page);
        return *known;
    };
    const auto goes_on_past = [&](const Paragraphs& paragraphs, std::size_t index,
                                  std::size_t of_page, Place from) -> std::optional<Place> {
        // The line is one of a column of running text, not the term of a description that
        // only the terms around it measure.
        const PrintedLine& line = paragraphs.lines()[index];
        if (!line.running || ends_sentence(line.text) ||
            line.box.x1 - line.box.x0 < kMinTextColumnShare * text_width) {
            return std::nullopt;
        }
        // The size the line is set in, which is that of its ends where most of its glyphs are
        // in a smaller face, as commands in a typewriter face among Japanese are.
        const double line_size = std::max(line.body_size, std::min(line.start_size, line.end_size));
        // Blank paper sets a figure or a table apart from the text: a line of the text that
        // follows the line in step under it, from where it starts to where it ends, is read
        // next, whatever its size, as one that starts and ends in a smaller typewriter face is.
        if (from.page == of_page && from.index == index + 1 &&
            &pages[of_page].stretches_[from.stretch].lines == &paragraphs &&
            paragraphs.in_step(index)) {
            const PrintedLine& next = paragraphs.lines()[from.index];
            const double tolerance = kStartTolerance * line.size;
            if (next.running && std::abs(next.box.x0 - line.box.x0) <= tolerance &&
                next.box.x1 >= line.box.x1 - tolerance) {
                return std::nullopt;
            }
        }
        // Where the lines of the text start, in the line's size: on the line's own page, where
        // it does, or where its column does, if it starts a paragraph indented, unless the
        // lines of a stretch start beyond the edge of its column, as those of the column beside
        // it do; on the next page, where the lines of the page start.
        const std::optional<ColumnMeasure> column = paragraphs.column();
        const bool indented = column && line.box.x0 > column->left + kStartTolerance * line.size &&
                              line.box.x0 <= column->left + kMaxIndent * line.size;
        const auto lines_start = [&](std::span<const StretchLines> stretches) {
            double left = INFINITY;
            for (const StretchLines& stretch : stretches) {
                for (const PrintedLine& other : stretch.lines.lines()) {
                    if (stretch.angle == 0 && other.running && Paragraphs::same_size(line, other))
                        left = std::min(left, other.box.x0);
                }
            }
            return left;
        };
        const auto start_on = [&](std::size_t page, const StretchLines& stretch) {
            if (page != of_page) return lines_start(pages[page].stretches_);
            const double own = indented ? column->left : line.box.x0;
            const double beside =
                &stretch.lines == &paragraphs ? INFINITY : lines_start({&stretch, 1});
            const double edge = column ? column->right : line.box.x1;
            return std::isfinite(beside) && beside >= edge ? beside : own;
        };
        // A figure or a table set at the foot of the page may have its caption under it in the
        // line's size, from the edge where the text starts, as a paragraph of the text would be:
        // the last lines of the page's text, in step with one another, that the figure's height
        // of blank paper sets apart from the line and whose last ends its paragraph. The sentence
        // goes on past them on the next page; the first of them, if any, is found where the search
        // first meets a line that would end it.
        const auto caption_at_foot = [&]() -> std::optional<Place> {
            if (from.page != of_page) return std::nullopt;
            std::vector<std::pair<Place, const PrintedLine*>> after;
            const std::vector<StretchLines>& stretches = pages[of_page].stretches_;
            for (std::size_t stretch = from.stretch; stretch < stretches.size(); ++stretch) {
                if (stretches[stretch].angle != 0 || stretches[stretch].notes) continue;
                const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
                for (std::size_t at = stretch == from.stretch ? from.index : 0; at < lines.size();
                     ++at) {
                    if (!furniture[of_page][stretch][at])
                        after.push_back({{of_page, stretch, at}, &lines[at]});
                }
            }
            // Notes at the foot, or the labels of a chart, in another size may follow it.
            std::size_t end = after.size();
            while (end > 0 && !Paragraphs::same_size(line, *after[end - 1].second))
                --end;
            if (end == 0) return std::nullopt;
            const PrintedLine& last = *after[end - 1].second;
            const double blank = kMaxRunningLineStep * line.size;
            std::size_t first = end - 1;
            while (first > 0) {
                const PrintedLine& above = *after[first - 1].second;
                const double step = after[first].second->baseline - above.baseline;
                if (!Paragraphs::same_size(line, above) || step <= 0 || step > blank) break;
                --first;
            }
            // Set as text is, not code or the rows of a table.
            for (std::size_t at = first; at < end; ++at) {
                if (!after[at].second->plain || after[at].second->numbered) return std::nullopt;
            }
            const PrintedLine& top = *after[first].second;
            const bool ends_paragraph =
                ends_sentence(last.text) || last.box.x1 < line.box.x1 - kStartTolerance * line.size;
            if (top.baseline - line.baseline <= kMinFloatHeight * line.size || !ends_paragraph)
                return std::nullopt;
            return after[first].first;
        };
        std::optional<std::optional<Place>> caption;
        // A float at the head of the next page may have its caption over the text in the line's
        // size, from the edge where the text starts, as a paragraph of the text would be: lines
        // in step with one another from `top`, that the float's height of blank paper, or of its
        // figure's labels, sets below where the text of the line's page starts, whose last ends
        // its paragraph and has a line under it, apart from it by blank paper or set otherwise,
        // as the rows of a table in smaller type. The place after the caption's last line, where
        // the search goes on.
        const auto caption_at_head = [&](Place top) -> std::optional<Place> {
            const std::vector<PrintedLine>& lines =
                pages[top.page].stretches_[top.stretch].lines.lines();
            if (lines[top.index].baseline - text_top_of(of_page) <= kMinFloatHeight * line.size)
                return std::nullopt;
            const double blank = kMaxRunningLineStep * line.size;
            std::size_t end = top.index + 1;
            while (end < lines.size() && Paragraphs::same_size(line, lines[end]) &&
                   lines[end].plain && !lines[end].numbered &&
                   lines[end].baseline > lines[end - 1].baseline &&
                   lines[end].baseline - lines[end - 1].baseline <= blank) {
                ++end;
            }
            const PrintedLine& last = lines[end - 1];
            const bool ends_paragraph =
                ends_sentence(last.text) || last.box.x1 < line.box.x1 - kStartTolerance * line.size;
            if (!ends_paragraph || end == lines.size()) return std::nullopt;
            return Place{top.page, top.stretch, end};
        };
        // A table at the head of the next page is ruled across its rows: a row of cells lies
        // between two rules of one width that reach from where it starts to where it ends, or
        // over the first of two, as the row of column heads over the rule under it does. The
        // table, as wide as those rules, reaches down to the last of them; its lines, each cell
        // on a line of its own too, lie within it.
        const auto ruled_table = [&](const PrintedLine& row,
                                     std::size_t page) -> std::optional<Rule> {
            const double tolerance = kStartTolerance * line.size;
            const std::vector<Rule>& rules = pages[page].rules_;
            for (const Rule& under : rules) {
                if (under.x0 > row.box.x0 + tolerance || under.x1 < row.box.x1 - tolerance ||
                    under.y <= row.baseline) {
                    continue;
                }
                const bool close = under.y - row.baseline <= kMaxRunningLineStep * line.size;
                bool ruled = false;
                Rule table = under;
                for (const Rule& other : rules) {
                    if (std::abs(other.x0 - under.x0) > tolerance ||
                        std::abs(other.x1 - under.x1) > tolerance) {
                        continue;
                    }
                    ruled = ruled || other.y < row.ink_top || (close && other.y > under.y);
                    table.y = std::max(table.y, other.y);
                }
                if (ruled) return table;
            }
            return std::nullopt;
        };
        // A listing framed by such rules is code, set where its writer set it in the text, not a
        // table set apart from it: every line with letters within the frame, from `row` down, is
        // in a typewriter face, as no table's heads and words all are.
        const auto framed_listing = [&](const Rule& frame, const PrintedLine& row,
                                        std::size_t page) {
            const double tolerance = kStartTolerance * line.size;
            bool code = false;
            for (const StretchLines& stretch : pages[page].stretches_) {
                for (const PrintedLine& inside : stretch.lines.lines()) {
                    if (inside.baseline < row.baseline || inside.baseline >= frame.y ||
                        inside.box.x0 < frame.x0 - tolerance ||
                        inside.box.x1 > frame.x1 + tolerance ||
                        std::ranges::none_of(CodePoints(inside.text), is_alphabetic)) {
                        continue;
                    }
                    if (inside.proportional) return false;
                    code = true;
                }
            }
            return code;
        };
        // A figure at the head of the next page may hold lines that are set as text is, in the
        // line's size from where the text starts, as the worked formulas of panels side by side
        // are, with their labels: two of its lines stand apart on one baseline, none of them
        // fills the measure as a line of the page's own text does, nor do two blocks of lines
        // that fill a column of it, as the caption and the text of a column that resumes
        // under a figure across both do, none is set larger, as a heading over the text is, and the
        // figure ends the float's height below where the text of the line's page starts, with blank
        // paper under its last line, set in a face whose letters take their own widths, as a
        // caption or the last row of a table is, whatever it holds, not as a line of code displayed
        // in the text. Rows of cells one under another without rules may be the terms of a
        // description that opens the page. The place of the line under the figure, which goes on in
        // small letters where the lines of the page start, or where the line does, as under the
        // hanging indent of an item, as the sentence's rest does.
        const auto past_figure = [&](Place top, double left) -> std::optional<Place> {
            const double tolerance = kStartTolerance * line.size;
            const double page_top = text_top_of(of_page);
            const std::vector<StretchLines>& stretches = pages[top.page].stretches_;
            const PrintedLine* above = nullptr;
            std::vector<const PrintedLine*> figure;
            bool side_by_side = false;
            bool above_fills_column = false;
            std::size_t column_blocks = 0;
            std::size_t looked = 0;
            for (Place at = top; at.stretch < stretches.size() && looked <= kMaxFigureLines;) {
                const StretchLines& stretch = stretches[at.stretch];
                if (at.index == stretch.lines.lines().size()) {
                    at = {.page = at.page, .stretch = at.stretch + 1};
                    continue;
                }
                const PrintedLine& other = stretch.lines.lines()[at.index];
                if (furniture[at.page][at.stretch][at.index] || stretch.notes ||
                    stretch.angle != 0) {
                    ++at.index;
                    continue;
                }
                const bool starts_as_text = std::abs(other.box.x0 - left) <= tolerance ||
                                            std::abs(other.box.x0 - line.box.x0) <= tolerance;
                if (above && side_by_side && starts_as_text &&
                    is_lowercase(decode_at(other.text, 0).code_point) && above->proportional &&
                    !above->numbered &&
                    other.baseline - above->baseline > kMaxRunningLineStep * line.size &&
                    above->baseline - page_top > kMinFloatHeight * line.size &&
                    paragraphs.runs_on_into(index, stretch.lines, at.index, text_columns,
                                            /*column_top=*/0, /*heads_column=*/false)) {
                    return at;
                }
                const bool fills = other.running && other.plain &&
                                   other.box.x0 <= left + kMaxIndent * line.size &&
                                   other.box.x1 >= line.box.x1 - tolerance;
                if (fills || other.body_size > (1 + kSizeToleranceInParagraph) * line_size)
                    return std::nullopt;
                // Lines that fill a column of the text, in step, are a block of it: the first
                // under the figure may be its caption, but a second is the page's own text, which
                // the sentence does not pass over.
                const bool fills_column =
                    other.running && other.plain &&
                    std::ranges::any_of(running_columns, [&](const ColumnMeasure& column) {
                        return other.box.x0 >= column.left - tolerance &&
                               other.box.x0 <= column.left + kMaxIndent * line.size &&
                               std::abs(other.box.x1 - column.right) <= tolerance;
                    });
                if (fills_column && (!above_fills_column || other.baseline - above->baseline >
                                                                kMaxRunningLineStep * line.size)) {
                    if (++column_blocks > 1) return std::nullopt;
                }
                above_fills_column = fills_column;
                side_by_side =
                    side_by_side || std::ranges::any_of(figure, [&](const PrintedLine* beside) {
                        return std::abs(beside->baseline - other.baseline) <= kSameBaseline &&
                               (beside->box.x1 < other.box.x0 || other.box.x1 < beside->box.x0);
                    });
                figure.push_back(&other);
                above = &other;
                ++at.index;
                ++looked;
            }
            return std::nullopt;
        };
        std::optional<Rule> table;
        const auto within = [&](const PrintedLine& other) {
            const double tolerance = kStartTolerance * line.size;
            return table && other.box.x0 >= table->x0 - tolerance &&
                   other.box.x1 <= table->x1 + tolerance && other.baseline < table->y;
        };
        // Where the sentence goes on, looking as far as `next_page`, the page after the line's
        // or one after that, past a page of floats between, which is passed over whole.
        const auto goes_on_in = [&](std::size_t next_page) -> std::optional<Place> {
            table.reset();
            // Every line looked at counts, those that wait anyway too, so that a page of many does
            // not have each break look at all of them.
            std::size_t looked_at = 0;
            double left = INFINITY;
            std::optional<std::pair<std::size_t, std::size_t>> left_of;
            for (Place at = from;
                 at.page < pages.size() && at.page <= next_page && looked_at <= kMaxFloatLines;) {
                // The page of floats between is passed over whole.
                if (at.page > of_page && at.page < next_page) {
                    at = {.page = next_page};
                    continue;
                }
                const std::vector<StretchLines>& stretches = pages[at.page].stretches_;
                if (at.stretch == stretches.size()) {
                    at = {.page = at.page + 1};
                    continue;
                }
                const StretchLines& stretch = stretches[at.stretch];
                if (at.index == stretch.lines.lines().size()) {
                    at = {.page = at.page, .stretch = at.stretch + 1};
                    continue;
                }
                // The next page's lines start where they do in all its stretches.
                const std::pair place{at.page, at.page == of_page ? at.stretch : 0};
                if (left_of != place) {
                    left = start_on(at.page, stretch);
                    left_of = place;
                }
                const PrintedLine& other = stretch.lines.lines()[at.index];
                const bool in_caption =
                    caption && *caption && at.page == of_page && at >= **caption;
                if (!furniture[at.page][at.stretch][at.index] && !stretch.notes &&
                    stretch.angle == 0 && !in_caption) {
                    const double tolerance = kStartTolerance * line.size;
                    // A line of running text that fills the measure is the page's own, not a row of
                    // a table: the table ended above it, and a rule of its width lower down belongs
                    // to another. A row of the table is passed over, though it starts as the
                    // sentence's rest would.
                    if (other.plain && other.running && other.box.x1 >= line.box.x1 - tolerance)
                        table.reset();
                    if (at != from && !within(other) &&
                        std::abs(other.box.x0 - left) <= tolerance &&
                        is_lowercase(decode_at(other.text, 0).code_point) &&
                        paragraphs.runs_on_into(index, stretch.lines, at.index, text_columns,
                                                /*column_top=*/0, /*heads_column=*/false)) {
                        return at;
                    }
                    const double text_edge =
                        at.page == of_page ? std::max(left, line.box.x0) : left;
                    const bool as_text =
                        Paragraphs::same_size(line, other) &&
                        (other.box.x0 <= text_edge + kMaxIndent * line.size ||
                         (other.running && other.box.x1 >= line.box.x1 - tolerance));
                    // A heading over the text after it is set larger than the text, and a formula
                    // displayed within the sentence, in the text's size, holds signs of relations
                    // or operations.
                    const bool larger =
                        other.body_size > (1 + kSizeToleranceInParagraph) * line_size;
                    const bool formula =
                        Paragraphs::same_size(line, other) &&
                        std::ranges::any_of(CodePoints(other.text), is_math_symbol);
                    if (as_text && !larger && !formula && other.proportional && !other.numbered &&
                        at.page == of_page) {
                        if (!caption) caption = caption_at_foot();
                        if (*caption && at >= **caption) {
                            ++at.index;
                            ++looked_at;
                            continue;
                        }
                    }
                    if (as_text && !larger && !formula && other.proportional && !other.numbered &&
                        other.plain && at.page == next_page) {
                        if (const std::optional<Place> past = caption_at_head(at)) {
                            looked_at += past->index - at.index;
                            at = *past;
                            continue;
                        }
                    }
                    // The rows of a table count as one line, however many cells they hold.
                    if (at.page == next_page && !within(other) && other.cells) {
                        table = ruled_table(other, at.page);
                        if (table && framed_listing(*table, other, at.page)) table.reset();
                        if (table) ++looked_at;
                    }
                    if (at.page == next_page && within(other)) {
                        ++at.index;
                        continue;
                    }
                    if (as_text || larger || formula || !other.proportional || other.numbered) {
                        if (at.page == next_page) {
                            if (const std::optional<Place> past = past_figure(at, left))
                                return past;
                        }
                        return std::nullopt;
                    }
                }
                ++at.index;
                ++looked_at;
            }
            return std::nullopt;
        };
        if (const std::optional<Place> next = goes_on_in(of_page + 1)) return next;
        // Where it does not go on in the next page, that page may hold only a figure or a table
        // set on a page of its own, none of its lines larger than the text, as a heading would
        // be, nor a line of running text about as wide as the line, as the page's own text
        // would be, indented as a paragraph's first line too, nor lines of text in its size:
        // the sentence may go on in the page after it.
        if (of_page + 2 >= pages.size()) return std::nullopt;
        const std::optional<FloatPage> floats = float_page(of_page + 1);
        if (floats && floats->largest <= (1 + kSizeToleranceInParagraph) * line_size &&
            !in_one_size(floats->text_size, line_size) &&
            floats->running_width <
                line.box.x1 - line.box.x0 - (kStartTolerance + kMaxIndent) * line.size) {
            return goes_on_in(of_page + 2);
        }
        return std::nullopt;
    };

    // The notes at the foot of each page, and whether the first of them goes on with the last
    // note of the page before.
    std::vector<std::optional<RuledNotes>> ruled;
    // Where a note of the page before that one goes on too, and this page's notes do not take
    // it up, it goes on two pages on, as the notes of facing pages each in their own text do, and
    // the notes of the next page may go on with it rather than with those of this page.
    std::vector<bool> goes_on(pages.size(), false);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        ruled.push_back(ruled_notes(pages[page].stretches_, pages[page].rules_, furniture[page]));
        const bool left_open =
            page > 1 && ruled[page - 2] && ruled[page - 2]->ends_open && !goes_on[page - 1];
        goes_on[page] = page > 0 && ruled[page - 1] && ruled[page] && !left_open &&
                        note_goes_on(pages[page - 1].stretches_, *ruled[page - 1],
                                     pages[page].stretches_, *ruled[page]);
    }

    JoinedText joined;
    const auto write = [&](std::string_view separator, std::string_view text) {
        if (!joined.text.empty()) joined.text += separator;
        joined.text += text;
    };
    // Furniture at the end or the start of a stretch waits for the next line of text, which
    // shows whether a paragraph runs on over it; where one does, it waits for the paragraph to
    // end.
    // Notes at the foot are joined into paragraphs of their own as they wait, in `notes`, each
    // with the breaks between its lines, which the log takes as the note is written.
    struct Note {
        JoinedText text;
        std::vector<LoggedBreak> breaks;
        const std::string* first = nullptr;
        const std::string* last = nullptr;
    };
    // Runs `line` on into a note that waits, `decision` naming the break before it.
    const auto run_into_note = [&](Note& note, const std::string& line, BreakDecision decision) {
        std::optional<std::size_t> logged;
        if (log) {
            logged = note.breaks.size();
            note.breaks.push_back({*note.last, line, decision});
        }
        run_on(note.text, line, logged);
        note.last = &line;
    };
    // A line or a note that waits, with the rule that sets it apart from the line before it.
    struct Held {
        std::string_view separator;
        const std::string* line = nullptr;
        std::optional<std::size_t> note;
        std::string_view rule;
    };
    std::vector<Held> held;
    std::vector<Note> notes;
    bool held_in_paragraph = false;
    // The printed line that the text written so far ends with: the log takes each break after
    // it as the text writes it.
    const std::string* tail = nullptr;
    // The last note of a page that goes on at the head of the notes of the next: the note that
    // waits in `notes`, or where it ends in the text once written, with its last line there and
    // the place in the log of the break after it.
    std::optional<std::size_t> open_note;
    std::optional<std::size_t> open_note_end;
    const std::string* open_note_tail = nullptr;
    std::size_t open_note_logged = 0;
    const auto write_held = [&] {
        for (std::size_t index = 0; index < held.size(); ++index) {
            const std::string_view separator =
                held_in_paragraph && index == 0 ? "\n\n" : held[index].separator;
            const BreakDecision apart{false, held[index].rule};
            if (held[index].note) {
                Note& note = notes[*held[index].note];
                if (log && tail) log->push_back({*tail, *note.first, apart});
                if (log) {
                    for (std::size_t& logged : note.text.hyphen_breaks)
                        logged += log->size();
                    std::ranges::move(note.breaks, std::back_inserter(*log));
                }
                joined.append(std::move(note.text), separator);
                tail = note.last;
                if (open_note == held[index].note) {
                    open_note_end = joined.text.size();
                    open_note_tail = note.last;
                    open_note_logged = log ? log->size() : 0;
                    open_note.reset();
                }
            } else {
                if (log && tail) log->push_back({*tail, *held[index].line, apart});
                write(separator, *held[index].line);
                tail = held[index].line;
            }
        }
        held.clear();
        notes.clear();
        held_in_paragraph = false;
    };
    const Paragraphs* before = nullptr;
    std::size_t before_index = 0;
    // The baseline of the first line of text of the stretch of `before`.
    double before_top = 0;
    std::size_t before_page = 0;
    // The stretch of `before`, and whether it is read apart from the text, as notes of a margin
    // are.
    std::size_t before_stretch = 0;
    bool before_apart = false;
    // Whether nothing but the furniture of the pages, if they have any, waits to be written.
    const auto only_furniture_held = [&] {
        return std::ranges::all_of(
            held, [](const Held& line) { return !line.note && line.rule == kFurniture; });
    };
    // Whether the text read last ends the page before `page`, and nothing but the furniture of
    // the pages waits after it.
    const auto over_furniture = [&](std::size_t page) {
        return before && before_page + 1 == page && only_furniture_held();
    };
    // Where a sentence left open goes on under a display, as a formula or a line of code set
    // apart, that stands at `from` on `page`: the place of the line in small letters that goes on
    // under it. The display is a part of its paragraph, and the running heads, footers and page
    // numbers of a turn before it wait on past it for the paragraph to end.
    const auto goes_on_under_display = [&](const PrintedLine& last, std::size_t page, Place from,
                                           std::int32_t angle) -> std::optional<Place> {
        // The sentence is left open in a line of running text across its column, not in a
        // heading or a line of code.
        if (last.text.empty() || !last.running ||
            last.box.x1 - last.box.x0 < kMinTextColumnShare * text_width ||
            ends_sentence(last.text) ||
            !(is_lowercase(decode_before(last.text, last.text.size()).code_point) ||
              ends_in_comma(last.text))) {
            return std::nullopt;
        }
        const std::vector<StretchLines>& stretches = pages[page].stretches_;
        std::size_t shown = 0;
        std::size_t shown_in = from.stretch;
        double shown_foot = 0;
        for (std::size_t stretch = from.stretch; stretch < stretches.size(); ++stretch) {
            if (stretches[stretch].notes || stretches[stretch].angle != angle) continue;
            const std::vector<PrintedLine>& lines = stretches[stretch].lines.lines();
            for (std::size_t index = stretch == from.stretch ? from.index : 0; index < lines.size();
                 ++index) {
                // The display itself may stand where a running head would, at the head of the
                // page, set apart by blank paper.
                if (shown > 0 && furniture[page][stretch][index]) continue;
                const PrintedLine& line = lines[index];
                // The display is the first line at least: a line that goes on in small letters
                // at once is no display, and its break is judged as any other. A display may
                // hold a word in small letters, as "and" between its formulas, where the text
                // goes on in words enough for running text.
                if (line.running && !line.text.empty() &&
                    is_lowercase(decode_at(line.text, 0).code_point)) {
                    const Place resumes{page, stretch, index};
                    // The text goes on where the lines of its column start, not further in, as
                    // the second line of a caption may.
                    if (shown == 0 || line.box.x0 > last.box.x0 + kStartTolerance * last.size) {
                        return std::nullopt;
                    }
                    return resumes;
                }
                // A first line that ends the sentence is an item or a paragraph's last line,
                // which the sentence does not go on past; a display may end in a stop of its own
                // further down, before the text under it goes on.
                if (shown == 0 && ends_sentence(line.text)) return std::nullopt;
                // The lines of a display stand one under the other in one stretch, in the size
                // of the text and further in than its lines start, where labels side by side, as
                // those of a figure's panels, share a baseline, and a heading or the term of a
                // description starts at the edge or is larger. A display ends where it is set,
                // where a line of a paragraph runs on into the next, and it is no table's row.
                if (line.box.x0 <= last.box.x0 + kStartTolerance * last.size ||
                    (shown > 0 && (stretch != shown_in ||
                                   line.baseline < shown_foot + kStartTolerance * line.size)) ||
                    (index + 1 < lines.size() && stretches[stretch].lines.runs_on(index)) ||
                    line.cells || line.parts > 1 || !in_one_size(last.body_size, line.body_size) ||
                    ++shown > kMaxDisplayLines) {
                    return std::nullopt;
                }
                shown_in = stretch;
                shown_foot = line.baseline;
            }
        }
        return std::nullopt;
    };
    // Where the paragraph goes on under the display that the furniture waits past.
    std::optional<Place> display_ends;
    // Where the paragraph goes on past the float whose lines wait for it, and the first of those
    // lines in the stretch that holds them.
    std::optional<Place> resumes;
    std::optional<Place> waiting;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::vector<StretchLines>& stretches = pages[page].stretches_;
        // The last note of the page that goes on in the notes of the next, and the first of the
        // notes of the page that goes on with the last of the page before, with the lines
        // after it that run on in its note. A note goes on so only where the text of the page
        // before ends a sentence or runs on into the page: where it does not, as the original
        // and its translation on facing pages do, the page follows another page, and so may
        // its notes.
        if (!goes_on[page]) {
            open_note.reset();
            open_note_end.reset();
        }
        const std::optional<Place> opens =
            page + 1 < pages.size() && goes_on[page + 1]
                ? std::optional<Place>{{page, ruled[page]->last.stretch, ruled[page]->last.index}}
                : std::nullopt;
        const std::optional<Place> goes_on_at =
            goes_on[page]
                ? std::optional<Place>{{page, ruled[page]->first.stretch, ruled[page]->first.index}}
                : std::nullopt;
        bool turn_reads_on = !goes_on[page] || ruled[page - 1]->text_ends;
        std::optional<Place> going_on;
        // The direction of the page's text, which most of its lines take.
        std::map<std::int32_t, std::size_t> in_direction;
        for (const StretchLines& stretch : stretches)
            in_direction[stretch.angle] += stretch.lines.lines().size();
        std::int32_t main_angle = 0;
        std::size_t most = 0;
        for (const auto& [angle, count] : in_direction) {
            if (count > most || (count == most && angle == 0)) {
                main_angle = angle;
                most = count;
            }
        }
        // Whether a line heads its column: no line of the page's text stands above it across
        // its width.
        const auto heads_column = [&](std::size_t of_stretch, std::size_t of_line) {
            const PrintedLine& line = stretches[of_stretch].lines.lines()[of_line];
            for (std::size_t other = 0; other < stretches.size(); ++other) {
                if (stretches[other].angle != 0) continue;
                const std::vector<PrintedLine>& others = stretches[other].lines.lines();
                for (std::size_t above = 0; above < others.size(); ++above) {
                    const Box& box = others[above].box;
                    if (!furniture[page][other][above] &&
                        others[above].baseline < line.baseline - kSameBaseline &&
                        box.x0 < line.box.x1 && box.x1 > line.box.x0) {
                        return false;
                    }
                }
            }
            return true;
        };
        // The size of most of the running text of the page, in its direction and out of its
        // margin's notes.
        std::vector<double> running_sizes;
        for (const StretchLines& stretch : stretches) {
            if (stretch.angle != main_angle || stretch.notes) continue;
            for (const PrintedLine& line : stretch.lines.lines()) {
                if (line.running) running_sizes.push_back(line.body_size);
            }
        }
        const double page_size = layout::median(std::move(running_sizes));
        for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch) {
            const Paragraphs& paragraphs = stretches[stretch].lines;
            const std::vector<PrintedLine>& lines = paragraphs.lines();
            // A line that only its place marks as a running head is text where the text before
            // it runs on into it, as into the first line of a page set apart by a display under
            // it; and so is a display that opens the page where its text starts, under which the
            // sentence of the page before goes on.
            std::vector<bool> out_of_text = furniture[page][stretch];
            for (std::size_t index = 0; index < lines.size() && out_of_text[index]; ++index) {
                if (before && ((by_place[page][stretch][index] &&
                                before->runs_on_into(before_index, paragraphs, index, text_columns,
                                                     before_top, heads_column(stretch, index))) ||
                               (before_page + 1 == page &&
                                lines[index].baseline >= text_top_of(before_page) -
                                                             kStartTolerance * lines[index].size &&
                                goes_on_under_display(before->lines()[before_index], page,
                                                      {page, stretch, index}, main_angle)))) {
                    out_of_text[index] = false;
                }
            }
            // A footer of a paragraph of its own, as a notice on every page, keeps its lines
            // together.
            const auto held_apart = [&](std::size_t index) {
                return out_of_text[index] && (index == 0 || !paragraphs.runs_on(index - 1)) &&
                       (index + 1 == lines.size() || !paragraphs.runs_on(index));
            };
            std::size_t lead = 0;
            while (lead < lines.size() && held_apart(lead))
                ++lead;
            std::size_t trail = lines.size();
            while (trail > lead && held_apart(trail - 1))
                --trail;
            const std::size_t foot = foot_notes(lines, lead, trail, page_size);
            // A page goes on from the one before in the direction of its text, and the other
            // directions of a page, as a stamp along the margin or a letter set mirrored in a
            // logo, are read on their own, wherever the page reads them, and so are the notes of
            // a margin: they wait, as notes at the foot do, for a paragraph that runs on past
            // them to end.
            const bool new_direction = stretches[stretch].new_direction && stretch > 0;
            const bool read_apart =
                stretches[stretch].angle != main_angle || stretches[stretch].notes;
            for (std::size_t index = 0; index < lines.size(); ++index) {
                // Pages and stretches are parted by a blank line, directions by a line break,
                // and so is a stretch whose first line follows the last line of the text before
                // it in step under it, as the lines of a listing that only some reach across a
                // gutter are parted: the page shows no space between them. A column keeps apart
                // from what stands over it.
                const bool follows = index == 0 && before && before_page == page && !before_apart &&
                                     !read_apart && !stretches[stretch].aside &&
                                     follows_in_step(*before, before_index, paragraphs, index) &&
                                     !stands_beside_another(stretches, stretch) &&
                                     !stands_beside_another(stretches, before_stretch);
                const std::string_view separator =
                    index > 0 || new_direction || follows ? "\n" : "\n\n";
                const std::string& text = lines[index].text;
                const Place here{page, stretch, index};
                if (resumes && here > *resumes) {
                    resumes.reset();
                    waiting.reset();
                }
                // A line of notes that wait from the line at `first`, whose break before it
                // `first_rule` names: it runs on into the note before it, or starts another.
                const auto wait_as_note = [&](std::size_t first, std::string_view first_rule) {
                    const BreakDecision decision = index <= first ? BreakDecision{false, first_rule}
                                                   : stretches[stretch].notes
                                                       ? paragraphs.decide_note(index - 1)
                                                       : paragraphs.decide(index - 1);
                    if (decision.joined) {
                        run_into_note(notes.back(), text, decision);
                    } else {
                        held.push_back({separator, &text, notes.size(), decision.rule});
                        notes.push_back({.text = {.text = text}, .first = &text, .last = &text});
                    }
                    if (here == opens) open_note = notes.size() - 1;
                };
                if (read_apart) {
                    wait_as_note(0, kEndOfStretch);
                    continue;
                }
                const bool into_note =
                    (open_note || open_note_end) &&
                    ((here == goes_on_at && turn_reads_on) ||
                     (going_on && going_on->stretch == stretch && going_on->index + 1 == index));
                const BreakDecision into{true, kNoteGoesOn};
                const BreakDecision note_decision =
                    !into_note || here == goes_on_at ? into : paragraphs.decide(index - 1);
                if (into_note && note_decision.joined) {
                    // The line goes on at the end of the note, in the log as in the text: the
                    // break after the note's last line comes after it.
                    if (open_note) {
                        run_into_note(notes[*open_note], text, note_decision);
                    } else {
                        std::optional<std::size_t> logged;
                        if (log && open_note_tail) {
                            logged = open_note_logged;
                            const auto at =
                                log->begin() + static_cast<std::ptrdiff_t>(logged.value());
                            const auto inserted =
                                log->insert(at, {*open_note_tail, text, note_decision});
                            const auto next = std::next(inserted);
                            if (next != log->end() && next->line == *open_note_tail)
                                next->line = text;
                            ++open_note_logged;
                        }
                        run_on_at(joined, *open_note_end, text, logged);
                        if (tail == open_note_tail) tail = &text;
                        open_note_tail = &text;
                    }
                    going_on = here;
                    continue;
                }
                going_on.reset();
                if (index >= foot && index < trail) {
                    wait_as_note(foot, kFootNotes);
                    continue;
                }
                if (index < lead || index >= trail) {
                    held.push_back({separator, &text, std::nullopt, kFurniture});
                    continue;
                }
                BreakDecision decision{false, kEndOfStretch};
                if (index > lead) {
                    decision = paragraphs.decide(index - 1);
                } else if (before && before->runs_on_into(
                                         before_index, paragraphs, index, text_columns, before_top,
                                         heads_column(stretch, index), over_furniture(page))) {
                    decision = {true, kIntoNextStretch};
                }
                // The furniture of a turn that waits for the paragraph waits past its displays,
                // which are read where they stand, not as a float that the paragraph goes on past.
                const bool furniture_waits = !held.empty() && only_furniture_held();
                if (!resumes && !decision.joined && before && furniture_waits &&
                    (!display_ends || here > *display_ends)) {
                    display_ends = goes_on_under_display(before->lines()[before_index], page, here,
                                                         main_angle);
                }
                const bool in_display = display_ends && here <= *display_ends;
                if (display_ends && here >= *display_ends) display_ends.reset();
                if (resumes && here == *resumes) {
                    decision = {true, kPastFloat};
                    resumes.reset();
                    waiting.reset();
                } else if (!resumes && !in_display && !decision.joined && before) {
                    resumes = goes_on_past(*before, before_index, before_page, here);
                }
                if (resumes) {
                    if (!waiting || waiting->page != page || waiting->stretch != stretch)
                        waiting = here;
                    wait_as_note(waiting->index, decision.rule);
                    continue;
                }
                if (before && before_page != page && decision.joined) turn_reads_on = true;
                const bool runs_on = decision.joined;
                if (runs_on) {
                    held_in_paragraph = held_in_paragraph || !held.empty();
                    std::optional<std::size_t> logged;
                    if (log && tail) {
                        logged = log->size();
                        log->push_back({*tail, text, decision});
                    }
                    run_on(joined, text, logged);
                } else if (in_display) {
                    held_in_paragraph = true;
                    if (log && tail) log->push_back({*tail, text, decision});
                    write("\n", text);
                } else {
                    const bool after_paragraph = held_in_paragraph;
                    write_held();
                    if (log && tail) log->push_back({*tail, text, decision});
                    write(after_paragraph ? "\n\n" : separator, text);
                }
                tail = &text;
                if (here == opens) {
                    open_note_end = joined.text.size();
                    open_note.reset();
                    open_note_tail = &text;
                    open_note_logged = log ? log->size() : 0;
                }
                before = &paragraphs;
                before_index = index;
                before_top = lines[lead].baseline;
                before_page = page;
                before_stretch = stretch;
                before_apart = read_apart || stretches[stretch].aside;
            }
        }
    }
    write_held();
    return joined;
}

}  // namespace talvine::pdf::layout
