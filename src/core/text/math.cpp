/*
 * Recognises fractions and radicals at a given position of a Line and turns them into items. Both
 * parsers first locate their parts as position ranges, a bracketed group or a run of operand
 * characters, and call parse_group only once the whole shape is there. A mismatch gives nothing
 * and leaves the line untouched, so the caller can try something else. A success also reports the
 * position after the last character used.
 */
#include "core/text/math.hpp"

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/text/script_char.hpp"

namespace talvine::text::math {
namespace {

struct VulgarFraction {
    char32_t character;
    char32_t numerator;
    char32_t denominator;
};

// Both parts are single characters, so a fraction such as 1/10 does not fit this table.
constexpr VulgarFraction kVulgarFractions[] = {
    {U'¼', '1', '4'}, {U'½', '1', '2'}, {U'¾', '3', '4'}, {U'⅓', '1', '3'}, {U'⅔', '2', '3'},
    {U'⅕', '1', '5'}, {U'⅖', '2', '5'}, {U'⅗', '3', '5'}, {U'⅘', '4', '5'}, {U'⅙', '1', '6'},
    {U'⅚', '5', '6'}, {U'⅛', '1', '8'}, {U'⅜', '3', '8'}, {U'⅝', '5', '8'}, {U'⅞', '7', '8'},
};

constexpr std::u32string_view kSqrtCommand = U"\\sqrt";
constexpr std::u32string_view kIndexCharacters = U"⁰¹²³⁴⁵⁶⁷⁸⁹ⁿ";

/// Chinese is written without spaces, so a number or a Latin word in it ends the word before it,
/// as in "的1/10大".
bool is_run_break(char32_t before, char32_t after) {
    const auto is_number_or_latin = [](char32_t c) {
        return is_decimal_digit(c) || (is_latin_script(c) && is_alphabetic(c));
    };
    return is_ideographic(before) ? is_number_or_latin(after)
                                  : is_ideographic(after) && is_number_or_latin(before);
}

// Whether `at` lies inside a run rather than at its start. In "的1/10大" the answer at the first "1"
// is no, since the change of script breaks the run there.
bool continues_operand(const Line& line, std::size_t at) {
    return at > 0 && is_operand_char(line[at]) && is_operand_char(line[at - 1]) &&
           !is_run_break(line[at - 1], line[at]);
}

std::size_t operand_run_end(const Line& line, std::size_t at) {
    if (!is_operand_char(line[at])) return at;
    // The first character is taken without continues_operand, which would compare it with the
    // character before the run.
    do {
        ++at;
    } while (continues_operand(line, at));
    return at;
}

/// The content of an operand, without its brackets, and the position after it.
struct Operand {
    std::size_t start;
    std::size_t end;
    std::size_t after;
};

/// A group opened by one of `openers`, or else a run of operand characters.
std::optional<Operand> operand_at(const Line& line, std::size_t at, std::u32string_view openers) {
    // For "(a+b)" at 0 this gives content 1 to 4 and continues at 5, which drops the brackets.
    if (const auto close = line.closer(at, openers)) return Operand{at + 1, *close, *close + 1};
    const std::size_t end = operand_run_end(line, at);
    if (end == at) return std::nullopt;
    return Operand{at, end, end};
}

std::optional<Operand> fraction_operand(const Line& line, std::size_t at) {
    return operand_at(line, at, U"(");
}

std::size_t skip_scripts(const Line& line, std::size_t at) {
    while (true) {
        if (const auto close = line.script_group_closer(at)) {
            at = *close + 1;
        } else if (script_char(line[at])) {
            ++at;
        } else {
            return at;
        }
    }
}

std::optional<Operand> denominator_at(const Line& line, std::size_t at) {
    const auto operand = fraction_operand(line, at);
    if (!operand) return std::nullopt;

    std::size_t end = operand->after;
    const auto arguments_close = line.closer(end, U"(");
    // In "1/f(x)" the run "f" ends at 3 and the group closes at 5, so the denominator becomes 2 to
    // 6. An operand that is itself bracketed takes no arguments: the denominator of "1/(a)(b)"
    // ends after "(a)".
    if (arguments_close && line[at] != U'(') end = *arguments_close + 1;
    if (line.scope().mode == ParseMode::ScriptsInDenominator) end = skip_scripts(line, end);
    // Once anything was added, the content starts at `at` again. In ScriptsInDenominator mode
    // "1/(a)²" thus keeps its parentheses, and the script applies to the whole group.
    return end == operand->after ? *operand : Operand{at, end, end};
}

std::size_t skip_spaces(const Line& line, std::size_t at) {
    return line.run_end(at, [](char32_t c) { return c == U' '; });
}

/// A radical sign as written. An index in brackets is parsed only once a radicand is found:
/// nested signs without one would otherwise take exponential time.
struct RadicalSign {
    std::size_t end;
    ItemList index = {};
    std::optional<Operand> bracketed_index = {};
};

std::optional<RadicalSign> sqrt_command_at(const Line& line, std::size_t at) {
    if (!line.text().substr(at).starts_with(kSqrtCommand)) return std::nullopt;
    at += kSqrtCommand.size();
    // A letter here means a longer command name, such as "\sqrtx".
    if (is_ascii_letter(line[at])) return std::nullopt;
    at = skip_spaces(line, at);
    const auto close = line.closer(at, U"[");
    if (!close) return RadicalSign{at};
    return RadicalSign{*close + 1, {}, Operand{at + 1, *close, *close + 1}};
}

std::optional<RadicalSign> radical_sign_at(const Line& line, std::size_t at) {
    if (line[at] == U'\\') return sqrt_command_at(line, at);
    if (line[at] == U'∛') return RadicalSign{at + 1, {Char{U'3'}}};
    if (line[at] == U'∜') return RadicalSign{at + 1, {Char{U'4'}}};
    // The run may be empty, as in "√x", which leaves the index empty. In "³√8" it ends at 1, where
    // the sign must stand, and the index becomes "3".
    const std::size_t sign =
        line.run_end(at, [](char32_t c) { return is_among(c, kIndexCharacters); });
    if (line[sign] != U'√') return std::nullopt;
    return RadicalSign{sign + 1, script_bases(line.slice(at, sign))};
}

}  // namespace

bool is_operand_char(char32_t c) {
    return is_alphabetic(c) || is_numeric(c) || c == U'%' || c == U'.' || script_char(c);
}

std::optional<Parsed> parse_fraction(const Line& line, std::size_t at) {
    // A fraction starts only at the start of a run. Without this, "ab/c" could be read from "b" on
    // as "b/c".
    if (continues_operand(line, at)) return std::nullopt;
    const auto numerator = fraction_operand(line, at);
    if (!numerator || line[numerator->after] != U'/') return std::nullopt;
    const auto denominator = denominator_at(line, numerator->after + 1);
    if (!denominator) return std::nullopt;
    return Parsed{Fraction{line.parse_group(numerator->start, numerator->end),
                           line.parse_group(denominator->start, denominator->end)},
                  denominator->after};
}

std::optional<TextItem> vulgar_fraction(char32_t c) {
    for (const auto& [character, numerator, denominator] : kVulgarFractions) {
        if (character == c) return Fraction{{Char{numerator}}, {Char{denominator}}};
    }
    return std::nullopt;
}

std::optional<Parsed> parse_radical(const Line& line, std::size_t at) {
    auto sign = radical_sign_at(line, at);
    if (!sign) return std::nullopt;
    // Without brackets the radicand is one operand run, so "√x+1" covers only "x".
    const auto radicand = operand_at(line, skip_spaces(line, sign->end), U"{(");
    if (!radicand) return std::nullopt;
    if (const auto index = sign->bracketed_index) {
        sign->index = line.parse_group(index->start, index->end);
    }
    return Parsed{Radical{line.parse_group(radicand->start, radicand->end), std::move(sign->index)},
                  radicand->after};
}

ItemList script_bases(std::u32string_view run) {
    ItemList bases;
    for (const char32_t c : run) {
        // Each character must be one that script_char knows, because value() has nothing to return
        // otherwise.
        bases.push_back(Char{script_char(c).value().base});
    }
    return bases;
}

}  // namespace talvine::text::math
