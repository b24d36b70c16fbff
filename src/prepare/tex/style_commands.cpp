// The commands that change how their argument looks: fonts, sizes, colours, accents and spacing.

#include "prepare/tex/command_table.hpp"

namespace talvine::prepare::tex {
namespace {

constexpr Font kItalic{FontFamily::Main, FontShape::Italic};
constexpr Font kBold{FontFamily::Main, FontShape::Normal, true};
constexpr Font kMathItalic{FontFamily::Math, FontShape::Italic};
constexpr Font kBoldMathItalic{FontFamily::Math, FontShape::Italic, true};
// Widths are in em, 18 mu to one, so the 3 * kMu of "\," is a sixth of an em.
constexpr float kMu = 1.0f / 18;

Command styled(Style style) {
    return filling(std::move(style), &Style::content);
}

// Names textArgument as the reader, so the braces hold text and not math.
Command text(Font font) {
    return filling(Style{.font = font}, &Style::content, &Parser::textArgument);
}

// The stretchy flag is all that separates pairs such as \hat and \widehat, which share a label.
Command accent(Utf16View label, bool stretchy = false) {
    return filling(Accent{.label = Utf16(label), .stretchy = stretchy}, &Accent::base);
}

Command underAccent(Utf16View label) {
    return filling(UnderAccent{.label = Utf16(label)}, &UnderAccent::base);
}

/// A switch such as \bf holds to the end of its group.
Result<Node> applyToRest(Parser& parser, Style style) {
    // The rest of the row would run past a one-token argument: in "x^\bf y" the y would end up in
    // the script. This is asked before row(), since commands read there overwrite the answer.
    if (parser.readsSingleToken()) return syntaxError("A switch is no argument");
    // Stops before "}", "&" or a line break without taking it, so in "{a \bf b} c" just b becomes
    // the content and the group closes as usual.
    style.content = TRY(parser.row());
    return Node{std::move(style)};
}

// The style is copied into the command and again for each call, so content filled in by one use
// does not reach the next.
Command switched(Style style) {
    return [=](Parser& parser) { return applyToRest(parser, style); };
}

// A negative width pulls back what follows, as "\!" does with -3/18 em.
Command space(float width) {
    return [=](Parser&) { return Node{Space{.width = width}}; };
}

// The star of "\hspace*" is accepted and dropped, so both forms give the same node.
Result<Node> readSpace(Parser& parser) {
    parser.accept(u"*");
    const float width = TRY(parser.length());
    return Node{Space{.width = width}};
}

// rawArgument() runs no commands, so readsSingleToken() still answers for \color itself when
// applyToRest() asks.
Result<Node> readColorSwitch(Parser& parser) {
    const Utf16View color = TRY(parser.rawArgument());
    return applyToRest(parser, {.color = Utf16(color)});
}

// The reader is a parameter because \textcolor exists twice, with math and with text as its second
// argument. The colour is known only during the call, so the filling command is built and run
// right there. The colour is kept as raw text and not checked here.
Command colored(Result<Row> (Parser::*read)()) {
    return [=](Parser& parser) -> Result<Node> {
        const Utf16View color = TRY(parser.rawArgument());
        return filling(Style{.color = Utf16(color)}, &Style::content, read)(parser);
    };
}

Result<Node> readTextBox(Parser& parser) {
    Node content = TRY(text(kUpright)(parser));
    return Node{FramedGroup{.base = rowOf(std::move(content)), .drawn = true}};
}

}  // namespace

// A key lists the names that share an entry, separated by blanks: "\," and "\thinspace" are one
// command. The table is built on the first call, and the reference stays valid until the program
// ends.
const CommandTable& textCommands() {
    static const CommandTable table{
        {u"text textrm textnormal textup mbox hbox", text(kUpright)},
        {u"textbf", text(kBold)},
        {u"textit emph", text(kItalic)},
        {u"textsf", text({FontFamily::SansSerif})},
        {u"texttt", text({FontFamily::Typewriter})},
        {u"fbox", readTextBox},
        {u", thinspace", space(3 * kMu)},
        {u": > medspace", space(4 * kMu)},
        {u"; thickspace", space(5 * kMu)},
        {u"! negthinspace", space(-3 * kMu)},
        {u"negmedspace", space(-4 * kMu)},
        {u"negthickspace", space(-5 * kMu)},
        {u"enspace enskip", space(0.5f)},
        {u"quad", space(1)},
        {u"qquad", space(2)},
        {u"hspace mspace kern mkern hskip mskip", readSpace},
        {u"space nobreakspace", abbreviation(u"~")},
    };
    return table;
}

const CommandTable& textOnlyCommands() {
    static const CommandTable table{
        {u"textcolor", colored(&Parser::textArgument)},
        {u"underline",
         filling(UnderAccent{.label = u"¯"}, &UnderAccent::base, &Parser::textArgument)},
    };
    return table;
}

// limitsOf() in the parser knows the braces by label alone, so another accent given "⏞" here would
// also get its scripts set above it.
const CommandTable& accentCommands() {
    static const CommandTable table{
        {u"bar", accent(u"¯")},
        {u"overline", accent(u"¯", true)},
        {u"hat", accent(u"^")},
        {u"widehat", accent(u"^", true)},
        {u"vec", accent(u"→")},
        {u"overrightarrow", accent(u"→", true)},
        {u"overleftarrow", accent(u"←", true)},
        {u"overleftrightarrow", accent(u"↔", true)},
        {u"dot", accent(u"˙")},
        {u"ddot", accent(u"¨")},
        {u"dddot", accent(u"…")},
        {u"tilde", accent(u"~")},
        {u"widetilde", accent(u"~", true)},
        {u"breve", accent(u"˘")},
        {u"acute", accent(u"´")},
        {u"grave", accent(u"`")},
        {u"check", accent(u"ˇ")},
        {u"widecheck", accent(u"ˇ", true)},
        {u"mathring", accent(u"˚")},
        {u"overparen overarc wideparen", accent(u"⏜", true)},
        {u"overbrace", accent(u"⏞", true)},
        {u"underline", underAccent(u"¯")},
        {u"underbrace", underAccent(u"⏟")},
        {u"underrightarrow", underAccent(u"→")},
        {u"underleftarrow", underAccent(u"←")},
    };
    return table;
}

const CommandTable& styleCommands() {
    static const CommandTable table{
        {u"mathrm", styled({.font = kUpright})},
        {u"mathbf bold", styled({.font = kBold})},
        {u"mathit", styled({.font = kItalic})},
        {u"mathnormal", styled({.font = kMathItalic})},
        {u"boldsymbol bm pmb", styled({.font = kBoldMathItalic})},
        {u"mathsf", styled({.font = Font{FontFamily::SansSerif}})},
        {u"mathtt", styled({.font = Font{FontFamily::Typewriter}})},
        {u"mathbb Bbb", styled({.font = Font{FontFamily::Ams}})},
        {u"mathcal", styled({.font = Font{FontFamily::Caligraphic}})},
        {u"mathscr", styled({.font = Font{FontFamily::Script}})},
        {u"mathfrak", styled({.font = Font{FontFamily::Fraktur}})},
        {u"mathord smash mathclap", styled({.atom = AtomClass::Ordinary})},
        {u"mathbin", styled({.atom = AtomClass::Binary})},
        {u"mathrel", styled({.atom = AtomClass::Relation})},
        {u"mathopen", styled({.atom = AtomClass::Open})},
        {u"mathclose", styled({.atom = AtomClass::Close})},
        {u"mathpunct", styled({.atom = AtomClass::Punctuation})},
        {u"mathinner", styled({.atom = AtomClass::Inner})},
        {u"rm", switched({.font = kUpright})},
        {u"bf", switched({.font = kBold})},
        {u"it", switched({.font = kItalic})},
        {u"sf", switched({.font = Font{FontFamily::SansSerif}})},
        {u"tt", switched({.font = Font{FontFamily::Typewriter}})},
        {u"cal", switched({.font = Font{FontFamily::Caligraphic}})},
        {u"displaystyle", switched({.size = MathSize::Display})},
        {u"textstyle", switched({.size = MathSize::Text})},
        {u"scriptstyle", switched({.size = MathSize::Script})},
        {u"scriptscriptstyle", switched({.size = MathSize::ScriptScript})},
        {u"tiny", switched({.scale = 0.5f})},
        {u"scriptsize", switched({.scale = 0.7f})},
        {u"footnotesize", switched({.scale = 0.8f})},
        {u"small", switched({.scale = 0.9f})},
        {u"normalsize", switched({.scale = 1.0f})},
        {u"large", switched({.scale = 1.2f})},
        {u"Large", switched({.scale = 1.44f})},
        {u"LARGE", switched({.scale = 1.728f})},
        {u"huge", switched({.scale = 2.074f})},
        {u"Huge", switched({.scale = 2.488f})},
        {u"color", readColorSwitch},
        {u"textcolor", colored(&Parser::argument)},
    };
    return table;
}

}  // namespace talvine::prepare::tex
