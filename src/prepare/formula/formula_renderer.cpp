/*
 * Writes a parsed LaTeX tree as plain text, or rejects it with a reason. renderLatexNode picks the
 * `render` overload for a node's type, and the overloads recurse through rows, usually on a copy
 * made by `child` that is one level deeper, so siblings cannot affect each other. A rejection
 * travels up through TRY and fails the whole formula. Rows adjust their parts for slashes and
 * roots before joining them, because a neighbour can change what a part means.
 */
#include "prepare/formula/formula_renderer.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "prepare/formula/formula_glyphs.hpp"
#include "prepare/formula/grouping.hpp"
#include "prepare/text/name_table.hpp"

namespace talvine::prepare {
namespace {

constexpr int kMaxDepth = 64;
constexpr char16_t kCombiningLowLine = u'\u0332';

/// The delimiters, left then right, that a table marker can draw by itself.
struct TableFence {
    Utf16View name;
    RenderMode mode;
};
// handwrittenSymbol has already turned "∥" into "||", so a pair of them makes the name "||||". The
// single "{" is a brace with nothing on its right.
constexpr TableFence kTableFences[] = {
    {u"()", RenderMode::Parentheses},  {u"[]", RenderMode::Brackets},
    {u"{}", RenderMode::Braces},       {u"||", RenderMode::Bars},
    {u"||||", RenderMode::DoubleBars}, {u"{", RenderMode::Cases},
};

const tex::Node* onlyChild(const tex::Row& row) {
    return row.children.size() == 1 ? &row.children[0] : nullptr;
}

/// Whether the node, written as `text`, is more than the run of characters that a slash binds.
bool isStructuredOperand(const tex::Node* node, Utf16View text) {
    if (!node) return false;
    if (const auto* scripted = node->as<tex::Multiscript>()) {
        // The text of the whole node decides first: "x^(2q)" holds a parenthesised script.
        // Otherwise the base is examined, through rows and styles with a single child.
        return hasScriptGroup(text) || isStructuredOperand(onlyChild(scripted->base), text);
    }
    if (const auto* row = node->as<tex::Row>()) return isStructuredOperand(onlyChild(*row), text);
    if (const auto* style = node->as<tex::Style>()) {
        return isStructuredOperand(onlyChild(style->content), text);
    }
    return node->as<tex::Fraction>() || node->as<tex::Root>();
}

// `children` and `parts` run in parallel. The joined text is complete before any part is changed,
// so the ranges stay valid while parts are replaced.
void groupAroundSlashes(const std::vector<tex::Node>& children, std::vector<Utf16>& parts) {
    Utf16 plain;
    std::vector<TextRange> ranges;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t start = plain.size();
        // An aligner renders as nothing but counts as a space here, so that the text on its two
        // sides does not run together.
        plain += isAligner(children[i]) ? Utf16View(u" ") : parts[i];
        ranges.push_back({start, plain.size()});
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (isStructuredOperand(&children[i], parts[i])) {
            parts[i] = groupDivisionOperand(plain, ranges[i].start, ranges[i].end, parts[i]);
        }
    }
}

/// "x³√(y)" would be drawn as x times a cube root. Roots typed as characters mean just that.
void keepRootsApart(const std::vector<tex::Node>& children, std::vector<Utf16>& parts) {
    Utf16View before;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!children[i].as<tex::Symbol>() && readsAsRootIndex(before, parts[i])) {
            parts[i].insert(0, u" ");
        }
        // Empty parts are passed over, so the last visible one counts. The view is taken after the
        // insertion, which may move the characters.
        if (!parts[i].empty()) before = parts[i];
    }
}

/// Upright letters, such as \mathrm{Re}, are one name.
bool isUprightLabel(const tex::Row& base, Utf16View text) {
    const tex::Node* node = onlyChild(base);
    if (!node) return false;
    if (const auto* row = node->as<tex::Row>()) return isUprightLabel(*row, text);
    const auto* style = node->as<tex::Style>();
    return style && style->font && style->font->family == tex::FontFamily::Main &&
           style->font->shape == tex::FontShape::Normal &&
           std::ranges::all_of(text, is_ascii_letter);
}

bool takesScriptsUngrouped(Utf16View text) {
    static constexpr Utf16View kNames[] = {u"lim", u"max", u"min", u"det", u"sin",
                                           u"cos", u"tan", u"log", u"ln"};
    // The second test accepts a base made of bars, and also an empty one, whose scripts then stand
    // alone.
    return is_one_of(text, kNames) || text.find_first_not_of(u'|') == npos;
}

Result<Utf16> orReject(std::optional<Utf16> text, const char* reason) {
    if (!text) return reject(reason);
    return *std::move(text);
}

}  // namespace

bool isAligner(const tex::Node& node) {
    const auto* space = node.as<tex::Space>();
    return space && space->aligner;
}

FormulaRenderer FormulaRenderer::child(RenderMode mode) const {
    FormulaRenderer deeper = *this;
    ++deeper.depth_;
    deeper.mode_ = mode;
    return deeper;
}

Result<> FormulaRenderer::checkDepth() const {
    // Depth 64 still renders and 65 is refused, which bounds the recursion.
    if (depth_ > kMaxDepth) return reject("Math nesting limit");
    return {};
}

Result<Utf16> FormulaRenderer::renderLatexNode(const tex::Node& node) const {
    TRY(checkDepth());
    return std::visit([this](const auto& kind) { return render(kind); }, node.value);
}

Result<std::vector<Utf16>> FormulaRenderer::rowParts(const tex::Row& row) const {
    std::vector<Utf16> parts;
    parts.reserve(row.children.size());
    for (const tex::Node& node : row.children) {
        parts.push_back(TRY(child().renderLatexNode(node)));
    }
    if (std::ranges::any_of(parts, [](Utf16View part) { return contains(part, u"/"); })) {
        groupAroundSlashes(row.children, parts);
    }
    keepRootsApart(row.children, parts);
    return parts;
}

Result<Utf16> FormulaRenderer::script(const std::optional<tex::Row>& row, Script write) const {
    // A script that is absent writes nothing. One that is present but empty still reaches `write`,
    // which yields "^()" or "_()".
    if (!row) return Utf16();
    return write(TRY(child().render(*row)));
}

Result<Utf16> FormulaRenderer::scripts(const std::optional<tex::Row>& down,
                                       const std::optional<tex::Row>& up) const {
    // The subscript always comes first, so x with i below and 2 above reads "xᵢ²".
    const Utf16 lowered = TRY(script(down, subscript));
    return lowered + TRY(script(up, superscript));
}

Result<Utf16> FormulaRenderer::render(const tex::Row& row) const {
    TRY(checkDepth());
    return join(TRY(rowParts(row)), u"");
}

Result<Utf16> FormulaRenderer::render(const tex::Symbol& symbol) const {
    return Utf16(handwrittenSymbol(symbol.text));
}

Result<Utf16> FormulaRenderer::render(const tex::Space& space) const {
    // Tested before `filled`, so a rule without width is dropped rather than rejected. Any other
    // unfilled width becomes one space, or two in cases.
    if (space.aligner || space.width <= 0) return Utf16();
    if (space.filled) return reject("Rule");
    return Utf16(mode_ == RenderMode::Cases ? u"  " : u" ");
}

// The font is applied to the rendered text, not to the nodes: "R" in the Ams family becomes ℝ,
// while text with anything but capitals is refused. Families not named here leave the text plain.
Result<Utf16> FormulaRenderer::render(const tex::Style& style) const {
    Utf16 text = TRY(render(style.content));
    switch (style.font.value_or(tex::Font{}).family) {
        case tex::FontFamily::Ams:
            return orReject(doubleStruckCapitals(text), "Unsupported blackboard symbol");
        case tex::FontFamily::Caligraphic:
            return orReject(calligraphicCapitals(text), "Unsupported calligraphic symbol");
        case tex::FontFamily::Script:
        case tex::FontFamily::Fraktur: return reject("Unsupported math font");
        default: return text;
    }
}

Result<Utf16> FormulaRenderer::render(const tex::Fraction& fraction) const {
    // A fraction without a bar is a binomial, which is written only between parentheses; the
    // overload for LeftRight handles that case before its fraction would get here.
    if (!fraction.bar) return reject("Unwrapped binomial");
    const Utf16 numerator = TRY(child().render(fraction.numerator));
    const Utf16 denominator = TRY(child().render(fraction.denominator));
    // 1 over 2 gives "½", and x+1 over 2 gives "(x+1)/(2)". Trimming keeps outer spaces from
    // hiding a table entry.
    if (const auto vulgar = vulgarFraction(trim(numerator), trim(denominator))) {
        return Utf16(1, *vulgar);
    }
    return concat(u"(", trim(numerator), u")/(", trim(denominator), u")");
}

Result<Utf16> FormulaRenderer::render(const tex::Root& root) const {
    const Utf16 index = TRY(script(root.index, superscript));
    // superscript falls back to "^(" when a character has no raised form, and such an index is
    // refused. An index of 3 gives "³√(x)".
    if (index.starts_with(u'^')) return reject("Unsupported root index");
    return concat(index, u"√(", TRY(child().render(root.radicand)), u")");
}

Result<Utf16> FormulaRenderer::render(const tex::Multiscript& multiscript) const {
    Utf16 base = TRY(child().render(multiscript.base));
    if (!isUprightLabel(multiscript.base, base) && !takesScriptsUngrouped(base)) {
        base = groupOperand(base);
    }
    return base + TRY(scripts(multiscript.sub, multiscript.sup));
}

Result<Utf16> FormulaRenderer::render(const tex::Over& over) const {
    const Utf16 base = groupOperand(TRY(child().render(over.base)));
    return base + superscript(TRY(child().render(over.above)));
}

Result<Utf16> FormulaRenderer::render(const tex::Under& under) const {
    Utf16 base = TRY(child().render(under.base));
    // A "lim" over "x→0" stays bare and gives "lim_(x→0)", since the arrow has no lowered form.
    if (base != u"lim") base = groupOperand(base);
    return base + subscript(TRY(child().render(under.below)));
}

Result<Utf16> FormulaRenderer::render(const tex::NaryOperator& nary) const {
    return concat(handwrittenSymbol(nary.symbol), TRY(scripts(nary.lower, nary.upper)));
}

Result<Utf16> FormulaRenderer::render(const tex::StretchyOperator& arrow) const {
    return concat(handwrittenSymbol(arrow.symbol), TRY(scripts(arrow.below, arrow.above)));
}

Result<Utf16> FormulaRenderer::render(const tex::Function& function) const {
    Utf16 name = TRY(child().render(function.name));
    const Utf16 argument = TRY(child().render(function.argument));
    // Past this point the argument has a first child, because an empty row renders as empty text.
    if (argument.empty()) return name;
    // The parentheses of a fraction are notation, not the function's own.
    const bool setOff = !function.argument.children[0].as<tex::Fraction>() &&
                        (isSpace(argument[0]) || isOneOf(argument[0], u"([{"));
    return concat(name, setOff ? u"" : u" ", argument);
}

Result<Utf16> FormulaRenderer::render(const tex::LeftRight& fenced) const {
    const Utf16View left = handwrittenSymbol(fenced.left);
    const Utf16View right = handwrittenSymbol(fenced.right);
    const Utf16 fence = concat(left, right);

    if (const tex::Node* single = fenced.body.size() == 1 ? onlyChild(fenced.body[0]) : nullptr) {
        const auto* fraction = single->as<tex::Fraction>();
        // n over k without a bar becomes "C(n, k)", which absorbs the parentheses.
        if (fraction && !fraction->bar && fence == u"()") {
            const Utf16 total = TRY(child().render(fraction->numerator));
            return concat(u"C(", total, u", ", TRY(child().render(fraction->denominator)), u")");
        }
        const TableFence* table = findByName(kTableFences, fence);
        if (table && (single->as<tex::Matrix>() || single->as<tex::EquationArray>())) {
            // The delimiters are not written here: the mode passes them on to the table.
            return child(table->mode).renderLatexNode(*single);
        }
    }

    const bool casesLike = left == u"{" && right.empty();
    const FormulaRenderer inside = child(casesLike ? RenderMode::Cases : RenderMode::Matrix);
    Utf16 text(left);
    for (std::size_t i = 0; i < fenced.body.size(); ++i) {
        // `middle` holds the delimiters between the rows of `body`, so it needs one entry fewer.
        if (i > 0) text += handwrittenSymbol(fenced.middle[i - 1]);
        text += TRY(inside.render(fenced.body[i]));
    }
    // A left brace without a partner is closed with " }" all the same.
    return concat(text, casesLike ? u" }" : right);
}

Result<Utf16> FormulaRenderer::render(const tex::FramedGroup& framed) const {
    if (!framed.strikes.empty()) return reject("Mathematical strike enclosure");
    const Utf16 base = TRY(child().render(framed.base));
    // Else only a package's drawing gets its frame.
    if (!framed.drawn) return base;
    if (isAllSpace(base) || hasControlCharacter(base) || base.size() > kMaxMarkerLength) {
        return reject("Unsupported framed text");
    }
    return concat(u"⟦ box: ", markerField(base), u" ⟧");
}

Result<Utf16> FormulaRenderer::render(const tex::Accent& accent) const {
    const auto mark = accentMark(accent.label);
    if (!mark) return reject("Unsupported accent " + to_utf8(accent.label));
    const Utf16 base = TRY(child().render(accent.base));
    // A combining mark attaches to the character before it, so it follows the base. Braces have an
    // empty mark and leave the base alone.
    return mark->empty() ? base : concat(groupOperand(base), *mark);
}

Result<Utf16> FormulaRenderer::render(const tex::UnderAccent& accent) const {
    // The brace below is dropped and its content kept, as for the brace above.
    if (accent.label == u"⏟") return child().render(accent.base);
    if (accent.label != u"¯") return reject("Unsupported under accent");
    return groupOperand(TRY(child().render(accent.base))) + kCombiningLowLine;
}

Result<Utf16> FormulaRenderer::render(const tex::Phantom&) const {
    return reject("Unsupported phantom");
}

}  // namespace talvine::prepare
