#include "core/document/prose.hpp"

#include <algorithm>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/inline_parser.hpp"
#include "core/text/literal.hpp"
#include "core/text/math.hpp"
#include "core/text/verbatim.hpp"

namespace talvine::document {
namespace {

constexpr char32_t kStart = U'\uFFFE';
constexpr char32_t kEnd = U'\uFFFF';
/// The shortest run of backticks or tildes that opens a fence, and of hyphens that breaks a page.
constexpr std::size_t kMinLineRun = 3;
constexpr std::u32string_view kRightAlign = U">>>";
constexpr std::u32string_view kCircuitOpening = U"\\begin{circuitikz}";
constexpr std::u32string_view kSquareRoot = U"sqrt";
/// The first two bytes of both marks.
constexpr std::string_view kMarkLead = "\xEF\xBF";

/// One flag a code point.
using Flags = std::vector<char>;

/// A text without its marks, and which of its characters are the document's own.
struct MarkedText {
    std::u32string text;
    Flags prose;
};

/// `notation` says whether the text starts within notation, and is left as it ends.
MarkedText read_marks(std::string_view marked, bool& notation) {
    MarkedText result;
    result.text.reserve(marked.size());
    result.prose.reserve(marked.size());
    for (const char32_t c : CodePoints(marked)) {
        if (c == kStart || c == kEnd) {
            notation = c == kStart;
            continue;
        }
        result.text.push_back(c);
        result.prose.push_back(notation ? 0 : 1);
    }
    return result;
}

/// A fence, a page break or a right-aligned line is told by how the line begins.
void quote_line_start(std::u32string_view line, std::span<const char> prose,
                      std::span<char> quote) {
    const std::u32string_view rest = trim(line);
    if (rest.empty()) return;
    const std::size_t first = static_cast<std::size_t>(rest.data() - line.data());
    if (!prose[first]) return;
    const char32_t c = rest.front();
    const std::size_t run = std::min(rest.find_first_not_of(c), rest.size());
    const bool fence = (c == U'`' || c == U'~') && run >= kMinLineRun;
    const bool page_break = c == U'-' && run == rest.size() && run >= kMinLineRun;
    if (fence || page_break || rest.starts_with(kRightAlign)) quote[first] = 1;
}

/// The characters that the notation may take for the start or the sign of something within a
/// line, a circuit's opening among them.
constexpr std::u32string_view kNotationSigns = U"/^_⟦!\\";

/// Whether the notation would take the character at `at`, one of `kNotationSigns`, for the start
/// or the sign of something.
bool is_read_as_notation(const text::Line& line, std::size_t at) {
    switch (line[at]) {
        case U'/': {
            // A fraction needs an operand, or a group in parentheses, on either side.
            const char32_t before = at > 0 ? line[at - 1] : U'\0';
            const char32_t after = line[at + 1];
            return (text::math::is_operand_char(before) || before == U')') &&
                   (text::math::is_operand_char(after) || after == U'(');
        }
        case U'^':
        case U'_': return line.script_group_closer(at).has_value();
        case U'⟦': return true;
        case U'!': return line[at + 1] == U'[';
        case U'\\': return line.slice(at + 1, at + 1 + kSquareRoot.size()) == kSquareRoot;
        default: return false;
    }
}

/// Walks a line as the inline parser does, passing over the code spans and the URLs, paths and
/// dates that it leaves as written.
void quote_inline_marks(std::u32string_view text, std::span<const char> prose,
                        std::span<char> quote) {
    const text::Line line(text, {});
    std::string utf8;
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    for (const char32_t c : text) {
        offsets.push_back(utf8.size());
        append_utf8(utf8, c);
    }
    offsets.push_back(utf8.size());
    const auto position_of = [&](std::size_t offset) {
        return static_cast<std::size_t>(std::ranges::lower_bound(offsets, offset) -
                                        offsets.begin());
    };
    text::LiteralWords words(utf8, [&](std::size_t offset) {
        return line.closer(position_of(offset), U"{(").has_value();
    });

    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == U'`') {
            at = text::code_span_end(text, at);
            continue;
        }
        if (at == 0 || text::precedes_word(text[at - 1])) {
            const std::string_view word = words.at(offsets[at]);
            if (!word.empty()) {
                at = position_of(offsets[at] + word.size());
                continue;
            }
        }
        if (prose[at] && is_read_as_notation(line, at)) quote[at] = 1;
        ++at;
    }
}

/// Circuit blocks are looked for before anything else, code spans and URLs included.
void quote_circuit_openings(std::u32string_view line, std::span<const char> prose,
                            std::span<char> quote) {
    for (std::size_t at = line.find(kCircuitOpening); at != line.npos;
         at = line.find(kCircuitOpening, at + 1)) {
        if (prose[at]) quote[at] = 1;
    }
}

/// Whether the bytes that `decoded` read at `offset` are a malformed sequence, which decoding
/// and writing again would turn into U+FFFD.
bool is_malformed(std::string_view text, std::size_t offset, const Decoded& decoded) {
    return decoded.code_point == kReplacementCharacter &&
           text.substr(offset, decoded.length) != "\uFFFD";
}

std::string write_quoted(std::u32string_view text, std::span<const char> quote) {
    std::string written;
    written.reserve(text.size() + text.size() / 2);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (quote[at]) written += text::literal::kOpener;
        append_utf8(written, text[at]);
        if (quote[at]) written += text::literal::kCloser;
    }
    return written;
}

/// `marked` without its marks, each character flagged in `quote` written as a literal: the flags
/// are those of the characters that are not marks, or none for no literal. Well-formed text is
/// copied in runs as it stands, which is what decoding and writing it again would give; there is
/// nothing for malformed text.
std::optional<std::string> copy_quoted(std::string_view marked, std::span<const char> quote) {
    std::string written;
    written.reserve(marked.size() + marked.size() / 2);
    std::size_t copied = 0;
    std::size_t at = 0;
    for (std::size_t offset = 0; offset < marked.size();) {
        const Decoded decoded = decode_at(marked, offset);
        if (is_malformed(marked, offset, decoded)) return std::nullopt;
        const std::size_t next = offset + decoded.length;
        const bool mark = decoded.code_point == kStart || decoded.code_point == kEnd;
        const bool quoted = !mark && at < quote.size() && quote[at];
        if (mark || quoted) {
            written.append(marked, copied, offset - copied);
            copied = next;
        }
        if (quoted) {
            written += text::literal::kOpener;
            written.append(marked, offset, decoded.length);
            written += text::literal::kCloser;
        }
        if (!mark) ++at;
        offset = next;
    }
    written.append(marked, copied);
    return written;
}

/// Whether a line may hold something to quote or a mark: a sign of the notation, a character
/// that may begin a fence, a page break or a right-aligned line, or a mark. The bytes of the
/// ASCII ones cannot stand within other characters.
bool may_need_quotes(std::string_view line) {
    constexpr std::string_view kSignBytes = "/^_!\\`~->";
    constexpr std::string_view kWideSigns[] = {"\u27E6", "\uFFFE", "\uFFFF"};
    return line.find_first_of(kSignBytes) != line.npos ||
           std::ranges::any_of(kWideSigns,
                               [&](std::string_view sign) { return line.find(sign) != line.npos; });
}

/// Whether the prose of a line, what lies outside notation, may hold something to quote. This is
/// told from the marks and the bytes alone, for a picture beside a few words makes a line of
/// megabytes. `notation` says whether the line starts within notation, and is left as it ends.
bool prose_may_need_quotes(std::string_view line, bool& notation) {
    // Where the text since the last mark starts, and where to look for the next mark.
    std::size_t run = 0;
    std::size_t from = 0;
    bool may = false;
    for (std::size_t at = line.find(kMarkLead); at != line.npos; at = line.find(kMarkLead, from)) {
        const std::string_view mark = line.substr(at, kNotationStart.size());
        from = at + 1;
        if (mark != kNotationStart && mark != kNotationEnd) continue;
        if (!notation) may = may || may_need_quotes(line.substr(run, at - run));
        notation = mark == kNotationStart;
        run = from = at + mark.size();
    }
    return may || (!notation && may_need_quotes(line.substr(run)));
}

/// Appends a line, its marks left out and whatever the notation would read quoted; `notation`
/// says whether it starts within notation, and is left as it ends.
void write_line(std::string_view marked, bool& notation, std::string& written) {
    bool ends_in_notation = notation;
    if (!prose_may_need_quotes(marked, ends_in_notation)) {
        if (auto plain = copy_quoted(marked, {})) {
            written += *plain;
            notation = ends_in_notation;
            return;
        }
    }
    const MarkedText line = read_marks(marked, notation);
    const std::u32string_view text = line.text;
    Flags quote(text.size(), 0);
    quote_line_start(text, line.prose, quote);
    // Most lines hold none of the signs in their prose, and walking them as the parser does costs
    // more than all the rest; a picture's base64 beside a few words holds many.
    const auto prose_sign = [&](std::size_t at) {
        return line.prose[at] && kNotationSigns.find(text[at]) != kNotationSigns.npos;
    };
    if (std::ranges::any_of(std::views::iota(std::size_t{0}, text.size()), prose_sign)) {
        quote_inline_marks(text, line.prose, quote);
        quote_circuit_openings(text, line.prose, quote);
    }
    if (auto quoted = copy_quoted(marked, quote)) {
        written += *quoted;
    } else {
        written += write_quoted(text, quote);
    }
}

}  // namespace

std::size_t count_marked_characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(CodePoints(text), [](char32_t c) { return !is_notation_mark(c); }));
}

std::string as_notation(std::string_view text) {
    const std::string_view core = trim(text);
    if (core.empty()) return std::string(text);
    const std::size_t start = static_cast<std::size_t>(core.data() - text.data());
    std::string marked(text.substr(0, start));
    marked += kNotationStart;
    marked += core;
    marked += kNotationEnd;
    marked += text.substr(start + core.size());
    return marked;
}

std::string keep_prose_as_written(std::string_view text) {
    std::string written;
    written.reserve(text.size() + text.size() / 8);
    bool notation = false;
    // A line ends at a line feed, which no other character's bytes hold, well-formed or not.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        write_line(text.substr(start, end - start), notation, written);
        if (end < text.size()) written += '\n';
        start = end + 1;
    }
    return written;
}

}  // namespace talvine::document
