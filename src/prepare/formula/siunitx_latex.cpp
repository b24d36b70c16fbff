/*
 * Converts the numbers and units of siunitx notation into plain LaTeX. A number is matched by one
 * pattern, while a unit is read command by command through UnitReader, which always holds the next
 * token and moves on only when that token is accepted. normalizeSiUnit sorts the factors it reads
 * into numerator and denominator and joins them at the end. Input that is not fully understood
 * yields nullopt rather than a partial result.
 */
#include "base/number_text.hpp"
#include "prepare/formula/course_latex.hpp"
#include "prepare/text/name_table.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr Mapping kPrefixes[] = {
    {u"pico", u"p"}, {u"nano", u"n"}, {u"micro", u"μ"}, {u"milli", u"m"}, {u"centi", u"c"},
    {u"deci", u"d"}, {u"kilo", u"k"}, {u"mega", u"M"},  {u"giga", u"G"},  {u"tera", u"T"},
};

// The percent sign keeps its backslash because a bare one starts a comment in LaTeX.
constexpr Mapping kUnits[] = {
    {u"metre", u"m"},     {u"meter", u"m"},          {u"second", u"s"},
    {u"ampere", u"A"},    {u"kelvin", u"K"},         {u"mole", u"mol"},
    {u"candela", u"cd"},  {u"gram", u"g"},           {u"kilogram", u"kg"},
    {u"hertz", u"Hz"},    {u"newton", u"N"},         {u"pascal", u"Pa"},
    {u"joule", u"J"},     {u"watt", u"W"},           {u"coulomb", u"C"},
    {u"volt", u"V"},      {u"farad", u"F"},          {u"ohm", u"Ω"},
    {u"siemens", u"S"},   {u"weber", u"Wb"},         {u"tesla", u"T"},
    {u"henry", u"H"},     {u"radian", u"rad"},       {u"steradian", u"sr"},
    {u"degree", u"°"},    {u"degreeCelsius", u"°C"}, {u"liter", u"L"},
    {u"litre", u"L"},     {u"electronvolt", u"eV"},  {u"decibel", u"dB"},
    {u"percent", u"\\%"}, {u"bit", u"bit"},          {u"byte", u"B"},
};

constexpr Mapping kNamedPowers[] = {{u"squared", u"2"}, {u"cubed", u"3"}};

/// A signed number of at most three digits, without a plus sign or leading zeros.
Utf16 plainInteger(Utf16View digits) {
    return to_utf16(std::to_string(parse_integer<int>(to_utf8(digits)).value_or(0)));
}

/// Walks the commands of a unit.
class UnitReader {
public:
    explicit UnitReader(Utf16View text) : text_(text) { advance(0); }

    // advance skips spaces first, so trailing spaces do not count as unread input. Unknown text
    // leaves the position short of the end, and the next factor then fails.
    bool atEnd() const { return position_ == text_.size(); }

    bool acceptPer() { return acceptIf(plainName() == u"per"); }

    /// A prefix, a unit and a power, of which only the unit is required.
    std::optional<Utf16> factor() {
        const Utf16View prefix = acceptFrom(kPrefixes);
        const Utf16View unit = acceptFrom(kUnits);
        if (unit.empty()) return std::nullopt;
        // \kilo\metre\squared gives \mathrm{km}^{2}: the power stays outside the upright group.
        const Utf16 latex = concat(u"\\mathrm{", prefix, unit, u"}");
        const Utf16 exponent = power();
        return exponent.empty() ? latex : concat(latex, u"^{", exponent, u"}");
    }

private:
    void advance(std::size_t position) {
        // The argument must follow the name directly and have one to three digits. In \tothe{1000}
        // only the name matches, so it is taken for a plain command and the unit is refused.
        static const Regex token(R"(\\([A-Za-z]+)(?:\{([+-]?\d{1,3})\})?)");
        position_ = skipWhile(text_, position, isSpace);
        token_ = token.matchAt(text_, position_);
    }

    /// The name of the current token unless it has an argument.
    Utf16View plainName() const { return token_ && !token_->has(2) ? (*token_)[1] : Utf16View(); }

    // The condition may hold only while there is a token, because its end is read here.
    bool acceptIf(bool condition) {
        if (condition) advance(token_->end());
        return condition;
    }

    template <typename Table>
    Utf16View acceptFrom(const Table& table) {
        const Mapping* row = findByName(table, plainName());
        return acceptIf(row != nullptr) ? row->value : Utf16View();
    }

    Utf16 power() {
        if (!token_ || !token_->has(2)) return Utf16(acceptFrom(kNamedPowers));
        // Read before acceptIf, which replaces token_ with the next token.
        const Utf16View digits = (*token_)[2];
        return acceptIf((*token_)[1] == u"tothe") ? plainInteger(digits) : Utf16();
    }

    Utf16View text_;
    std::size_t position_ = 0;
    std::optional<Match> token_;
};

}  // namespace

std::optional<Utf16> normalizeSiNumber(Utf16View text) {
    // 1.5e-03 becomes 1.5\times10^{-3}. Forms such as 5. and .5 are accepted, but e3 without a
    // leading number is not.
    static const Regex number(R"(([+-]?(?:\d+(?:\.\d*)?|\.\d+))(?:[eE]([+-]?\d{1,3}))?$)");
    const auto match = number.matchAt(trim(text));
    if (!match) return std::nullopt;
    if (!match->has(2)) return Utf16((*match)[1]);
    return concat((*match)[1], u"\\times10^{", plainInteger((*match)[2]), u"}");
}

std::optional<Utf16> normalizeSiUnit(Utf16View text) {
    std::vector<Utf16> numerator;
    std::vector<Utf16> denominator;
    for (UnitReader reader(text); !reader.atEnd();) {
        // \per applies to the next factor only, so \metre\per\second\kelvin puts the kelvin back
        // in the numerator.
        std::vector<Utf16>& factors = reader.acceptPer() ? denominator : numerator;
        const auto factor = reader.factor();
        if (!factor) return std::nullopt;
        factors.push_back(*factor);
    }
    if (numerator.empty() && denominator.empty()) return std::nullopt;

    // \per\second alone becomes 1/\mathrm{s}.
    Utf16 above = numerator.empty() ? u"1" : join(numerator, u"\\,");
    if (denominator.empty()) return above;
    const Utf16 below = join(denominator, u"\\,");
    // Several factors below the slash need parentheses, or the later ones would read as
    // multiplying the fraction.
    return denominator.size() == 1 ? concat(above, u"/", below) : concat(above, u"/(", below, u")");
}

}  // namespace talvine::prepare
