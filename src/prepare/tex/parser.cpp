/*
 * Reads LaTeX math by recursive descent into a tree of nodes. A row collects atoms with their
 * scripts, and an atom is a character, a braced group or a command that calls back into the same
 * parser for its arguments. Text that is first cut out raw, such as an optional argument, goes to
 * a fresh parser that starts at the current depth, so the nesting limit spans both. An error
 * returns at once through TRY, and no partial tree comes out.
 */
#include "prepare/tex/parser.hpp"

#include "base/number_text.hpp"
#include "base/strings.hpp"
#include "prepare/tex/parse.hpp"
#include "prepare/tex/symbols.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/name_table.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare::tex {
namespace {

// A row stops before any of these tokens and leaves it for the caller to judge: group() wants "}",
// so "{a & b}" fails at the "&".
constexpr Utf16View kRowEnds[] = {u"",          u"}",       u"&",        u"\\\\", u"\\cr",
                                  u"\\newline", u"\\right", u"\\middle", u"\\end"};

struct Infix {
    Utf16View name;
    bool bar;
    bool parenthesised;
};
constexpr Infix kInfixes[] = {
    {u"\\over", true, false}, {u"\\atop", false, false}, {u"\\choose", false, true}};

struct LengthUnit {
    Utf16View name;
    float em;
};
// An em counts as 10pt here, so a cm, which is 28.45pt, comes to 2.845.
constexpr LengthUnit kLengthUnits[] = {
    {u"em", 1.0f}, {u"ex", 0.431f}, {u"mu", 1.0f / 18}, {u"pt", 0.1f},   {u"bp", 0.1f},
    {u"px", 0.1f}, {u"pc", 1.2f},   {u"mm", 0.2845f},   {u"cm", 2.845f}, {u"in", 7.227f},
};

Node infixFraction(const Infix& infix, Row numerator, Row denominator) {
    Node fraction{Fraction{std::move(numerator), std::move(denominator), infix.bar}};
    if (!infix.parenthesised) return fraction;
    return {LeftRight{u"(", u")", {rowOf(std::move(fraction))}}};
}

/// Braces and brackets set their scripts over and under themselves.
Limits limitsOf(const Node& base) {
    const auto* accent = base.as<Accent>();
    const auto* underAccent = base.as<UnderAccent>();
    const bool isBrace =
        (accent && accent->label == u"⏞") || (underAccent && underAccent->label == u"⏟");
    return isBrace ? Limits::Always : Limits::Never;
}

}  // namespace

Result<Row> parseFormula(Utf16View source) {
    return Parser(source).formula();
}

tl::unexpected<CoreError> syntaxError(std::string_view problem, Utf16View subject) {
    std::string message(problem);
    if (!subject.empty()) message += " " + to_utf8(subject);
    return fail("tex_syntax", std::move(message));
}

// A row is unwrapped rather than put in another row, so the argument "{ab}" yields the children a
// and b directly.
Row rowOf(Node node) {
    if (auto* row = std::get_if<Row>(&node.value)) return std::move(*row);
    Row row;
    row.children.push_back(std::move(node));
    return row;
}

// Spends the object, since both scripts are moved out. An explicit \limits wins over the default,
// but has no effect without a script.
Node Scripts::attachTo(Node base, Limits defaultLimits) && {
    if (!sub && !sup) return base;
    return {Multiscript{rowOf(std::move(base)), std::move(sub), std::move(sup),
                        limits.value_or(defaultLimits)}};
}

void Parser::skipBlanks() {
    for (;;) {
        position_ = skipWhile(source_, position_, isSpace);
        if (!isCommentAt(source_, position_)) return;
        position_ = lineEnd(source_, position_);
    }
}

// Moves past blanks and comments but not past the token, so a raw read that starts at position_
// after a peek begins on the token itself.
Utf16View Parser::peek() {
    skipBlanks();
    return tokenAt(source_, position_);
}

Utf16View Parser::take() {
    const Utf16View token = peek();
    position_ += token.size();
    return token;
}

bool Parser::accept(Utf16View token) {
    if (peek() != token) return false;
    position_ += token.size();
    return true;
}

Result<> Parser::expect(Utf16View token) {
    if (!accept(token)) return syntaxError("Expected", token);
    return {};
}

bool Parser::atRowEnd() {
    return is_one_of(peek(), kRowEnds);
}

Result<Row> Parser::formula() {
    Grid lines = TRY(grid());
    if (!peek().empty()) return syntaxError("Unexpected", peek());
    if (lines.columns > 1) return syntaxError("Unexpected", u"&");
    if (lines.rules != std::vector(lines.rules.size(), RuleStyle::None)) {
        return syntaxError("A rule outside a table");
    }
    if (lines.rows.empty()) return Row{};
    if (lines.rows.size() == 1) return std::move(lines.rows[0][0]);
    return rowOf({toEquationArray(std::move(lines), EquationArray::Layout::Gathered)});
}

Result<Row> Parser::row() {
    Row result;
    while (!atRowEnd()) {
        // All that the row holds so far becomes the numerator and the rest the denominator, so "a
        // \over b \over c" is a over the fraction b over c. Such a chain nests without braces,
        // hence the call through deeper().
        if (const Infix* infix = findByName(kInfixes, peek())) {
            take();
            Row denominator = TRY(deeper([&] { return row(); }));
            return rowOf(infixFraction(*infix, std::move(result), std::move(denominator)));
        }
        result.children.push_back(TRY(scriptedAtom()));
    }
    return result;
}

Result<Row> Parser::group() {
    Row content = TRY(row());
    TRY(expect(u"}"));
    return content;
}

// A script with nothing before it, as in "^2", gets a default Node as its base. limitsOf() must
// see the base before attachTo() takes it by move.
Result<Node> Parser::scriptedAtom() {
    const Utf16View token = peek();
    const bool hasBase = token != u"^" && token != u"_" && token != u"'";
    Node base;
    if (hasBase) base = TRY(atom(false));
    const Limits limits = limitsOf(base);
    return TRY(scripts()).attachTo(std::move(base), limits);
}

// The token must not be empty, as token[0] is read; row(), argument() and function() test for the
// end of the row first.
Result<Node> Parser::atom(bool singleToken) {
    return deeper([&]() -> Result<Node> {
        const Utf16View token = take();
        if (token == u"{") {
            Row content = TRY(group());
            return Node{std::move(content)};
        }
        if (token.size() > 1 && token[0] == u'\\') {
            // Set just before each command, because commands inside its arguments set it again.
            singleToken_ = singleToken;
            return parseCommand(*this, token.substr(1));
        }
        if (isOneOf(token[0], u"\\#$^_")) return syntaxError("Unexpected", token);
        return Node{symbolOfCharacter(token == u"'" ? u"′" : token)};
    });
}

Result<Row> Parser::argument() {
    if (atRowEnd()) return syntaxError("Expected an argument");
    if (isTokenMark(peek()[0])) return syntaxError("Expected a braced argument");
    return rowOf(TRY(atom(true)));
}

Result<Row> Parser::scriptArgument() {
    // The page notation writes scripts as "x^(2)", and nobody means TeX's raised "(" by it.
    if (peek() == u"(") {
        // The peek has left position_ on the "(", and end lies past the ")", so "(n+1)" yields
        // "n+1". Without a closing one, the "(" is left to argument().
        const std::size_t end = argumentEnd(source_, position_);
        if (end > position_) {
            const Utf16View content = slice(source_, position_ + 1, end - 1);
            position_ = end;
            return deeper([&] { return nested(content); });
        }
    }
    return argument();
}

// Cut out raw first, since "]" is no row end and row() would read on past it. No "[" gives an
// empty optional, an unclosed one an error.
Result<std::optional<Row>> Parser::optionalArgument() {
    if (peek() != u"[") return std::nullopt;
    const auto raw = readTexArgument(source_, position_, ArgumentForm::Optional);
    if (!raw) return syntaxError("Expected", u"]");
    position_ = raw->end;
    return TRY(nested(raw->text));
}

Result<Utf16View> Parser::rawArgument() {
    const auto raw = readTexArgument(source_, position_);
    if (!raw) return syntaxError("Expected a braced argument");
    position_ = raw->end;
    return trim(raw->text);
}

// "-3mu" gives -3/18, about -0.167 em. An unknown unit fails in the same way as a missing number.
Result<float> Parser::length() {
    static const Regex pattern(R"(\s*([+-]?(?:\d+\.?\d*|\.\d+))\s*([a-z]{2}))");
    const bool braced = accept(u"{");
    const auto match = pattern.matchAt(source_, position_);
    const LengthUnit* unit = match ? findByName(kLengthUnits, (*match)[2]) : nullptr;
    if (!unit) return syntaxError("Expected a length");
    position_ = match->end();
    if (braced) TRY(expect(u"}"));
    return parse_float(to_utf8((*match)[1])).value_or(0) * unit->em;
}

Result<Utf16> Parser::delimiter() {
    const Utf16View token = take();
    if (token.empty() || isOneOf(token[0], u"{}")) return syntaxError("Expected a delimiter");
    const auto symbol = token[0] == u'\\' ? symbolNamed(token.substr(1)) : symbolOfCharacter(token);
    const auto text = symbol ? asDelimiter(*symbol) : std::nullopt;
    if (!text) return syntaxError("Not a delimiter:", token);
    return *text;
}

Result<Scripts> Parser::scripts() {
    Scripts result;
    for (;;) {
        if (accept(u"\\limits")) {
            result.limits = Limits::Always;
        } else if (accept(u"\\nolimits")) {
            result.limits = Limits::Never;
        } else if (accept(u"_")) {
            if (result.sub) return syntaxError("Double subscript");
            result.sub = TRY(scriptArgument());
        } else if (peek() == u"'" || peek() == u"^") {
            // "f''^2" gives one superscript of two primes and a 2. The superscript exists from the
            // first prime on, so "x^2'" and "f'^2^3" both fail.
            if (result.sup) return syntaxError("Double superscript");
            // Primes and a superscript right after them are one superscript.
            std::vector<Node>& raised = result.sup.emplace().children;
            while (accept(u"'")) {
                raised.push_back({Symbol{u"′"}});
            }
            if (!accept(u"^")) continue;
            Row rest = TRY(scriptArgument());
            std::ranges::move(rest.children, std::back_inserter(raised));
        } else {
            return result;
        }
    }
}

// Scripts right after the name belong to it: "\sin^2 x" has the name sin^2 and the argument x. The
// argument is one atom with its scripts, so "\sin 2x" takes just the 2. In "x^\sin y" the name
// stands alone and y is not touched.
Result<Node> Parser::function(Node name, Limits limits, bool singleToken) {
    if (singleToken) return Node{Function{rowOf(std::move(name))}};
    Function result;
    result.name = rowOf(TRY(scripts()).attachTo(std::move(name), limits));
    if (!atRowEnd() && !findByName(kInfixes, peek())) result.argument = rowOf(TRY(scriptedAtom()));
    return Node{std::move(result)};
}

}  // namespace talvine::prepare::tex
