/*
 * Converts the element tree of an equation into a tree of MathPiece values, then writes that as
 * text within a byte limit. The dispatcher, omml_to_latex, returns the text of leaves, tries the
 * matrix forms, and then looks up a rule by element name. Rules convert their named children
 * through the dispatcher again, so the recursion follows the nesting of the equation. An element
 * without a rule yields the joined results of its children. The limit applies only to the final
 * writing, not while the pieces are built.
 */
#include "core/document/word/equation.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "core/document/word/math_piece.hpp"

// Every rule converts each child at most once: twice would double the time with each level.

namespace talvine::document::word_math {
namespace {

using word_xml::NamespaceKind;
using word_xml::XmlElement;
using Row = std::vector<MathPiece>;
using Rows = std::vector<Row>;

struct MatrixKind {
    std::string_view opener;
    std::string_view closer;
    std::string_view name;
};

// Both delimiters must match a row: "{" with an empty closer is "cases", while "[" with ")"
// matches none and is written as ordinary delimiters. Double bars have three spellings that share
// one name.
constexpr MatrixKind kMatrixKinds[] = {
    {"{", "", "cases"},    {"{", "}", "Bmatrix"}, {"[", "]", "bmatrix"},
    {"(", ")", "pmatrix"}, {"|", "|", "vmatrix"}, {"||", "||", "Vmatrix"},
    {"‖", "‖", "Vmatrix"}, {"∥", "∥", "Vmatrix"}, {"", "", "matrix"},
};

/// A value and its condition.
constexpr std::size_t kCasesColumns = 2;

// Maps spacing characters to the combining marks that can follow a group. A character not listed
// here is used as it stands.
constexpr std::pair<std::string_view, std::string_view> kCombiningForms[] = {
    {"^", "\u0302"}, {"~", "\u0303"}, {"\u02C6", "\u0302"}, {"\u02DC", "\u0303"}, {"→", "\u20D7"}};

/// The accents that are drawn over a whole parenthesised group.
constexpr std::string_view kCombiningAccents[] = {"\u0304", "\u0305", "\u0302", "\u20D7",
                                                  "\u0307", "\u0308", "\u0303", "\u0332",
                                                  "\u0306", "\u0301", "\u0300", "\u030C"};

MathPiece omml_to_latex(const XmlElement& element);

// Properties, which an element such as "rad" keeps in its child "radPr"

const XmlElement* property(const XmlElement& element, std::string_view name) {
    const XmlElement* properties = element.child(element.name + "Pr");
    return properties ? properties->child(name) : nullptr;
}

// The fallback stands in only for a missing property. One that is present without a value gives an
// empty string, so a "begChr" without "val" means no opener, not "(".
std::string_view attribute_val_or(const XmlElement& element, std::string_view name,
                                  std::string_view fallback) {
    const XmlElement* found = property(element, name);
    return found ? found->attribute("val") : fallback;
}

// A property that is present without a value is on, whatever the fallback.
bool flag_or(const XmlElement& element, std::string_view name, bool fallback) {
    const XmlElement* found = property(element, name);
    return found ? found->is_on() : fallback;
}

// Children

bool is_content(const XmlElement& element) {
    // Property elements are told by the ending of their names, such as "fPr" or "radPr", so that
    // their contents never reach the text.
    return !element.is_ignored() && !element.name.ends_with("Pr");
}

bool is_argument(const XmlElement& element) {
    return element.is(NamespaceKind::Math, "e");
}

/// The child that passes `test`, if exactly one does.
const XmlElement* only_child(const XmlElement& parent, bool (*test)(const XmlElement&)) {
    // Counting first also guarantees that the search below finds an element to point to.
    const auto children = parent.effective_children();
    if (std::ranges::count_if(children, test) != 1) return nullptr;
    return &*std::ranges::find_if(children, test);
}

MathPiece child(const XmlElement& element, std::string_view name) {
    const XmlElement* found = element.child(name);
    return found ? omml_to_latex(*found) : MathPiece();
}

MathPiece script_base(const XmlElement& element) {
    MathPiece base = child(element, "e");
    // Parentheses make a script that follows apply to the whole base, not just to its last part.
    if (base.character_class() <= 1) return base;
    return sequence("(", std::move(base), ")");
}

// Bracketed constructs

Row arguments(const XmlElement& element) {
    Row cells;
    for (const XmlElement& cell : element.children) {
        // An empty argument still adds a cell, which keeps the later cells of a matrix row in
        // their columns.
        if (is_argument(cell)) cells.push_back(omml_to_latex(cell));
    }
    return cells;
}

// Cells a, b, c become three rows of one cell each.
Rows one_column(Row cells) {
    Rows rows;
    for (MathPiece& cell : cells)
        rows.emplace_back().push_back(std::move(cell));
    return rows;
}

/// The cells of an element that is written as a matrix; converts nothing for any other.
std::optional<Rows> matrix_rows(const XmlElement& element) {
    // Nothing means "not a matrix" and is returned before any child is converted, so a caller can
    // go on to another rule without converting twice. A matrix without rows gives an empty list
    // instead.
    if (element.kind != NamespaceKind::Math) return std::nullopt;
    if (element.name == "eqArr") return one_column(arguments(element));
    if (element.name == "f" && attribute_val_or(element, "type", "bar") == "noBar") {
        // A fraction without a bar is a stack of two rows, numerator first. Between parentheses,
        // as in a binomial coefficient, it therefore becomes a "pmatrix".
        return one_column(sequence(child(element, "num"), child(element, "den")).items);
    }
    if (element.name != "m") return std::nullopt;
    Rows rows;
    for (const XmlElement& row : element.children) {
        if (row.is(NamespaceKind::Math, "mr")) rows.push_back(arguments(row));
    }
    return rows;
}

// Rows a, b and c, d of kind "pmatrix" give "⟦ pmatrix: a  b ; c  d ⟧", apart from anything that
// in_quotes adds to a cell. Two spaces part the cells, and " ; " parts the rows.
MathPiece matrix(std::string_view kind, Rows rows) {
    MathPiece result = sequence("⟦ ", kind, ": ");
    std::string_view row_gap;
    for (Row& row : rows) {
        // The gap is empty the first time and the separator from then on, so none comes before the
        // first row. Cells do the same below.
        result.add(std::exchange(row_gap, " ; "));
        // A value without a condition gets an empty second cell, so that the row still has both
        // columns.
        if (kind == "cases" && row.size() == 1) row.emplace_back();
        std::string_view cell_gap;
        for (MathPiece& cell : row) {
            result.add(std::exchange(cell_gap, "  "), in_quotes(std::move(cell)));
        }
    }
    result.add(" ⟧");
    return result;
}

MathPiece stack(MathPiece base, std::string_view position, MathPiece script) {
    // With one side blank there is nothing to stack, and the other is returned bare. Otherwise x
    // with y above it gives "⟦ stack: x ; above=y ⟧", before any quoting.
    if (script.is_blank()) return base;
    if (base.is_blank()) return script;
    return sequence("⟦ stack: ", in_quotes(std::move(base)), " ; ", position, "=",
                    in_quotes(std::move(script)), " ⟧");
}

/// A matrix that stands alone between delimiters which name a kind of matrix.
std::optional<MathPiece> delimited_matrix(const XmlElement& element, std::string_view opener,
                                          std::string_view closer) {
    const auto* kind = std::ranges::find_if(kMatrixKinds, [&](const MatrixKind& candidate) {
        return candidate.opener == opener && candidate.closer == closer;
    });
    if (kind == std::end(kMatrixKinds)) return std::nullopt;
    const XmlElement* argument = only_child(element, is_argument);
    // The matrix must be the only content of the only argument. Anything beside it, as in "(A +
    // matrix)", leaves the parentheses to be written as ordinary delimiters.
    const XmlElement* content = argument ? only_child(*argument, is_content) : nullptr;
    auto rows = content ? matrix_rows(*content) : std::nullopt;
    if (!rows) return std::nullopt;

    const auto too_wide = [](const Row& row) { return row.size() > kCasesColumns; };
    // Three columns do not fit "cases", so the brace is written as plain text in front of a
    // "matrix".
    if (kind->name == "cases" && std::ranges::any_of(*rows, too_wide)) {
        return sequence(opener, matrix("matrix", std::move(*rows)), closer);
    }
    return matrix(kind->name, std::move(*rows));
}

// One rule for each element

MathPiece delimiters(const XmlElement& element) {
    const std::string_view opener = attribute_val_or(element, "begChr", "(");
    const std::string_view closer = attribute_val_or(element, "endChr", ")");
    // This comes first because a matrix kind already implies its delimiters, which would otherwise
    // be written twice. When it yields nothing, no argument has been converted yet.
    if (auto construct = delimited_matrix(element, opener, closer)) return std::move(*construct);

    const std::string_view separator = attribute_val_or(element, "sepChr", "|");
    MathPiece result = sequence(opener);
    std::string_view gap;
    for (const XmlElement& item : element.children) {
        // Arguments a and b give "(a|b)" with the default characters.
        if (item.name == "e") result.add(std::exchange(gap, separator), omml_to_latex(item));
    }
    result.add(closer);
    return result;
}

MathPiece fraction(const XmlElement& element) {
    // The parentheses are written even around a single symbol, so that a+1 over b reads
    // "(a+1)/(b)" and keeps its grouping.
    return sequence("(", child(element, "num"), ")/(", child(element, "den"), ")");
}

MathPiece lower_script(const XmlElement& element) {
    return sequence("_{", child(element, "sub"), "}");
}

MathPiece upper_script(const XmlElement& element) {
    return sequence("^{", child(element, "sup"), "}");
}

MathPiece superscript(const XmlElement& element) {
    return sequence(script_base(element), upper_script(element));
}

MathPiece subscript(const XmlElement& element) {
    return sequence(script_base(element), lower_script(element));
}

MathPiece both_scripts(const XmlElement& element) {
    return sequence(script_base(element), lower_script(element), upper_script(element));
}

MathPiece prescripts(const XmlElement& element) {
    // The scripts come before the base, since they stand to its left: "_{a}^{b}X".
    return sequence(lower_script(element), upper_script(element), script_base(element));
}

MathPiece large_operator(const XmlElement& element) {
    const auto limit = [&](std::string_view name, std::string_view hider, std::string_view opener) {
        MathPiece content = child(element, name);
        // An empty or hidden limit is dropped together with its braces. An integral from 0 to 1
        // starts "∫_{0}^{1}", and one without limits is just "∫" and its operand.
        if (content.is_empty() || flag_or(element, hider, false)) return MathPiece();
        return sequence(opener, std::move(content), "}");
    };
    return sequence(attribute_val_or(element, "chr", "∫"), limit("sub", "subHide", "_{"),
                    limit("sup", "supHide", "^{"), script_base(element));
}

MathPiece function(const XmlElement& element) {
    return sequence(child(element, "fName"), "(", child(element, "e"), ")");
}

MathPiece radical(const XmlElement& element) {
    MathPiece degree = child(element, "deg");
    // A square root often carries an empty or hidden degree, and is written "√(x)". A cube root,
    // whose degree is 3, becomes "\sqrt[3]{x}".
    if (degree.is_empty() || flag_or(element, "degHide", false)) {
        return sequence("√(", child(element, "e"), ")");
    }
    return sequence("\\sqrt[", std::move(degree), "]{", child(element, "e"), "}");
}

MathPiece accent(const XmlElement& element) {
    const std::string_view written = attribute_val_or(element, "chr", "\u0302");
    const std::string_view mark = look_up(kCombiningForms, written).value_or(written);
    // A combining mark attaches to what precedes it, so it goes after the closing parenthesis: "→"
    // over AB gives "(AB)" followed by U+20D7. Any other character is stacked above in its written
    // form.
    if (is_one_of(mark, kCombiningAccents)) return sequence("(", child(element, "e"), ")", mark);
    return stack(child(element, "e"), "above", written);
}

MathPiece bar(const XmlElement& element) {
    const bool below = attribute_val_or(element, "pos", "top") == "bot";
    return sequence("(", child(element, "e"), ")", below ? "\u0332" : "\u0305");
}

MathPiece lower_limit(const XmlElement& element) {
    // "lim" with n→∞ beneath it becomes a stack whose script is marked "below".
    return stack(child(element, "e"), "below", child(element, "lim"));
}

MathPiece upper_limit(const XmlElement& element) {
    return stack(child(element, "e"), "above", child(element, "lim"));
}

MathPiece brace(const XmlElement& element) {
    // Without a position the character goes below, and without a character it is "⏟".
    const bool above = attribute_val_or(element, "pos", "bot") == "top";
    return stack(child(element, "e"), above ? "above" : "below",
                 attribute_val_or(element, "chr", "⏟"));
}

MathPiece phantom(const XmlElement& element) {
    if (flag_or(element, "show", true)) return child(element, "e");
    // A phantom that is not shown still takes up width, hence the space, unless its width is set
    // to zero.
    return flag_or(element, "zeroWid", false) ? "" : " ";
}

// Keyed by local element name. "m", "eqArr" and "f" without a bar never get here, because the
// dispatcher tries the matrix forms first.
constexpr std::pair<std::string_view, MathPiece (*)(const XmlElement&)> kRules[] = {
    {"d", delimiters},
    {"f", fraction},
    {"sSup", superscript},
    {"sSub", subscript},
    {"sSubSup", both_scripts},
    {"sPre", prescripts},
    {"nary", large_operator},
    {"func", function},
    {"rad", radical},
    {"acc", accent},
    {"bar", bar},
    {"limLow", lower_limit},
    {"limUpp", upper_limit},
    {"groupChr", brace},
    {"phant", phantom},
};

MathPiece omml_to_latex(const XmlElement& element) {
    if (!is_content(element)) return {};
    if (element.is_word("t")) return {element.text};
    if (element.kind == NamespaceKind::Math) {
        if (element.name == "t") return {element.text};
        // The test for ignored elements covers only word-processing runs, so a math run hidden by
        // its run properties is dropped here.
        if (element.name == "r" && element.is_hidden()) return {};
        // This must precede the rules, or a fraction without a bar would be written as a division.
        if (auto rows = matrix_rows(element)) return matrix("matrix", std::move(*rows));
        if (const auto rule = look_up(kRules, element.name)) return (*rule)(element);
    }
    MathPiece result;
    // Containers such as "e", "num" and "r" end up here, as do unknown elements, so the text
    // inside them is kept.
    for (const XmlElement& item : element.effective_children())
        result.add(omml_to_latex(item));
    return result;
}

}  // namespace

Result<std::string> omml_equation_text(const XmlElement& element, std::uint64_t max_bytes) {
    std::string text;
    // A failed write returns its error, and the text written so far is discarded.
    TRY(write_math(omml_to_latex(element), text, max_bytes, 0));
    return text;
}

}  // namespace talvine::document::word_math
