/*
 * Rewrites a text before it is parsed. Characters are mapped first and lines are spaced second, so
 * a no-break space between two Latin words becomes an ordinary space and is then doubled like one.
 * prepare_with_literals wraps both steps: it hides the literal spans and afterwards puts them back
 * with their markers, so they can still be recognised when the result is parsed.
 */
#include "core/text/prepare.hpp"

#include <algorithm>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/construct.hpp"
#include "core/text/literal.hpp"
#include "core/text/table.hpp"

namespace talvine::text {
namespace {

/// What is written in place of a character that handwriting fonts seldom have.
std::optional<std::string_view> replacement(char32_t c, SpacingOptions options) {
    // An empty string deletes the character, while nullopt keeps it.
    switch (c) {
        case 0x200B:  // zero-width space, non-joiner and joiner, byte order mark
        case 0x200C:
        case 0x200D:
        case 0xFEFF: return "";
        case 0x00A0:  // no-break, en, em, thin and narrow spaces
        case 0x2002:
        case 0x2003:
        case 0x2009:
        case 0x202F: return " ";
        case 0x2212: return "-";
        case 0x2223: return "|";
        case 0x2225: return "||";
        case 0x2236: return ":";
        case 0x3000: return options.keep_ideographic_space ? "\u3000" : "  ";
        default: return std::nullopt;
    }
}

std::string map_characters(std::string_view text, SpacingOptions options) {
    std::string mapped;
    mapped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = next_code_point(text, at);
        if (c == U'\r') {
            // The "\r" of "\r\n" is dropped because "\n" follows; a lone one becomes "\n".
            if (!text.substr(at).starts_with('\n')) mapped += '\n';
        } else if (const auto plain = replacement(c, options)) {
            mapped += *plain;
        } else {
            append_utf8(mapped, c);
        }
    }
    return mapped;
}

bool is_latin_word(std::string_view piece) {
    // One byte outside ASCII is enough to make a word not Latin, so "café" does not count.
    return !piece.empty() && std::ranges::all_of(piece, [](unsigned char byte) {
        return is_ascii_alphanumeric(byte) || is_among(byte, U"!\"'(),-.:;?_");
    });
}

/// Doubles every single space between two Latin words.
std::string normalize_spaces(std::string_view piece) {
    std::string spaced;
    bool previous_is_latin = false;
    for (const std::string_view word : split(piece, " ")) {
        const bool latin = is_latin_word(word);
        // An empty word is not Latin. Two spaces in a row have one between them, so they stay two,
        // and a second run over the result changes nothing.
        if (previous_is_latin && latin) spaced += ' ';
        spaced += word;
        spaced += ' ';
        previous_is_latin = latin;
    }
    // The loop ends each word with a space, so one is left over. This needs at least one word from
    // split, even for an empty piece.
    spaced.pop_back();
    return spaced;
}

/// Spaces the words outside constructs. Two spaces separate cells, so a table line is left alone.
std::string prepare_line(std::string_view written) {
    if (!contains(written, "⟦")) return normalize_spaces(written);

    const std::u32string code_points = to_utf32(written);
    const Line line(code_points, Scope{});
    std::string spaced;
    std::size_t pending = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != kMarkerOpen) continue;
        const auto close = line.closer(at, U"⟦");
        const std::u32string_view content = line.slice(at + 1, close.value_or(line.size()));
        // `pending` is where the text not yet written out starts. A directive is copied as it
        // stands, and one without a closing bracket takes the rest of the line.
        if (parse_directive(content)) {
            spaced += normalize_spaces(to_utf8(line.slice(pending, at)));
            pending = close ? *close + 1 : line.size();
            spaced += to_utf8(line.slice(at, pending));
            at = pending - 1;
        } else if (close) {
            if (parse_table(content, line.scope())) return std::string(written);
            // A marker of neither kind is passed over with all that is inside it, and is later
            // spaced with the text around it.
            at = *close;
        }
    }
    return spaced + normalize_spaces(to_utf8(line.slice(pending, line.size())));
}

}  // namespace

std::string prepare_text(std::string_view text, SpacingOptions options) {
    std::string mapped = map_characters(text, options);
    if (!options.english_spacing) return mapped;

    std::string spaced;
    for (const std::string_view line : split(mapped, "\n")) {
        spaced += prepare_line(line);
        spaced += '\n';
    }
    spaced.pop_back();
    return spaced;
}

std::string prepare_with_literals(std::string_view text, SpacingOptions options) {
    const auto guarded = literal::protect_literals(text);
    if (!guarded) return prepare_text(text, options);
    return literal::restore_marked_text(prepare_text(guarded->text, options), guarded->spans);
}

}  // namespace talvine::text
