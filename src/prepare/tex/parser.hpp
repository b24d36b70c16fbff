#pragma once

#include <optional>
#include <vector>

#include "base/result.hpp"
#include "prepare/tex/formula_tree.hpp"

// The recursive-descent reader behind `parseFormula`: parser.cpp has the grammar, the two
// *commands.cpp the commands, environments.cpp the environments and text_mode.cpp \text.
namespace talvine::prepare::tex {

[[nodiscard]] tl::unexpected<CoreError> syntaxError(std::string_view problem,
                                                    Utf16View subject = {});

/// A row of that one node; a row stays as it is.
Row rowOf(Node node);

/// The cells between "&" and "\\", and the rules between their rows.
struct Grid {
    std::vector<std::vector<Row>> rows;
    std::vector<RuleStyle> rules;
    /// Every row is padded to this many cells.
    std::size_t columns = 0;
};

EquationArray toEquationArray(Grid grid, EquationArray::Layout layout);
/// With centred columns and no vertical rules.
Matrix toMatrix(Grid grid, MathSize cellSize);

struct Scripts {
    std::optional<Row> sub;
    std::optional<Row> sup;
    /// From \limits or \nolimits.
    std::optional<Limits> limits;

    /// The base itself when there are no scripts.
    Node attachTo(Node base, Limits defaultLimits) &&;
};

class Parser {
public:
    explicit Parser(Utf16View source, int depth = 0) : source_(source), depth_(depth) {}

    /// The whole source, which may have several lines.
    Result<Row> formula();
    /// A piece of math that was read raw, or that a command abbreviates.
    Result<Row> nested(Utf16View source) const { return Parser(source, depth_).formula(); }

    /// The next token of math mode: a command, one character, or nothing at the end.
    Utf16View peek();
    Utf16View take();
    bool accept(Utf16View token);
    Result<> expect(Utf16View token);

    /// Atoms up to the end of the enclosing group, cell or \left.
    Result<Row> row();
    /// A braced group or a single token.
    Result<Row> argument();
    /// An argument, or a parenthesised group.
    Result<Row> scriptArgument();
    Result<std::optional<Row>> optionalArgument();
    /// A braced argument that is not math, such as a name.
    Result<Utf16View> rawArgument();
    Result<Row> textArgument();
    /// In em; braced or not.
    Result<float> length();
    Result<Utf16> delimiter();
    Result<Scripts> scripts();
    /// What follows the name of a function; nothing does when it is a one-token argument.
    Result<Node> function(Node name, Limits limits, bool singleToken);
    Result<Grid> grid();
    /// What follows \begin.
    Result<Node> environment();

    /// Whether the command being read is itself the one-token argument of something else.
    /// Ask before reading its arguments.
    bool readsSingleToken() const { return singleToken_; }

private:
    void skipBlanks();
    bool atRowEnd();
    bool acceptRowBreak();
    RuleStyle horizontalRule();
    Result<Row> group();
    Result<Node> scriptedAtom();
    Result<Node> atom(bool singleToken);
    Result<Node> textAtom();
    Result<Node> inlineMathInText(Utf16View closer);
    /// Runs `read` one level deeper, if the nesting limit allows.
    template <typename Read>
    auto deeper(Read read) -> decltype(read());

    Utf16View source_;
    std::size_t position_ = 0;
    int depth_;
    bool singleToken_ = false;
};

/// Whether math mode knows the command `name`.
bool isStandardCommand(Utf16View name);
/// Reads what the command `name`, just taken from `parser`, stands for.
Result<Node> parseCommand(Parser& parser, Utf16View name);
/// The same inside text, where few commands are allowed.
Result<Node> parseTextCommand(Parser& parser, Utf16View name);

template <typename Read>
auto Parser::deeper(Read read) -> decltype(read()) {
    // Above what any formula within the brace budget needs, and far below any stack's capacity.
    constexpr int kMaxDepth = 100;
    if (depth_ >= kMaxDepth) return syntaxError("Nesting is too deep");
    ++depth_;
    auto result = read();
    --depth_;
    return result;
}

}  // namespace talvine::prepare::tex
