/*
 * Looks at the characters on the edges of a text, or at how its brackets nest, to choose between
 * leaving it alone, wrapping it, setting it off with a space and quoting it. One bracket stack
 * serves both grouping and markers, but with different sets: angle brackets count only for
 * grouping, ⟦⟧ only for markers.
 */
#include "prepare/formula/grouping.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "prepare/formula/formula_glyphs.hpp"
#include "prepare/tex/syntax.hpp"

namespace talvine::prepare {
namespace {

/// Follows the nesting of a set of brackets.
class BracketStack {
public:
    BracketStack(Utf16View openers, Utf16View closers) : openers_(openers), closers_(closers) {}

    /// False for a closer other than the expected one.
    bool feed(char16_t unit) {
        if (const std::size_t kind = openers_.find(unit); kind != npos) {
            expected_ += closers_[kind];
        } else if (isOneOf(unit, closers_)) {
            // Also fails when nothing is open, since an empty string ends with no unit.
            if (!expected_.ends_with(unit)) return false;
            expected_.pop_back();
        }
        return true;
    }

    bool empty() const { return expected_.empty(); }

private:
    // Pairs with closers_ by position, so both must list the kinds in the same order.
    Utf16View openers_;
    Utf16View closers_;
    Utf16 expected_;
};

bool isOneGroup(Utf16View text) {
    BracketStack brackets(u"([{⟨", u")]}⟩");
    for (std::size_t i = 0; i < text.size() && brackets.feed(text[i]); ++i) {
        // The first moment with nothing open decides. In "(a)(b)" that comes after three of six
        // units, so the text is two groups and still needs parentheses.
        if (brackets.empty()) return i + 1 == text.size();
    }
    return false;
}

Utf16 parenthesised(Utf16View text) {
    return concat(u"(", text, u")");
}

/// Whether the code point can be part of an operand of a compact fraction such as "2x/3".
bool isOperandCharacter(Utf16View character) {
    return !character.empty() && (is_alphanumeric(decode_at(character, 0).code_point) ||
                                  isOneOf(character[0], u".%⁺⁻⁼⁽⁾₊₋₌₍₎"));
}

Utf16View lastCodePoint(Utf16View text) {
    // A surrogate pair must stay whole, or half a character would be tested.
    if (text.size() > 1 && codePointAt(text, text.size() - 2).size() == 2) {
        return text.substr(text.size() - 2);
    }
    return text.empty() ? text : text.substr(text.size() - 1);
}

bool endsWithCompactSlash(Utf16View text) {
    if (!text.ends_with(u'/')) return false;
    const Utf16View last = lastCodePoint(text.substr(0, text.size() - 1));
    return isOperandCharacter(last) || last == u")" || last == u"}";
}

bool startsWithCompactSlash(Utf16View text) {
    static constexpr Utf16View kCommands[] = {u"\\frac", u"\\dfrac", u"\\tfrac", u"\\sqrt"};
    return text.starts_with(u'/') &&
           (isOperandCharacter(codePointAt(text, 1)) || isOneOf(unitAt(text, 1), u"(√∛∜") ||
            is_one_of(slice(text, 1, tex::texTokenEnd(text, 1)), kCommands));
}

// Strips operand characters from the end until something else stands there: "1/2x" shrinks to
// "1/", so what follows could be read as part of the denominator.
bool endsWithDenominator(Utf16View text) {
    while (isOperandCharacter(lastCodePoint(text))) {
        text.remove_suffix(lastCodePoint(text).size());
    }
    return text.ends_with(u'/');
}

}  // namespace

Utf16 groupOperand(Utf16View text) {
    const bool single = codePointAt(text, 0).size() == text.size();
    return single || isOneGroup(text) ? Utf16(text) : parenthesised(text);
}

Utf16 groupDivisionOperand(Utf16View plain, std::size_t start, std::size_t end, Utf16View operand) {
    const Utf16View before = plain.substr(0, start);
    // After "2/" the operand a/b must become (a/b), or the slash would divide by a alone.
    if (endsWithCompactSlash(before)) return parenthesised(operand);

    const Utf16 written =
        startsWithCompactSlash(plain.substr(end)) ? parenthesised(operand) : Utf16(operand);
    // With "1/2" before it, the operand (a)/(b) gets a leading space, so that its first
    // parenthesis does not continue the denominator.
    const bool couldJoinDenominator =
        before.ends_with(u'/') || operand.starts_with(u'(') || isVulgarFraction(operand);
    return couldJoinDenominator && endsWithDenominator(before) ? u" " + written : written;
}

bool bracketsNest(Utf16View text) {
    BracketStack brackets(u"([{⟦", u")]}⟧");
    return std::ranges::all_of(text, [&](char16_t unit) { return brackets.feed(unit); }) &&
           brackets.empty();
}

// Backslashes are doubled first; in the other order, those added before quotes would be doubled
// too.
Utf16 jsonQuoted(Utf16View text) {
    // Control characters would need escapes too, but no marker may hold one even so.
    return concat(u"\"", replaceAll(replaceAll(text, u"\\", u"\\\\"), u"\"", u"\\\""), u"\"");
}

Utf16 markerField(Utf16View field) {
    // Blanks at either end force quotes. An empty field stays bare, unlike an empty table cell.
    const bool plain =
        trim(field) == field && field.find_first_of(u";⟦⟧\"\\=") == npos && bracketsNest(field);
    return plain ? Utf16(field) : jsonQuoted(field);
}

bool hasControlCharacter(Utf16View text) {
    return std::ranges::any_of(text, is_control);
}

}  // namespace talvine::prepare
