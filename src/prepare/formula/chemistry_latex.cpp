/*
 * Parses one \ce argument and writes it as plain LaTeX, all or nothing: a part that is not
 * understood makes the whole formula nullopt. normalizeChemicalFormula cuts the text at reaction
 * operators, speciesGroup cuts each piece at hydrate dots, chemicalSpecies peels off what
 * surrounds a substance, and chemicalSpeciesBody checks the element symbols and counts that
 * remain. Conditions in brackets after an arrow go back through chemicalSpecies.
 */
#include "prepare/formula/course_latex.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/name_table.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr std::size_t kMaxFormulaLength = 4096;
constexpr std::size_t kMaxConditionLength = 256;
/// Species groups and operators together.
constexpr std::size_t kMaxParts = 127;
constexpr std::size_t kMaxCountDigits = 3;
constexpr std::size_t kMaxBracketDepth = 8;

constexpr Mapping kReactionArrows[] = {
    {u"->", u"\\rightarrow"},
    {u"<-", u"\\leftarrow"},
    {u"<->", u"\\leftrightarrow"},
    {u"<=>", u"\\rightleftharpoons"},
};

/// Elements, counts and brackets: "Ca(OH)2".
std::optional<Utf16> chemicalSpeciesBody(Utf16View text) {
    Utf16 latex;
    Utf16 closers;
    // Whether a count or a closing bracket may come next. An opening bracket clears it, so "()"
    // and "(2" are refused.
    bool countable = false;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        if (countable && is_ascii_digit(unit)) {
            const std::size_t end = skipWhile(text, i, is_ascii_digit);
            if (end - i > kMaxCountDigits) return std::nullopt;
            latex += concat(u"_{", slice(text, i, end), u"}");
            i = end;
            continue;
        }

        std::size_t length = 1;
        // A lowercase e passes on its own, as in "e^-", and never joins a following letter.
        if (is_ascii_upper(unit) || unit == u'e') {
            if (unit != u'e' && is_ascii_lower(unitAt(text, i + 1))) length = 2;
            countable = true;
        } else if (isOneOf(unit, u"([") && closers.size() < kMaxBracketDepth) {
            closers += unit == u'(' ? u')' : u']';
            countable = false;
        } else if (countable && closers.ends_with(unit)) {
            // The flag stays set, so the group itself can take a count: the 2 of "Ca(OH)2" becomes
            // _{2}.
            closers.pop_back();
        } else {
            return std::nullopt;
        }
        latex += text.substr(i, length);
        i += length;
    }
    if (!countable || !closers.empty()) return std::nullopt;
    return latex;
}

/// Removes what `pattern` finds at the end of `text`, and returns the match.
std::optional<Match> takeEnding(Utf16View& text, const Regex& pattern) {
    // Everything from the start of the match is cut off, so the pattern must be anchored with $.
    auto match = pattern.search(text);
    if (match) text = text.substr(0, match->start());
    return match;
}

/// One substance with its coefficient, charge, state and gas or precipitate arrow.
std::optional<Utf16> chemicalSpecies(Utf16View text) {
    static const Regex phaseArrow(R"(\s([v^])$)");
    static const Regex state(R"(\((?:aq|s|l|g)\)$)");
    // Digits belong to the charge only after a caret: "SO4^2-" ends in ^{2-}, while "NH4+" gives
    // ^{+} and leaves the 4 as a count.
    static const Regex chargeSign(R"((?:\^\{(\d{0,3}[+-])\}|\^(\d{0,3}[+-])|([+-]))$)");
    static const Regex amount(R"((?:(\d+)/(\d+)|(\d+(?:\.\d+)?))\s*)");

    text = trim(text);
    // The endings come off from right to left: arrow, state, then charge. In "CO2(g) ^" the state
    // is therefore found after the arrow and inserted before it.
    Utf16 suffix;
    if (const auto match = takeEnding(text, phaseArrow)) {
        suffix = (*match)[1] == u"v" ? u"\\downarrow" : u"\\uparrow";
        text = trim(text);
    }
    if (const auto match = takeEnding(text, state))
        suffix.insert(0, match->format(u"\\mathrm{$0}"));
    Utf16 charge;
    if (const auto match = takeEnding(text, chargeSign)) charge = match->format(u"^{$1$2$3}");

    Utf16 coefficient;
    if (const auto match = amount.matchAt(text)) {
        const bool fraction = match->has(1);
        if (fraction && (*match)[2].find_first_not_of(u'0') == npos) return std::nullopt;
        coefficient = match->format(fraction ? u"\\frac{$1}{$2}\\," : u"$3");
        text.remove_prefix(match->end());
    }
    const auto body = chemicalSpeciesBody(text);
    if (!body) return std::nullopt;
    return concat(u"\\mathrm{", coefficient, *body, charge, u"}", suffix);
}

/// What stands between two operators: one species, or the parts of a hydrate.
std::optional<Utf16> speciesGroup(Utf16View text) {
    // Without this test the point in "0.5H2O" would be taken for a hydrate dot, as it is in
    // "CuSO4.5H2O".
    static const Regex decimalCoefficient(R"(\s*\d+\.\d+\s*[A-Z])");
    if (decimalCoefficient.matchAt(text)) return chemicalSpecies(text);

    std::vector<Utf16> parts;
    // The bound includes text.size(), so empty text or a trailing dot yields an empty piece, which
    // chemicalSpecies refuses.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find_first_of(u"*.·", start), text.size());
        auto species = chemicalSpecies(slice(text, start, end));
        if (!species) return std::nullopt;
        parts.push_back(*std::move(species));
        start = end + 1;
    }
    return join(parts, u"\\cdot ");
}

/// Reads the conditions in brackets at `position`, which moves past them, and writes the arrow.
std::optional<Utf16> arrowWithConditions(Utf16View arrow, Utf16View text, std::size_t& position) {
    Utf16 latex = concat(u"\\cearrow{", arrow, u"}");
    // Both slots are written even when one is empty: "->[heat]" becomes \cearrow{->}{heat}{},
    // where "heat" is no species and is kept as it stands.
    for (int slot = 0; slot < 2; ++slot) {
        Utf16 label;
        if (unitAt(text, position) == u'[') {
            const auto condition =
                tex::readTexArgument(text, position, tex::ArgumentForm::Optional);
            if (!condition || condition->text.size() > kMaxConditionLength ||
                !isSupportedReactionCondition(condition->text)) {
                return std::nullopt;
            }
            label = chemicalSpecies(condition->text).value_or(Utf16(condition->text));
            position = condition->end;
        }
        latex += concat(u"{", label, u"}");
    }
    return latex;
}

}  // namespace

bool isSupportedReactionCondition(Utf16View text) {
    static const Regex unsupported(R"(\\SI(?![A-Za-z])|[\x00-\x1f\x7f])");
    return !unsupported.occursIn(text);
}

std::optional<Utf16> normalizeChemicalFormula(Utf16View formula, bool enableReactionArrows) {
    // A plus is an operator only between spaces, which keeps the charge in "Na+ + Cl-" apart.
    // "<->" is tried before "<-", which would otherwise match its first two units.
    static const Regex reactionOperator(R"(\s*(<=>|<->|->|<-)\s*|\s+\+\s+)");
    if (formula.size() > kMaxFormulaLength) return std::nullopt;
    const Utf16View text = trim(formula);

    std::vector<Utf16> parts;
    // Each full pass adds a group and an operator, so 127 parts allow 64 groups with 63 operators
    // between them.
    for (std::size_t position = 0; parts.size() < kMaxParts;) {
        const auto match = reactionOperator.search(text, position);
        const auto group =
            speciesGroup(slice(text, position, match ? match->start() : text.size()));
        if (!group) break;
        parts.push_back(*group);
        if (!match) return join(parts, u" ");

        position = match->end();
        // Group 1 is unset for a plus, so no arrow is found and "+" is written.
        const Mapping* arrow = findByName(kReactionArrows, (*match)[1]);
        std::optional<Utf16> written(arrow ? arrow->value : u"+");
        if (arrow && enableReactionArrows && unitAt(text, position) == u'[') {
            written = arrowWithConditions(arrow->name, text, position);
        }
        if (!written) break;
        parts.push_back(*written);
    }
    return std::nullopt;
}

}  // namespace talvine::prepare
