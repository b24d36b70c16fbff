// Characters, and the spacing between the atoms of a line.

#include <algorithm>
#include <cstdlib>

#include "base/overloaded.hpp"
#include "base/strings.hpp"
#include "desk/studio/typeset/layout.hpp"
#include "desk/studio/typeset/math_alphabets.hpp"

namespace talvine::desk::typeset {
namespace {

using tex::AtomClass;

constexpr double kMu = 1.0 / 18;
/// Of a space or a rule, in em.
constexpr float kLongestSpace = 100;
/// \big is twice this high, and each larger size adds it once more.
constexpr double kEnlargementStep = 0.6;
// The combining solidus, which is struck through what comes before it in a symbol's text.
constexpr char32_t kNegationStroke = 0x338;

/// TeX's space between two atoms in mu, by their classes; negative where scripts go without it.
constexpr int kSpacing[8][8] = {
    {0, 3, -4, -5, 0, 0, 0, -3},      // Ordinary
    {3, 3, 0, -5, 0, 0, 0, -3},       // Operator
    {-4, -4, 0, 0, -4, 0, 0, -4},     // Binary
    {-5, -5, 0, 0, -5, 0, 0, -5},     // Relation
    {0, 0, 0, 0, 0, 0, 0, 0},         // Open
    {0, 3, -4, -5, 0, 0, 0, -3},      // Close
    {-3, -3, 0, -3, -3, -3, -3, -3},  // Punctuation
    {-3, 3, -4, -5, -3, 0, -3, -3},   // Inner
};

// After one of these, or at the start of a line, a binary operator has nothing on its left to work
// on.
constexpr AtomClass kNoLeftOperand[] = {AtomClass::Binary, AtomClass::Operator, AtomClass::Relation,
                                        AtomClass::Open, AtomClass::Punctuation};
// Before one of these, or at the end of a line, a binary operator has nothing on its right.
constexpr AtomClass kNoRightOperand[] = {AtomClass::Relation, AtomClass::Close,
                                         AtomClass::Punctuation};

struct Atom {
    Box box;
    /// None for an explicit space, which its neighbours look past.
    std::optional<AtomClass> kind;
    /// Of its own context, which also holds for the space before it.
    double scale = 1;
};

// Declared ahead because it and classOfBase call each other: a base may itself be a scripted node.
AtomClass classOf(const tex::Node& node);

AtomClass classOfBase(const tex::Row& base) {
    // A lone symbol passes its class on, so a relation with a label over it is still spaced as a
    // relation. An empty base or one of several nodes is ordinary.
    return base.children.size() == 1 ? classOf(base.children.front()) : AtomClass::Ordinary;
}

AtomClass classOf(const tex::Node& node) {
    return std::visit(
        Overloaded{
            [](const tex::Symbol& symbol) { return symbol.atom; },
            [](const tex::Style& style) { return style.atom.value_or(AtomClass::Ordinary); },
            [](const tex::Multiscript& scripted) { return classOfBase(scripted.base); },
            [](const tex::Over& over) { return classOfBase(over.base); },
            [](const tex::Under& under) { return classOfBase(under.base); },
            [](const tex::NaryOperator&) { return AtomClass::Operator; },
            [](const tex::StretchyOperator&) { return AtomClass::Relation; },
            [](const tex::Fraction&) { return AtomClass::Inner; },
            [](const tex::LeftRight&) { return AtomClass::Inner; },
            [](const auto&) { return AtomClass::Ordinary; },
        },
        node.value);
}

/// Styles and functions are no atoms themselves: their content joins the line around them.
void collectAtoms(std::span<const tex::Node> nodes, const Context& context,
                  std::vector<Atom>& atoms) {
    for (const tex::Node& node : nodes) {
        std::visit(Overloaded{
                       [&](const tex::Style& style) {
                           const Context inner = context.styled(style);
                           // Without a class of its own, the style adds its atoms one by one, each
                           // with the inner scale, so they are spaced against their neighbours
                           // outside. With a class, the content is laid out as one closed atom.
                           if (!style.atom)
                               return collectAtoms(style.content.children, inner, atoms);
                           atoms.push_back({layOut(style.content, inner), style.atom, inner.scale});
                       },
                       [&](const tex::Function& function) {
                           // The name counts as an operator and the argument's atoms follow it,
                           // which is what puts 3 mu between "sin" and "x".
                           atoms.push_back({layOut(function.name, context), AtomClass::Operator,
                                            context.scale});
                           collectAtoms(function.argument.children, context, atoms);
                       },
                       [&](const tex::Space& space) {
                           // No class is given, so demoteUnaryOperators and the spacing in
                           // layOutNodes both pass over it.
                           atoms.push_back({layOut(space, context), std::nullopt});
                       },
                       [&](const auto& other) {
                           atoms.push_back({layOut(other, context), classOf(node), context.scale});
                       },
                   },
                   node.value);
    }
}

/// A binary operator that lacks an operand, such as the sign in "-1", is an ordinary atom.
void demoteUnaryOperators(std::vector<Atom>& atoms) {
    // Points into the vector, which must not grow during this pass.
    Atom* last = nullptr;
    const auto demote = [](Atom* atom) {
        if (atom && atom->kind == AtomClass::Binary) atom->kind = AtomClass::Ordinary;
    };
    for (Atom& atom : atoms) {
        if (!atom.kind) continue;
        // The left side is judged by the class that the previous atom has by now. In "--a" the
        // first sign has become ordinary, so the second has a left operand and stays binary; in
        // "a=-b" the sign follows a relation and is demoted.
        if (!last || is_one_of(*last->kind, kNoLeftOperand)) demote(&atom);
        if (is_one_of(*atom.kind, kNoRightOperand)) demote(last);
        last = &atom;
    }
    // Whatever comes last has no right operand.
    demote(last);
}

double spaceBetween(AtomClass left, AtomClass right, const Context& context) {
    // The classes serve as indices, so the enumerators of AtomClass must keep the order of the
    // table's rows. A relation beside an ordinary atom has -5, which gives 5/18 em in text and
    // nothing in scripts.
    const int mu = kSpacing[static_cast<std::size_t>(left)][static_cast<std::size_t>(right)];
    return mu < 0 && context.isScript() ? 0 : std::abs(mu) * kMu * context.em();
}

Box characterBox(char32_t character, const Context& context) {
    const char32_t styled = styledCharacter(character, context.font);
    const Glyph glyph = MathFont::instance().glyph(styled, context.isScript());
    Box box = context.box(glyph);
    // An upright word has no gaps between its letters.
    if (context.font.shape == tex::FontShape::Normal) box.italicCorrection = 0;
    // The width takes in the slant, so that the next atom clears it. withCornerScripts takes it
    // off again for a subscript.
    box.width += box.italicCorrection;
    // A set accentCentre also tells scriptShifts that the base is a single character.
    box.accentCentre = glyph.accentCentre * context.em();
    return box;
}

}  // namespace

Box layOutNodes(std::span<const tex::Node> nodes, const Context& context, bool continued) {
    std::vector<Atom> atoms;
    // The empty atom gives a leading operator its left operand: in "+b" the plus stays binary and
    // gets 4 mu on either side, where it would otherwise be a sign.
    if (continued) atoms.push_back({{}, AtomClass::Ordinary});
    collectAtoms(nodes, context, atoms);
    // A lone atom is handed back as it is, not appended to a line, so that it keeps the
    // accentCentre and italicCorrection that scripts and accents read. No spacing could apply to
    // it.
    if (atoms.size() == 1) return std::move(atoms.front().box);

    // Must come before the loop, which takes its spacing from the final classes.
    demoteUnaryOperators(atoms);
    Box line;
    std::optional<AtomClass> last;
    for (Atom& atom : atoms) {
        if (last && atom.kind) {
            // The space is measured in the em of the line and then brought to the atom's scale: an
            // atom of scale 2 in a line of scale 1 has twice the space before it.
            line.width += spaceBetween(*last, *atom.kind, context) * atom.scale / context.scale;
        }
        // An explicit space leaves `last` alone, so in "a\,=b" the 5 mu between "a" and the
        // relation are added to the space given by hand.
        if (atom.kind) last = atom.kind;
        line.append(std::move(atom.box));
    }
    return line;
}

Box layOut(const tex::Row& row, const Context& context) {
    return layOutNodes(row.children, context);
}

Box layOut(const tex::Symbol& symbol, const Context& context) {
    if (symbol.enlargement > 0) {
        // Level 1 asks for (1 + 1) × 0.6 = 1.2 and level 4 for 3.0, each times the scale.
        return context.delimiter(symbol.text,
                                 (symbol.enlargement + 1) * kEnlargementStep * context.scale);
    }
    // Code points are needed here, as a character outside the basic plane takes two units of a
    // QString.
    const QList<uint> characters = QStringView(symbol.text).toUcs4();
    if (characters.size() == 1) return characterBox(characters.front(), context);

    Box line;
    for (const char32_t character : characters) {
        if (character == kNegationStroke) {
            Box stroke = context.stretched(character, Qt::Horizontal, 0);
            const double left = (line.width - stroke.width) / 2;
            line.place(std::move(stroke), left, 0);
        } else {
            line.append(characterBox(character, context));
        }
    }
    return line;
}

Box layOut(const tex::Space& space, const Context& context) {
    // A width may be negative, to pull the neighbours together, but a height may not. Clamping
    // keeps an extreme formula from giving an enormous box: 250 em becomes 100.
    const double width = std::clamp(space.width, -kLongestSpace, kLongestSpace) * context.em();
    const double height = std::clamp(space.height, 0.0f, kLongestSpace) * context.em();
    // An unfilled space passes on its width alone; the height matters just for a rule.
    return space.filled ? context.rule(width, height) : Box{.width = width};
}

Box layOut(const tex::Phantom& phantom, const Context& context) {
    // The content is laid out in full for its measures, and its drawing is then dropped.
    const Box content = layOut(phantom.content, context);
    return {.width = phantom.keepsWidth ? content.width : 0,
            .ascent = phantom.keepsHeight ? content.ascent : 0,
            .descent = phantom.keepsHeight ? content.descent : 0};
}

}  // namespace talvine::desk::typeset
