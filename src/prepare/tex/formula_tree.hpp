#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "prepare/text/text.hpp"

// The tree that the TeX math parser yields. Handwriting renders it as text; the preview typesets
// it, which is why it also keeps atom classes, limits, column alignment and sizes.
namespace talvine::prepare::tex {

struct Node;

/// TeX's classes of atoms, which decide the spacing between neighbours.
enum class AtomClass { Ordinary, Operator, Binary, Relation, Open, Close, Punctuation, Inner };

enum class MathSize { Display, Text, Script, ScriptScript };

/// Whether an operator's scripts stand over and under it instead of beside it.
enum class Limits { Never, InDisplay, Always };

/// `Main` is upright text, `Math` the italic of variables and `Ams` the double-struck face.
enum class FontFamily { Main, Math, SansSerif, Typewriter, Ams, Caligraphic, Script, Fraktur };
enum class FontShape { Normal, Italic };

struct Font {
    FontFamily family = FontFamily::Main;
    FontShape shape = FontShape::Normal;
    bool bold = false;
};

// Members that hold rows have no `{}`: Clang would instantiate it while `Node` is incomplete.
struct Row {
    std::vector<Node> children;
};

/// One character.
struct Symbol {
    Utf16 text{};
    AtomClass atom = AtomClass::Ordinary;
    /// 1 to 4 for a delimiter enlarged by \big to \Bigg.
    int enlargement = 0;
};

/// Lengths are in em.
struct Space {
    float width = 0;
    float height = 0;
    /// A \rule.
    bool filled = false;
    /// Stands for a cell boundary in an equation array.
    bool aligner = false;
};

/// Changes what it names for its content and leaves the rest as inherited.
struct Style {
    Row content;
    std::optional<Font> font{};
    std::optional<MathSize> size{};
    /// As written: a name or "#rrggbb".
    std::optional<Utf16> color{};
    std::optional<AtomClass> atom{};
    /// From \large and the like: a multiple of the normal size, not of the inherited one.
    std::optional<float> scale{};
};

struct Fraction {
    Row numerator;
    Row denominator;
    /// False inside a binomial.
    bool bar = true;
    std::optional<MathSize> size{};
};

struct Root {
    std::optional<Row> index;
    Row radicand;
};

struct Multiscript {
    Row base;
    std::optional<Row> sub;
    std::optional<Row> sup;
    Limits limits = Limits::Never;
};

struct Over {
    Row base;
    Row above;
};

struct Under {
    Row base;
    Row below;
};

/// A sum, an integral or the like. What it applies to follows it in the row.
struct NaryOperator {
    Utf16 symbol{};
    std::optional<Row> lower;
    std::optional<Row> upper;
    Limits limits = Limits::InDisplay;
};

/// An arrow as long as its labels.
struct StretchyOperator {
    Utf16 symbol{};
    std::optional<Row> above;
    std::optional<Row> below;
};

/// The name holds the function's scripts; the argument is the one atom that follows, if any.
struct Function {
    Row name;
    Row argument;
};

/// An absent delimiter is the empty text.
struct LeftRight {
    Utf16 left{};
    Utf16 right{};
    /// At least one segment; `middle[i]` stands between segments i and i + 1.
    std::vector<Row> body;
    std::vector<Utf16> middle{};
};

enum class RuleStyle { None, Solid, Dashed, Doubled };
enum class ColumnAlignment { Left, Center, Right };

struct Matrix {
    /// Every row has one cell for each column.
    std::vector<std::vector<Row>> rows;
    std::vector<ColumnAlignment> alignments{};
    /// One for each boundary, the outer ones included.
    std::vector<RuleStyle> verticalRules{};
    std::vector<RuleStyle> horizontalRules{};
    MathSize cellSize = MathSize::Text;
};

struct EquationArray {
    enum class Layout {
        /// Each cell is followed by an aligner; columns are set right and left in turn.
        Aligned,
        /// Each row is centred.
        Gathered,
        /// Each cell stands between two aligners, with 1 em before the second.
        Cases,
    };

    Layout layout = Layout::Aligned;
    std::vector<Row> rows;
    std::vector<RuleStyle> horizontalRules{};
};

enum class Strike { Rising, Falling, Horizontal };

/// A box around its base or, when there are strikes, a cancellation through it.
struct FramedGroup {
    Row base;
    std::vector<Strike> strikes{};
    /// Written with its frame, as `\fbox` is; `\boxed` gets one only from a package's drawing.
    bool drawn = false;
};

struct Accent {
    Row base;
    /// The spacing form of the accent, such as "^" or "→".
    Utf16 label{};
    bool stretchy = false;
};

struct UnderAccent {
    Row base;
    Utf16 label{};
};

/// Takes the room of its content and shows nothing.
struct Phantom {
    Row content;
    bool keepsWidth = true;
    bool keepsHeight = true;
};

struct Node {
    std::variant<Row, Symbol, Space, Style, Fraction, Root, Multiscript, Over, Under, NaryOperator,
                 StretchyOperator, Function, LeftRight, Matrix, EquationArray, FramedGroup, Accent,
                 UnderAccent, Phantom>
        value;

    /// The node as that kind, or null.
    template <typename Kind>
    const Kind* as() const {
        return std::get_if<Kind>(&value);
    }
};

}  // namespace talvine::prepare::tex
