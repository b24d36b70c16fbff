/*
 * Rewrites a circuit label from a small subset of LaTeX into the inline notation, as UTF-8.
 * parse_label strips blanks, outer braces and math delimiters, convert chooses between a quantity,
 * a bare unit and general text, and collapse_white_space tidies the outcome. The parsers share one
 * style: a View is a cursor that eat and take shorten from the front, and an empty optional means
 * failure. A failure anywhere inside gives up the whole label, so no half-converted text comes
 * out.
 */
#include "core/text/circuit/labels.hpp"

#include <algorithm>
#include <utility>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::text::circuit {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

constexpr int kMaxBraceDepth = 8;

// clang-format off
constexpr std::pair<View, View> kSymbols[] = {
    {U" ", U" "}, {U",", U" "}, {U":", U" "}, {U";", U" "}, {U"quad", U" "}, {U"qquad", U" "},
    {U"!", U""}, {U"#", U"#"}, {U"%", U"%"}, {U"&", U"&"}, {U"_", U"_"},
    {U"alpha", U"α"}, {U"beta", U"β"}, {U"gamma", U"γ"}, {U"delta", U"δ"}, {U"epsilon", U"ϵ"},
    {U"varepsilon", U"ε"}, {U"zeta", U"ζ"}, {U"eta", U"η"}, {U"theta", U"θ"}, {U"vartheta", U"ϑ"},
    {U"kappa", U"κ"}, {U"varkappa", U"ϰ"}, {U"lambda", U"λ"}, {U"mu", U"μ"}, {U"nu", U"ν"},
    {U"xi", U"ξ"}, {U"pi", U"π"}, {U"varpi", U"ϖ"}, {U"rho", U"ρ"}, {U"varrho", U"ϱ"},
    {U"sigma", U"σ"}, {U"varsigma", U"ς"}, {U"tau", U"τ"}, {U"upsilon", U"υ"}, {U"phi", U"ϕ"},
    {U"varphi", U"φ"}, {U"chi", U"χ"}, {U"psi", U"ψ"}, {U"omega", U"ω"},
    {U"Gamma", U"Γ"}, {U"Delta", U"Δ"}, {U"Theta", U"Θ"}, {U"Lambda", U"Λ"}, {U"Xi", U"Ξ"},
    {U"Pi", U"Π"}, {U"Sigma", U"Σ"}, {U"Upsilon", U"Υ"}, {U"Phi", U"Φ"}, {U"Psi", U"Ψ"},
    {U"Omega", U"Ω"},
    {U"pm", U"±"}, {U"times", U"×"}, {U"cdot", U"·"}, {U"le", U"≤"}, {U"leq", U"≤"}, {U"ge", U"≥"},
    {U"geq", U"≥"}, {U"ne", U"≠"}, {U"neq", U"≠"}, {U"infty", U"∞"}, {U"angle", U"∠"},
    {U"circ", U"°"},
    {U"sin", U"sin "}, {U"cos", U"cos "}, {U"exp", U"exp "}, {U"log", U"log "}, {U"ln", U"ln "},
};

constexpr std::pair<View, View> kUnitCommands[] = {
    {U"pico", U"p"}, {U"nano", U"n"}, {U"micro", U"μ"}, {U"milli", U"m"}, {U"kilo", U"k"},
    {U"mega", U"M"}, {U"giga", U"G"}, {U"ohm", U"Ω"}, {U"Omega", U"Ω"}, {U"volt", U"V"},
    {U"ampere", U"A"}, {U"watt", U"W"}, {U"farad", U"F"}, {U"henry", U"H"}, {U"hertz", U"Hz"},
    {U"second", U"s"}, {U"radian", U"rad"}, {U"degree", U"°"},
};
// clang-format on

constexpr View kMicroUnits[] = {U"A", U"F",  U"H",   U"V",      U"W",
                                U"s", U"Hz", U"rad", U"\u03A9", U"\u2126"};
constexpr View kUnitSigns = U"\u03A9\u03BC°";      // Greek omega and mu
constexpr View kNewerUnitSigns = U"\u00B5\u2126";  // the micro and ohm signs

bool eat(View& text, View prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

/// Removes `open` and `close` from the ends, if both are there.
bool unwrap(View& text, View open, View close) {
    // The closer is looked for in what follows the opener, so a single "$" cannot serve as both.
    // The caller's text is untouched unless both ends match.
    View inner = text;
    if (!eat(inner, open) || !inner.ends_with(close)) return false;
    text = inner.substr(0, inner.size() - close.size());
    return true;
}

// A count beyond the end, npos from a failed find included, takes all that is left.
View take(View& text, std::size_t count) {
    const View taken = text.substr(0, count);
    text.remove_prefix(taken.size());
    return taken;
}

void skip_white_space(View& text) {
    text = View(std::ranges::find_if_not(text, is_white_space), text.end());
}

View take_letters(View& text) {
    const auto end = std::ranges::find_if_not(text, is_ascii_letter);
    return take(text, static_cast<std::size_t>(end - text.begin()));
}

std::optional<Text> parse_unit(View text, NotationMode notation) {
    // Relies on the order of the NotationMode values: Units and whatever follows it accept the
    // additional signs and commands.
    const bool newer = notation >= NotationMode::Units;
    Text unit;
    for (skip_white_space(text); !text.empty(); skip_white_space(text)) {
        const char32_t c = take(text, 1).front();
        if (c == U'\\') {
            const View name = take_letters(text);
            // The table has no "mu", so modes before Units refuse that command.
            const auto symbol = newer && name == U"mu" ? U"μ" : look_up(kUnitCommands, name);
            if (!symbol) return std::nullopt;
            unit += *symbol;
        } else if (is_ascii_letter(c) || is_among(c, kUnitSigns) ||
                   (newer && is_among(c, kNewerUnitSigns))) {
            unit += c;
        } else {
            return std::nullopt;
        }
    }
    if (unit.empty()) return std::nullopt;
    return unit;
}

// Accepts "-3.3" and ".5", but not ".", "1.2.3" or "4e3".
bool is_decimal(View value) {
    if (value.starts_with(U'+') || value.starts_with(U'-')) value.remove_prefix(1);
    return value.find_first_not_of(U"0123456789.") == View::npos &&
           std::ranges::count(value, U'.') <= 1 && std::ranges::any_of(value, is_ascii_digit);
}

/// `text` is what follows the opening brace of `\SI{value}{unit}`.
std::optional<Text> parse_quantity(View text, NotationMode notation) {
    // For "4.7}{\kilo\ohm}" the value is "4.7", unwrap then leaves "\kilo\ohm", and the result is
    // "4.7 kΩ". If "}{" is not found, everything is taken as the value and unwrap fails on the
    // empty rest.
    const View value = take(text, text.find(U"}{"));
    if (!is_decimal(value) || !unwrap(text, U"}{", U"}")) return std::nullopt;
    const auto unit = parse_unit(text, notation);
    if (!unit) return std::nullopt;
    return Text(value) + U' ' + *unit;
}

/// Converts the general form: text, scripts, symbols, fractions and roots.
class Converter {
public:
    Converter(View text, bool math) : rest_(text), math_(math) {}

    std::optional<Text> parse_group(int depth, bool inside_braces) {
        // Depth counts braces alone. A chain such as "\sqrt\sqrt x" recurses without adding to it
        // and is bounded by kMaxLabelChars, which parse_label checks first.
        if (depth > kMaxBraceDepth) return std::nullopt;
        Text group;
        while (!rest_.empty()) {
            const char32_t c = take(rest_, 1).front();
            // A group in braces must end with its brace and the outermost text must not meet one,
            // so "a}" and "{a" both fail.
            if (c == U'}') return inside_braces ? std::optional(group) : std::nullopt;
            if (c == U'$' || is_control(c)) return std::nullopt;
            const auto part = is_among(c, U"^_") ? parse_script(c, depth) : parse_atom(c, depth);
            if (!part) return std::nullopt;
            group += *part;
        }
        return inside_braces ? std::nullopt : std::optional(group);
    }

private:
    /// A command, a group or a character, whose first character has been read.
    std::optional<Text> parse_atom(char32_t first, int depth) {
        if (first == U'\\') return parse_command(depth);
        if (first == U'{') return parse_group(depth + 1, true);
        return Text(1, first);
    }

    std::optional<Text> parse_argument(int depth) {
        skip_white_space(rest_);
        // An argument without braces is a single character or command, as in TeX, so "\frac12"
        // becomes "(1)/(2)". Refusing "[" rules out the optional argument of "\sqrt[3]{x}".
        if (rest_.empty() || is_among(rest_.front(), U"[]^_}")) return std::nullopt;
        return parse_atom(take(rest_, 1).front(), depth);
    }

    std::optional<Text> parenthesised_argument(int depth) {
        const auto argument = parse_argument(depth);
        if (!argument) return std::nullopt;
        // Parentheses mark the extent that the braces had: "\frac{a+b}{c}" becomes "(a+b)/(c)".
        return U'(' + *argument + U')';
    }

    std::optional<Text> parse_script(char32_t sign, int depth) {
        const auto argument = parenthesised_argument(depth);
        if (!argument) return std::nullopt;
        // A raised ring is a degree sign: "90^\circ" becomes "90°", not "90^(°)".
        return sign == U'^' && argument == U"(°)" ? U"°" : sign + *argument;
    }

    std::optional<Text> parse_command(int depth) {
        View name = take_letters(rest_);
        if (name.empty()) name = take(rest_, 1);
        if (const auto symbol = look_up(kSymbols, name)) return Text(*symbol);

        if (name == U"frac" || name == U"dfrac" || name == U"tfrac") {
            const auto numerator = parenthesised_argument(depth);
            const auto denominator = parenthesised_argument(depth);
            if (!numerator || !denominator) return std::nullopt;
            return *numerator + U'/' + *denominator;
        }
        if (name == U"sqrt") {
            const auto radicand = parenthesised_argument(depth);
            return radicand ? std::optional(U'√' + *radicand) : std::nullopt;
        }
        if (name == U"text" || name == U"textrm" || name == U"operatorname") {
            // Within these commands \mathrm does not try micro_unit; the old mode is restored
            // whether or not the argument parses.
            const bool was_math = std::exchange(math_, false);
            auto argument = parse_argument(depth);
            math_ = was_math;
            return argument;
        }
        // micro_unit reads its braces itself, so the depth test stands in for the check that
        // parse_group would make one level deeper.
        if (name == U"mathrm" && math_ && depth < kMaxBraceDepth) {
            if (auto unit = micro_unit()) return unit;
        }
        if (name == U"mathrm" || name == U"mathbf" || name == U"mathit") {
            return parse_argument(depth);
        }
        return std::nullopt;
    }

    /// In `\mathrm{\mu A}` the space only ends the command's name.
    std::optional<Text> micro_unit() {
        // Reads ahead on a copy: when the pattern fails, rest_ has not moved and the general path
        // still sees the braces. "\mathrm{\mu A}" gives "μA", while "\mathrm{\mu x}" falls back to
        // "μ x".
        View ahead = rest_;
        skip_white_space(ahead);
        if (!eat(ahead, U"{\\mu ")) return std::nullopt;
        const View unit = take(ahead, ahead.find(U'}'));
        if (!is_one_of(unit, kMicroUnits) || !eat(ahead, U"}")) return std::nullopt;
        rest_ = ahead;
        return U'μ' + Text(unit);
    }

    View rest_;
    bool math_;
};

std::optional<Text> convert(View text, bool math, NotationMode notation) {
    const bool newer = notation >= NotationMode::Units;
    // A quantity or unit must be the whole label: once its opening is eaten, trailing text makes
    // it fail, with no return to the general form.
    if (eat(text, U"\\SI{") || (newer && eat(text, U"\\qty{"))) {
        return parse_quantity(text, notation);
    }
    if (eat(text, U"\\si{") || (newer && eat(text, U"\\unit{"))) {
        return unwrap(text, U"", U"}") ? parse_unit(text, notation) : std::nullopt;
    }
    // The math flag takes effect in MathLabels alone; in other modes the delimiters are just
    // dropped.
    return Converter(text, math && notation == NotationMode::MathLabels).parse_group(0, false);
}

Text collapse_white_space(View text) {
    Text collapsed;
    // A space from the symbol table and one from the source merge here: "\sin x" arrives with two
    // spaces after "sin" and leaves as "sin x".
    for (const char32_t c : trim(text)) {
        if (!is_white_space(c)) {
            collapsed += c;
        } else if (!collapsed.ends_with(U' ')) {
            collapsed += U' ';
        }
    }
    return collapsed;
}

}  // namespace

std::optional<std::string> parse_label(std::string_view label, NotationMode notation) {
    // Owns the characters that the views below point into, so it must outlive the conversion.
    const Text code_points = to_utf32(label);
    View text = trim(View(code_points));
    // Each turn removes a pair of braces and then the blanks they enclosed, so "{{ R_1 }}" is
    // reduced to "R_1", which converts to "R_(1)".
    while (unwrap(text, U"{", U"}")) {
        text = trim(text);
    }
    const bool math = unwrap(text, U"$", U"$") || unwrap(text, U"\\(", U"\\)");
    // Measured in code points, after the wrapping is off and before any recursion starts.
    if (text.size() > kMaxLabelChars) return std::nullopt;

    const Text converted = collapse_white_space(convert(text, math, notation).value_or(U""));
    if (converted.empty()) return std::nullopt;
    return to_utf8(converted);
}

}  // namespace talvine::text::circuit
