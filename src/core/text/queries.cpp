/*
 * Answers questions about a text by parsing it into items and walking them, without drawing. A
 * circuit keeps its labels as text, so the walkers parse each label and start again on its items;
 * that is why walk_math_tree, any_label_item and any_token_matches call one another.
 * possible_chars and scan_fraction_slash read code points instead of items, which spares them the
 * parse. No state is kept between calls.
 */
#include "core/text/queries.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/circuit/parser.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"

namespace talvine::text {
namespace {

// Sizes the bit table of possible_chars: 0x110000 code points fill exactly 17408 words of 64 bits,
// with no partial word at the end.
constexpr char32_t kMaxCodePoint = 0x10FFFF;
/// What the notation draws beside the characters of a text: the bases of script characters, the
/// digits of vulgar fractions and of the index of a cube or fourth root, and the "x" on which
/// fractions, radicals and scripts are proportioned.
constexpr std::u32string_view kDerivedChars = U"()+-=0123456789aehijklmnoprstuvxy";
/// A quoted cell or label is a JSON string, in which this escape stands for any character.
constexpr std::string_view kJsonCharEscape = "\\u";

// The views point into the circuit's own strings, so the circuit must outlive the result. Nodes
// come first, then annotations, and equal labels are repeated.
std::vector<std::string_view> labels_of(const Circuit& circuit) {
    std::vector<std::string_view> labels;
    for (const CircuitNode& node : circuit.nodes) {
        labels.push_back(node.label);
    }
    for (const CircuitElement& element : circuit.elements) {
        for (const CircuitAnnotation& annotation : element.annotations) {
            labels.push_back(annotation.text);
        }
    }
    return labels;
}

// Looks one level down only; depth comes from predicates that call this again for the child. An
// item without child lists gives false.
template <typename Predicate>
bool any_child(const TextItem& item, Predicate holds) {
    return std::ranges::any_of(item.child_lists(), [&](const ItemList* list) {
        return std::ranges::any_of(*list, holds);
    });
}

// Adds to `chars` without clearing it, so several parses can be gathered in one set.
void collect_item_chars(ItemSpan items, std::set<char32_t>& chars) {
    for (const TextItem& item : items) {
        if (const auto c = item.character(); c && !is_control(*c)) chars.insert(*c);
        // These structures are proportioned on the font's "x".
        if (item.is<Fraction, Radical, Scripts>()) chars.insert(U'x');
        for (const ItemList* list : item.child_lists()) {
            collect_item_chars(*list, chars);
        }
        if (const Circuit* circuit = item.as<Circuit>()) {
            for (const std::string_view label : labels_of(*circuit)) {
                collect_item_chars(parse_with_literals(label), chars);
            }
        }
    }
}

}  // namespace

// The set makes the result ascending and distinct. With a circuit marker, the characters of both
// parses are joined, since either reading may be drawn.
std::vector<char32_t> required_chars(std::string_view text) {
    const std::string prepared = prepare_with_literals(text, {});
    std::set<char32_t> chars;
    collect_item_chars(parse_with_literals(prepared), chars);
    if (contains(prepared, circuit::kBeginMarker)) {
        // Old fine edits select the oldest label language, which may print the block as source.
        collect_item_chars(
            parse_text(prepared, NotationMode::Original, ParseMode::ScriptsFollowFraction), chars);
    }
    return {chars.begin(), chars.end()};
}

std::optional<std::vector<char32_t>> possible_chars(std::string_view text) {
    // Must prepare the text just as required_chars does; with other options the two would look at
    // different characters and the superset could break.
    const std::string prepared = prepare_with_literals(text, {});
    if (contains(prepared, circuit::kBeginMarker) || contains(prepared, kJsonCharEscape)) {
        return std::nullopt;
    }
    // One bit a code point: a long text holds few distinct ones many times over.
    constexpr std::size_t kWordBits = 64;
    std::vector<std::uint64_t> seen((kMaxCodePoint + 1) / kWordBits);
    // `%` binds tighter than `<<`. For "x", 120, this sets bit 56 of word 1, and the loop below
    // restores 1 * 64 + 56 = 120.
    const auto mark = [&](char32_t c) { seen[c / kWordBits] |= std::uint64_t{1} << c % kWordBits; };
    std::ranges::for_each(kDerivedChars, mark);
    for (std::size_t at = 0; at < prepared.size();) {
        const char32_t c = next_code_point(prepared, at);
        // Such a value would index past the end of `seen`.
        if (c > kMaxCodePoint) return std::nullopt;
        if (!is_control(c)) mark(c);
    }
    std::vector<char32_t> chars;
    for (std::size_t word = 0; word < seen.size(); ++word) {
        // `bits &= bits - 1` clears the lowest set bit: 0b1010 yields 1, becomes 0b1000 and yields
        // 3. Words and bits both rise, so the result needs no sorting.
        for (std::uint64_t bits = seen[word]; bits != 0; bits &= bits - 1) {
            chars.push_back(static_cast<char32_t>(word * kWordBits + std::countr_zero(bits)));
        }
    }
    return chars;
}

// Only the labels are searched in a circuit; any other item counts if it is a box or has one at
// any depth below it.
bool TextItem::contains_box() const {
    if (const Circuit* circuit = as<Circuit>()) {
        return std::ranges::any_of(labels_of(*circuit), literal_marker_items);
    }
    return is<Box>() || any_child(*this, &TextItem::contains_box);
}

// Slides a window of three code points over the text. In "1/2" it holds "1", "/" and "2" at the
// last step and matches. The blanks it starts with rule out a slash at the very start, and one at
// the very end never becomes the middle.
bool scan_fraction_slash(std::string_view text) {
    char32_t before = U' ';
    char32_t middle = U' ';
    for (std::size_t at = 0; at < text.size();) {
        const char32_t after = next_code_point(text, at);
        if (middle == U'/' && !is_white_space(before) && !is_white_space(after)) return true;
        before = middle;
        middle = after;
    }
    return false;
}

// The cheap scan comes first, so a text without such a slash is not parsed twice.
bool slash_changes_tokens(std::string_view text) {
    return scan_fraction_slash(text) &&
           parse_with_literals(text) != parse_with_literals(text, NotationMode::MathLabels,
                                                            ParseMode::ScriptsFollowFraction);
}

// The search for the bracket spares most texts a parse; the parse is still needed, because the
// bracket alone does not prove that a box was read.
bool literal_marker_items(std::string_view text) {
    return contains(text, "⟦") &&
           std::ranges::any_of(parse_with_literals(text), &TextItem::contains_box);
}

bool walk_math_tree(bool neat, const TextItem& item) {
    if (neat && item.is<Fraction, Radical>()) return true;
    // Compares by declaration order, so where a new TableKind stands in the enum decides whether
    // it counts. A table that does not pass still has its children searched.
    if (const Table* table = item.as<Table>(); table && table->kind > TableKind::Matrix) {
        return true;
    }
    if (const Circuit* circuit = item.as<Circuit>()) return any_label_item(*circuit, neat);
    return any_child(item, [&](const TextItem& child) { return walk_math_tree(neat, child); });
}

bool any_token_matches(bool neat, std::string_view text) {
    return std::ranges::any_of(parse_with_literals(text),
                               [&](const TextItem& item) { return walk_math_tree(neat, item); });
}

bool any_label_text(const Circuit& circuit) {
    return std::ranges::any_of(labels_of(circuit), slash_changes_tokens);
}

bool any_label_item(const Circuit& circuit, bool neat) {
    return std::ranges::any_of(
        labels_of(circuit), [&](std::string_view label) { return any_token_matches(neat, label); });
}

}  // namespace talvine::text
