/*
 * Picks the layout level for a text and its settings, and hashes level, text and settings into the
 * key that binds fine edits to a layout. `select_fine_level` first looks for the level at which
 * the job's edits were stored, and only without a match judges the text itself. The keys for a job
 * and for a page both go through it, so they agree for the same input.
 */
#include "core/fine_edit/level.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "base/sha256.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"
#include "core/text/queries.hpp"
#include "core/text/script_char.hpp"

// Users' edits are stored under these keys. Every byte that is hashed here, and every rule that
// picks a level, has to stay as it is, or those edits are silently lost.

namespace talvine::fine_edit {
namespace {

// Neat writing also gets a key at this level, whatever level was selected.
constexpr FineLevel kRollbackLevel = 1;
constexpr FineLevel kNeatLevel = 9;
/// From here on loose math has a single tag, whatever the text holds.
constexpr FineLevel kSingleLooseTagLevel = 11;
constexpr FineLevel kNeatRadicalLevel = 12;
constexpr FineLevel kLooseLevel = 17;
constexpr FineLevel kBoxLayoutLevel = 18;
constexpr FineLevel kMathLayoutLevel = 19;

/// The levels that new text no longer gets but that edits may be stored at, newest first.
constexpr std::array<FineLevel, 11> kOldNeatLevels{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
// 17 is not listed because it is the base of loose writing, which `level_of_stored_edits` has
// already tried.
constexpr std::array<FineLevel, 7> kOldLooseLevels{16, 15, 14, 13, 12, 11, 9};

constexpr std::string_view kConstructMarker = "⟦";

/// Symbols that can be typed as characters or as LaTeX commands.
struct SymbolSet {
    std::u32string_view characters;
    std::vector<std::string_view> commands;
};

const SymbolSet kRadicals{U"√∛∜", {"sqrt"}};
const SymbolSet kFractions{U"¼½¾⅓⅔⅕⅖⅗⅘⅙⅚⅛⅜⅝⅞", {"frac", "dfrac", "tfrac"}};
const SymbolSet kLoose6Symbols{U"∃∄√∛∜Σξ", {"exists", "nexists", "Sigma", "xi", "sqrt"}};
const SymbolSet kLoose5Symbols{U"θπ", {"pi", "theta"}};
const SymbolSet kLoose4Symbols{U"βω", {"beta", "omega"}};

template <class Predicate>
bool any_character(std::string_view text, Predicate predicate) {
    const CodePoints characters(text);
    return std::any_of(characters.begin(), characters.end(), predicate);
}

bool has_latex_command(std::string_view text, std::span<const std::string_view> names) {
    for (std::size_t at = text.find('\\'); at != text.npos; at = text.find('\\', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        // Takes the whole run of letters, so `\fraction` is not mistaken for `\frac`. A backslash
        // before anything else gives an empty name, and the search goes on from the next
        // character.
        const std::string_view name(rest.begin(), std::ranges::find_if_not(rest, is_ascii_letter));
        if (is_one_of(name, names)) return true;
    }
    return false;
}

bool holds(std::string_view text, const SymbolSet& symbols) {
    return any_character(text, [&](char32_t c) { return is_one_of(c, symbols.characters); }) ||
           has_latex_command(text, symbols.commands);
}

bool may_hold_fraction(std::string_view text) {
    return text::scan_fraction_slash(text) || holds(text, kFractions);
}

bool is_neat(const Parameters& parameters) {
    return parameters.math_writing_style == MathWritingStyle::neat;
}

// Used both for the parse and for the hashed settings, so that the key follows what the parser was
// given.
bool keeps_ideographic_spaces(const Parameters& parameters) {
    return parameters.monospaced || parameters.first_line_indent;
}

FineLevel base_level(std::string_view text, const Parameters& parameters) {
    // Loose writing has one base whatever the text holds; only neat writing looks for radicals.
    if (!is_neat(parameters)) return kLooseLevel;
    return holds(text, kRadicals) ? kNeatRadicalLevel : kNeatLevel;
}

std::string_view loose_math_tag(std::string_view text, FineLevel level) {
    if (level >= kSingleLooseTagLevel) return "math-loose-7";
    // The highest tag wins, so the order of the tests matters: a text with both √ and π gets
    // `math-loose-6`, one with only π `math-loose-5`.
    if (holds(text, kLoose6Symbols)) return "math-loose-6";
    if (may_hold_fraction(text) || holds(text, kLoose5Symbols)) return "math-loose-5";
    return holds(text, kLoose4Symbols) ? "math-loose-4" : "math-loose-3";
}

std::optional<FineLevel> level_of_stored_edits(std::string_view text, const Parameters& parameters,
                                               FineLevel base) {
    if (!parameters.fine_edit || !parameters.fine_edits) return std::nullopt;
    using Levels = std::span<const FineLevel>;
    // The level is part of the hash, so the order does not change which level matches, only how
    // many hashes of the text it takes. Neat writing needs up to 14, loose writing up to 10.
    const std::array current{kMathLayoutLevel, kBoxLayoutLevel, base};
    for (const Levels levels : {Levels(current), is_neat(parameters) ? Levels(kOldNeatLevels)
                                                                     : Levels(kOldLooseLevels)}) {
        for (const FineLevel level : levels) {
            if (compute_fine_key(text, parameters, level) == parameters.fine_edits->key)
                return level;
        }
    }
    return std::nullopt;
}

/// Whether it matters that scripts after a fraction are read into its denominator.
bool depends_on_parse_mode(std::string_view prepared, const text::ItemList& items) {
    // Of the ASCII characters only `^` and `_` count, even if `script_char` accepts others.
    const auto marks_script = [](char32_t c) {
        return c == '^' || c == '_' || (c > 0x7F && text::script_char(c));
    };
    // A cheap test that spares most texts the second parse; only a real difference between the two
    // results counts.
    const bool may_differ =
        (contains(prepared, kConstructMarker) && contains(prepared, "\\u")) ||
        (text::scan_fraction_slash(prepared) && any_character(prepared, marks_script));
    if (may_differ && items != text::parse_with_literals(prepared, text::NotationMode::MathLabels,
                                                         text::ParseMode::ScriptsFollowFraction)) {
        return true;
    }
    // Label text in a circuit counts as well, even where both parses agree.
    return std::ranges::any_of(items, [](const text::TextItem& item) {
        const auto* circuit = item.as<text::Circuit>();
        return circuit && text::any_label_text(*circuit);
    });
}

/// The layout level that the structures of the text need, if any.
std::optional<FineLevel> layout_level(std::string_view text, const Parameters& parameters) {
    // Most texts have nothing like a formula in them, and are spared the parse.
    if (!holds(text, kRadicals) && !contains(text, kConstructMarker) && !may_hold_fraction(text))
        return std::nullopt;

    const std::string prepared = text::prepare_with_literals(
        text, {.english_spacing = parameters.english_spacing,
               .keep_ideographic_space = keeps_ideographic_spaces(parameters)});
    const text::ItemList items = text::parse_with_literals(prepared);
    const auto is_math = [&](const text::TextItem& item) {
        return text::walk_math_tree(is_neat(parameters), item);
    };
    // Math is tested before boxes, so a text with both gets level 19. If the parse finds neither,
    // the caller keeps its base level.
    if (std::ranges::any_of(items, is_math) || depends_on_parse_mode(prepared, items))
        return kMathLayoutLevel;
    if (std::ranges::any_of(items, &text::TextItem::contains_box)) return kBoxLayoutLevel;
    return std::nullopt;
}

}  // namespace

FineLevel select_fine_level(std::string_view text, const Parameters& parameters) {
    const FineLevel base = base_level(text, parameters);
    // Stored edits come first: a text that would now get level 19 stays at 5 if its edits carry
    // the key of level 5.
    if (const auto stored = level_of_stored_edits(text, parameters, base)) return *stored;
    return layout_level(text, parameters).value_or(base);
}

FineLevel refine_fine_level(FineLevel level, std::string_view text, const Parameters& parameters) {
    // Takes the two layout levels back to the base: 19 becomes 12 for neat text with a radical, 9
    // for neat text without, and 17 for loose writing. Older levels pass unchanged.
    return level == kBoxLayoutLevel || level == kMathLayoutLevel ? base_level(text, parameters)
                                                                 : level;
}

std::string compute_fine_key(std::string_view text, const Parameters& parameters, FineLevel level) {
    // Level 19 is named `talvine-fine-21`. The null character ends the name, so level 0 with a
    // text that starts with "1" cannot hash the same bytes as level 19 with the rest of it.
    const std::string key_name = fmt::format("talvine-fine-{}", level + 2) + '\0';
    // Three bytes of 0 or 1, in this order.
    const std::array<std::uint8_t, 3> settings{parameters.english_spacing,
                                               keeps_ideographic_spaces(parameters),
                                               parameters.layout_style == LayoutStyle::homework};
    Sha256 hash;
    hash.update(key_name).update(text).update(settings);
    // Neat and loose writing share some level numbers, such as 9; the tag, hashed last, tells
    // their keys apart.
    if (!is_neat(parameters)) hash.update(loose_math_tag(text, level));
    return hash.finish_hex();
}

std::string fine_key_for_job(std::string_view text, const Parameters& parameters) {
    return compute_fine_key(text, parameters, select_fine_level(text, parameters));
}

FineKeys fine_layout_key(std::string_view text, const Parameters& parameters) {
    const FineLevel level = select_fine_level(text, parameters);
    FineKeys keys{.key = compute_fine_key(text, parameters, level)};
    // At level 1 the second key would only repeat the first. Loose writing has none, and no level
    // that low among its old ones.
    if (level > kRollbackLevel && is_neat(parameters))
        keys.rollback_key = compute_fine_key(text, parameters, kRollbackLevel);
    return keys;
}

}  // namespace talvine::fine_edit
