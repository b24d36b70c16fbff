// The commands that build structure, and the look-up of all commands.

#include "prepare/tex/command_table.hpp"
#include "prepare/tex/symbols.hpp"

namespace talvine::prepare::tex {
namespace {

// The strikes are fixed when the table is built; each use copies that shape and fills in its base.
Command framed(std::vector<Strike> strikes) {
    return filling(FramedGroup{.strikes = std::move(strikes)}, &FramedGroup::base);
}

// The empty content is a slot that `filling` sets from the argument. The flags keep the two
// dimensions independently, so \hphantom passes true and false.
Command phantom(bool keepsWidth, bool keepsHeight) {
    return filling(Phantom{{}, keepsWidth, keepsHeight}, &Phantom::content);
}

/// One argument between two abbreviated pieces.
Command surrounded(Utf16View before, Utf16View after,
                   Result<Row> (Parser::*read)() = &Parser::argument) {
    // The lambda keeps views of `before` and `after`, so their text must live as long as the
    // command; the tables pass literals. For \pmod{n} the opening piece becomes the outer row, and
    // the argument and the closing ")" are appended to it as one child each.
    return [=](Parser& parser) -> Result<Node> {
        Row opening = TRY(parser.nested(before));
        Row argument = TRY((parser.*read)());
        Row closing = TRY(parser.nested(after));
        opening.children.push_back({std::move(argument)});
        opening.children.push_back({std::move(closing)});
        return Node{std::move(opening)};
    };
}

/// With `pairs`, a second group may follow, as in \braket{a}{b}.
Command fenced(Utf16View left, Utf16View right, bool pairs = false) {
    return [=](Parser& parser) -> Result<Node> {
        LeftRight node{Utf16(left), Utf16(right)};
        node.body.push_back(TRY(parser.argument()));
        // The second group is optional: \braket{a} has one body and no middle, \braket{a}{b} has
        // two bodies with a bar between. There is always one more body than there are middles.
        if (pairs && parser.peek() == u"{") {
            node.middle.push_back(u"∣");
            node.body.push_back(TRY(parser.argument()));
        }
        return Node{std::move(node)};
    };
}

// The arguments are read in source order, numerator first. A failure in either one is returned at
// once by `TRY`.
Result<Node> readFraction(Parser& parser, bool bar, std::optional<MathSize> size) {
    Fraction node{.bar = bar, .size = size};
    node.numerator = TRY(parser.argument());
    node.denominator = TRY(parser.argument());
    return Node{std::move(node)};
}

Command fraction(std::optional<MathSize> size) {
    return [=](Parser& parser) { return readFraction(parser, true, size); };
}

Command binomial(std::optional<MathSize> size) {
    return [=](Parser& parser) -> Result<Node> {
        // A binomial is a fraction without its bar, wrapped in parentheses, so it shares
        // `readFraction` with \frac.
        LeftRight node{u"(", u")"};
        node.body.push_back(rowOf(TRY(readFraction(parser, false, size))));
        return Node{std::move(node)};
    };
}

Command extensibleArrow(Utf16View symbol) {
    return [=](Parser& parser) -> Result<Node> {
        StretchyOperator node{Utf16(symbol)};
        // The optional label comes first in the source, as in \xrightarrow[below]{above}, so it
        // has to be read first.
        node.below = TRY(parser.optionalArgument());
        node.above = TRY(parser.argument());
        // An empty label would be written as an empty script.
        for (std::optional<Row>* label : {&node.below, &node.above}) {
            if (*label && (*label)->children.empty()) label->reset();
        }
        return Node{std::move(node)};
    };
}

Command enlarged(int enlargement, AtomClass atom) {
    // The delimiter is read when the command runs, while size and atom class are fixed by the
    // table row. \bigl( thus becomes an opening symbol with enlargement 1.
    return [=](Parser& parser) -> Result<Node> {
        Utf16 delimiter = TRY(parser.delimiter());
        return Node{Symbol{std::move(delimiter), atom, enlargement}};
    };
}

/// \overset and \underset: the label comes first.
template <typename Kind>
Result<Node> readStacked(Parser& parser) {
    Row label = TRY(parser.argument());
    Row base = TRY(parser.argument());
    // The node takes the base first, so the two rows change places here.
    return Node{Kind{std::move(base), std::move(label)}};
}

Result<Node> readRoot(Parser& parser) {
    Root node;
    // In \sqrt[3]{x} the index is 3 and the radicand x; the brackets must be tried before the
    // argument.
    node.index = TRY(parser.optionalArgument());
    node.radicand = TRY(parser.argument());
    return Node{std::move(node)};
}

/// Braces around a whole segment mean nothing, and would hide a matrix from its delimiters.
Result<Row> readSegment(Parser& parser) {
    Row segment = TRY(parser.row());
    // Only a segment with exactly one child is rebuilt through `rowOf`; an empty one has no child
    // to take.
    if (segment.children.size() != 1) return segment;
    return rowOf(std::move(segment.children[0]));
}

Result<Node> readLeftRight(Parser& parser) {
    LeftRight node;
    node.left = TRY(parser.delimiter());
    node.body.push_back(TRY(readSegment(parser)));
    // Each \middle adds one delimiter and one segment, so "\left( a \middle| b \right)" gives one
    // middle and two bodies. A missing \right fails at the `expect` below.
    while (parser.accept(u"\\middle")) {
        node.middle.push_back(TRY(parser.delimiter()));
        node.body.push_back(TRY(readSegment(parser)));
    }
    TRY(parser.expect(u"\\right"));
    node.right = TRY(parser.delimiter());
    return Node{std::move(node)};
}

Result<Node> readOperator(Parser& parser, std::optional<Font> font, Limits limits) {
    // Asked before the argument is read, while the parser still stands at the command.
    const bool singleToken = parser.readsSingleToken();
    Row name = TRY(parser.argument());
    return parser.function({Style{std::move(name), font}}, limits, singleToken);
}

Result<Node> readOperatorName(Parser& parser) {
    // The star is consumed while the arguments of this call are evaluated, so before
    // `readOperator` reads the name. With a star the limits are `InDisplay`, without one `Never`.
    return readOperator(parser, kUpright, parser.accept(u"*") ? Limits::InDisplay : Limits::Never);
}

Result<Node> readMathOperator(Parser& parser) {
    // No font is given, so unlike \operatorname this does not make its argument upright.
    return readOperator(parser, std::nullopt, Limits::InDisplay);
}

Result<Node> readNegation(Parser& parser) {
    const Row operand = TRY(parser.argument());
    // The operand must be one symbol: \not= works, while \not{ab} has two children and is an
    // error. The pointer refers into `operand`, which lives until the function returns.
    const Symbol* symbol =
        operand.children.size() == 1 ? operand.children[0].as<Symbol>() : nullptr;
    if (!symbol) return syntaxError("Expected a symbol after", u"\\not");
    return Node{negated(*symbol)};
}

Result<Node> readSubstack(Parser& parser) {
    // The braces are matched by hand because a grid, not an ordinary argument, stands between
    // them.
    TRY(parser.expect(u"{"));
    Grid lines = TRY(parser.grid());
    TRY(parser.expect(u"}"));
    return Node{toMatrix(std::move(lines), MathSize::Script)};
}

Result<Node> readRule(Parser& parser) {
    // The optional argument is read and dropped, so that the parser reaches the width. Width comes
    // before height.
    TRY(parser.optionalArgument());
    const float width = TRY(parser.length());
    const float height = TRY(parser.length());
    return Node{Space{.width = width, .height = height, .filled = true}};
}

Result<Node> skipArgument(Parser& parser) {
    // The argument has to be consumed, or the text of a \label would be parsed as math. An empty
    // node takes its place.
    TRY(parser.rawArgument());
    return Node{};
}

const CommandTable& structureCommands() {
    // Built on the first call and shared afterwards. The table stores names as views, which is
    // sound for literals, and the first row with a given name wins, because `emplace` doesn't
    // overwrite. A new structural command needs only a row here, provided that `symbolNamed`
    // doesn't know its name.
    static const CommandTable table{
        {u"frac", fraction(std::nullopt)},
        {u"dfrac cfrac", fraction(MathSize::Display)},
        {u"tfrac", fraction(MathSize::Text)},
        {u"binom", binomial(std::nullopt)},
        {u"dbinom", binomial(MathSize::Display)},
        {u"tbinom", binomial(MathSize::Text)},
        {u"sqrt", readRoot},
        {u"overset stackrel", readStacked<Over>},
        {u"underset", readStacked<Under>},
        {u"substack", readSubstack},
        {u"begin", &Parser::environment},
        {u"operatorname", readOperatorName},
        {u"mathop", readMathOperator},
        {u"not", readNegation},
        {u"rule", readRule},
        {u"boxed", framed({})},
        {u"cancel", framed({Strike::Rising})},
        {u"bcancel", framed({Strike::Falling})},
        {u"xcancel", framed({Strike::Rising, Strike::Falling})},
        {u"sout", framed({Strike::Horizontal})},
        {u"phantom", phantom(true, true)},
        {u"hphantom", phantom(true, false)},
        {u"vphantom", phantom(false, true)},
        {u"xrightarrow", extensibleArrow(u"→")},
        {u"xleftarrow", extensibleArrow(u"←")},
        {u"xleftrightarrow", extensibleArrow(u"↔")},
        {u"xRightarrow", extensibleArrow(u"⇒")},
        {u"xLeftarrow", extensibleArrow(u"⇐")},
        {u"xLeftrightarrow", extensibleArrow(u"⇔")},
        {u"xrightleftharpoons", extensibleArrow(u"⇌")},
        {u"xmapsto", extensibleArrow(u"↦")},
        {u"xlongequal", extensibleArrow(u"=")},
        {u"iff", abbreviation(u"\\;\\Longleftrightarrow\\;")},
        {u"implies", abbreviation(u"\\;\\Longrightarrow\\;")},
        {u"impliedby", abbreviation(u"\\;\\Longleftarrow\\;")},
        {u"coloneqq", abbreviation(u"\\mathrel{:=}")},
        {u"eqqcolon", abbreviation(u"\\mathrel{=:}")},
        {u"bmod", abbreviation(u"\\;\\mathrm{mod}\\;")},
        {u"mod", surrounded(u"\\quad\\mathrm{mod}\\;", u"")},
        {u"pmod", surrounded(u"\\quad(\\mathrm{mod}\\;", u")")},
        {u"pod", surrounded(u"\\quad(", u")")},
        {u"tag", surrounded(u"\\qquad(", u")", &Parser::textArgument)},
        {u"label", skipArgument},
        {u"nonumber notag allowbreak nobreak relax mathstrut", abbreviation(u"")},
    };
    return table;
}

const CommandTable& delimiterCommands() {
    // The number in each enlarged row rises from 1 for \big to 4 for \Bigg, and the l, m and r
    // endings select the open, relation and close classes. Only the \braket row accepts a second
    // group.
    static const CommandTable table{
        {u"left", readLeftRight},
        {u"ket Ket", fenced(u"∣", u"⟩")},
        {u"bra Bra", fenced(u"⟨", u"∣")},
        {u"braket Braket", fenced(u"⟨", u"⟩", true)},
        {u"big", enlarged(1, AtomClass::Ordinary)},
        {u"bigl", enlarged(1, AtomClass::Open)},
        {u"bigm", enlarged(1, AtomClass::Relation)},
        {u"bigr", enlarged(1, AtomClass::Close)},
        {u"Big", enlarged(2, AtomClass::Ordinary)},
        {u"Bigl", enlarged(2, AtomClass::Open)},
        {u"Bigm", enlarged(2, AtomClass::Relation)},
        {u"Bigr", enlarged(2, AtomClass::Close)},
        {u"bigg", enlarged(3, AtomClass::Ordinary)},
        {u"biggl", enlarged(3, AtomClass::Open)},
        {u"biggm", enlarged(3, AtomClass::Relation)},
        {u"biggr", enlarged(3, AtomClass::Close)},
        {u"Bigg", enlarged(4, AtomClass::Ordinary)},
        {u"Biggl", enlarged(4, AtomClass::Open)},
        {u"Biggm", enlarged(4, AtomClass::Relation)},
        {u"Biggr", enlarged(4, AtomClass::Close)},
    };
    return table;
}

Node uprightWord(Utf16View word) {
    Style style{.font = kUpright};
    // Each letter becomes a symbol of its own under one shared style, so "sin" yields three
    // children.
    for (const char16_t letter : word) {
        style.content.children.push_back({Symbol{Utf16(1, letter)}});
    }
    return {std::move(style)};
}

Result<Node> readLimits(Parser& parser, NaryOperator node) {
    // When a single token is wanted, the operator is returned without looking for scripts, which
    // are left unread for whoever asked for the token.
    if (parser.readsSingleToken()) return Node{std::move(node)};
    Scripts scripts = TRY(parser.scripts());
    node.lower = std::move(scripts.sub);
    node.upper = std::move(scripts.sup);
    // Limits given in the source override the operator's own; without them its default stays.
    node.limits = scripts.limits.value_or(node.limits);
    return Node{std::move(node)};
}

const Command* findMathCommand(Utf16View name) {
    // The first table that has the name wins, so the order matters for a name in two of them. The
    // pointer refers into a static table and stays valid.
    for (const CommandTable* table : {&structureCommands(), &textCommands(), &delimiterCommands(),
                                      &accentCommands(), &styleCommands()}) {
        if (const Command* command = table->find(name)) return command;
    }
    return nullptr;
}

}  // namespace

bool isStandardCommand(Utf16View name) {
    // Asks the same four sources as `parseCommand` without running a command. A new source has to
    // be added in both places, or the two will disagree on which names exist.
    return symbolNamed(name) || findMathCommand(name) || naryOperatorNamed(name) ||
           functionLimits(name);
}

Result<Node> parseCommand(Parser& parser, Utf16View name) {
    // Symbols are tried first, so a name that is also in a command table is read as the symbol.
    // Then come commands, large operators and named functions; a name found in none of them is an
    // error.
    if (auto symbol = symbolNamed(name)) return Node{*std::move(symbol)};
    if (const Command* command = findMathCommand(name)) return (*command)(parser);
    if (auto nary = naryOperatorNamed(name)) return readLimits(parser, *std::move(nary));
    if (const auto limits = functionLimits(name)) {
        // The function's name is the command name itself, so no argument is read, unlike with
        // \operatorname.
        return parser.function(uprightWord(name), *limits, parser.readsSingleToken());
    }
    return syntaxError("Unknown command", concat(u"\\", name));
}

Result<Node> parseTextCommand(Parser& parser, Utf16View name) {
    if (auto symbol = symbolNamed(name)) return Node{*std::move(symbol)};
    // Only these two tables are searched after the symbols. A name found just in the structure or
    // delimiter table is therefore an error within text.
    for (const CommandTable* table : {&textCommands(), &textOnlyCommands()}) {
        if (const Command* command = table->find(name)) return (*command)(parser);
    }
    return syntaxError("Unknown command in text", concat(u"\\", name));
}

}  // namespace talvine::prepare::tex
