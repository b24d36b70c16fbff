/*
 * Reads a circuitikz block by recursive descent. parse_circuit strips the markers, and
 * CircuitParser takes statements, then path steps, then points, labels and options from a Scanner
 * that only moves forward. Drawing state lives in the parser: segments advance current_, written
 * coordinates advance reference_, and midway_ holds the spot for a "midway" node. A named
 * coordinate has to be defined before it is used. The first step that fails makes the result
 * empty, so steps need not undo what they changed.
 */
#include "core/text/circuit/parser.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "base/lookup.hpp"
#include "base/number_text.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/circuit/labels.hpp"
#include "core/text/circuit/options.hpp"

namespace talvine::text::circuit {
namespace {

// Applies to the whole block with its markers, in bytes. The limits below are tested before an
// entry is added, so exactly that many fit.
constexpr std::size_t kMaxBlockBytes = 32768;
constexpr std::size_t kMaxElements = 128;
constexpr std::size_t kMaxNodes = 128;
constexpr std::size_t kMaxNames = 128;
constexpr std::size_t kMaxNameBytes = 64;
// Bounds both the numbers as written and the point a relative move leads to.
constexpr float kMaxCoordinate = 1000;

// The empty key serves nodes written without options or with "[]". "midway" is absent on purpose:
// place_node takes it out before the lookup.
constexpr std::pair<std::string_view, NodeOption> kNodeOptions[] = {
    {"", NodeOption::None},
    {"left", NodeOption::Left},
    {"above", NodeOption::Above},
    {"below", NodeOption::Below},
    {"right", NodeOption::Right},
    {"above left", NodeOption::AboveLeft},
    {"below left", NodeOption::BelowLeft},
    {"above right", NodeOption::AboveRight},
    {"below right", NodeOption::BelowRight},
    {"circ", NodeOption::Circ},
    {"ocirc", NodeOption::Ocirc},
    {"ground", NodeOption::Ground},
    {"rground", NodeOption::Rground},
    {"rectangle", NodeOption::Rectangle},
    {"diamond", NodeOption::Diamond},
    {"circle", NodeOption::Circle},
};

/// False for NaN, too.
bool in_range(CircuitPoint point) {
    return std::abs(point.x) <= kMaxCoordinate && std::abs(point.y) <= kMaxCoordinate;
}

/// The unread rest of a block. Every read first skips white space and "%" comments.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) {}

    bool at_end() {
        skip_blank();
        return rest_.empty();
    }

    // Matches a plain prefix, so where one keyword begins another the longer must be tried first,
    // as parse_point does with "++" and "+". On a mismatch only blanks and comments are consumed.
    bool eat(std::string_view keyword) {
        skip_blank();
        if (!rest_.starts_with(keyword)) return false;
        rest_.remove_prefix(keyword.size());
        return true;
    }

    /// Whether an option list comes next, with no comment before it.
    bool options_follow() const { return trim_start(rest_).starts_with('['); }

    /// The text between `open` and its `close`; a backslash makes the next character ordinary.
    std::optional<std::string_view> read_group(char open, char close) {
        if (!eat({&open, 1})) return std::nullopt;
        int depth = 1;
        // The outer pair counts as level one, so 16 levels are read and a 17th ends the loop and
        // fails. After a failure the opening bracket is already consumed, so callers have to give
        // up rather than retry.
        for (std::size_t at = 0; at < rest_.size() && depth <= kMaxNesting; ++at) {
            if (rest_[at] == '\\') {
                ++at;
            } else if (rest_[at] == open) {
                ++depth;
            } else if (rest_[at] == close && --depth == 0) {
                // With "a]b" left, `at` is 1: rest_ becomes "b", and the old view is cut to "a".
                // The closing bracket belongs to neither.
                return std::exchange(rest_, rest_.substr(at + 1)).substr(0, at);
            }
        }
        return std::nullopt;
    }

    /// The names of a bracketed option list.
    std::optional<std::vector<std::string>> read_options() {
        const auto group = read_group('[', ']');
        const auto pieces = group ? split_options(*group) : std::nullopt;
        if (!pieces) return std::nullopt;
        std::vector<std::string> names;
        std::ranges::transform(*pieces, std::back_inserter(names), option_name);
        return names;
    }

    void skip_blank() {
        // Each round drops leading white space and then one comment up to its newline, so comments
        // on successive lines all go. A comment without a newline runs to the end, where find()
        // gives npos and min() caps it.
        while ((rest_ = trim_start(rest_)).starts_with('%')) {
            rest_.remove_prefix(std::min(rest_.find('\n'), rest_.size()));
        }
    }

private:
    std::string_view rest_;
};

/// Each step returns false to refuse the block.
class CircuitParser {
public:
    CircuitParser(std::string_view interior, NotationMode notation)
        : scanner_(interior), notation_(notation) {}

    std::optional<Circuit> parse() && {
        // options_follow() does not look past comments, so they are skipped here to let one stand
        // before the block's options.
        scanner_.skip_blank();
        if (scanner_.options_follow() && !block_options()) return std::nullopt;
        while (!scanner_.at_end()) {
            if (!statement()) return std::nullopt;
        }
        // Nodes alone are enough only in a flowchart; otherwise at least one element is needed.
        const bool has_boxes = circuit_.flowchart && !circuit_.nodes.empty();
        if (circuit_.elements.empty() && !has_boxes) return std::nullopt;
        return std::move(circuit_);
    }

private:
    enum class Route { Straight, VerticalFirst, HorizontalFirst };

    bool block_options() {
        const auto options = scanner_.read_options();
        if (!options) return false;
        // The american and european options write the same flag, so the last one given wins.
        for (const std::string& option : *options) {
            if (option == "american" || option == "american resistors") {
                circuit_.american = true;
            } else if (option == "european" || option == "european resistors") {
                circuit_.american = false;
            } else if (option == "flowchart") {
                circuit_.flowchart = true;
            } else if (option == "RPvoltages" || option == "voltage dir=RP") {
                rp_voltages_ = true;
            } else if (!is_line_width(option)) {
                return false;
            }
        }
        return true;
    }

    bool statement() {
        if (scanner_.eat("\\coordinate")) return coordinate();
        // An unknown statement fails here, and so does stray text after a ';'.
        return scanner_.eat("\\draw") && draw();
    }

    bool coordinate() {
        const auto name = scanner_.read_group('(', ')');
        if (!name || name->empty() || name->size() > kMaxNameBytes) return false;
        if (names_.size() == kMaxNames || !scanner_.eat("at")) return false;
        const auto point = parse_point();
        // emplace() reports false for a name already taken, so redefining a coordinate refuses the
        // block instead of keeping the first point.
        return point && scanner_.eat(";") && names_.emplace(*name, *point).second;
    }

    bool draw() {
        bool arrow = false;
        if (scanner_.options_follow()) {
            const auto options = scanner_.read_options();
            if (!options) return false;
            for (const std::string& option : *options) {
                if (option != "->" && !is_line_width(option)) return false;
                arrow = arrow || option == "->";
            }
        }
        const auto start = parse_point();
        if (!start) return false;
        start_ = current_ = *start;
        // Keeps a "midway" node from landing on a segment of the previous path.
        midway_.reset();

        // Lets the arrow check below tell whether this path added anything; without it the arrow
        // could end up on an element of an earlier \draw.
        const std::size_t elements_before = circuit_.elements.size();
        // At the end of the text neither ';' nor any step matches, so a missing ';' fails instead
        // of looping forever.
        while (!scanner_.eat(";")) {
            if (!path_step()) return false;
        }
        if (!arrow) return true;
        if (circuit_.elements.size() == elements_before) return false;
        // The arrow goes on the last element only: "\draw[->] (0,0) |- (2,1);" marks the leg from
        // (0,1) to (2,1). A path that ends in a component such as a resistor is refused.
        circuit_.elements.back().arrow = true;
        return circuit_.elements.back().kind == ElementKind::Short;
    }

    bool path_step() {
        if (scanner_.eat("node")) return node();
        if (scanner_.eat("--")) return segment({}, Route::Straight);
        if (scanner_.eat("|-")) return segment({}, Route::VerticalFirst);
        if (scanner_.eat("-|")) return segment({}, Route::HorizontalFirst);
        if (!scanner_.eat("to")) return false;
        // Taken as raw text and not through read_options(), which would merge runs of spaces
        // inside label values too.
        const auto options = scanner_.read_group('[', ']');
        auto element = options ? parse_element(*options, rp_voltages_, notation_) : std::nullopt;
        return element && segment(std::move(*element), Route::Straight);
    }

    bool segment(CircuitElement element, Route route) {
        const auto target = scanner_.eat("cycle") ? start_ : parse_point();
        if (!target) return false;
        if (route == Route::Straight) {
            // Has to be computed before push_element() moves current_. From (0,0) to (4,2) it is
            // (2,1). An element that is not a Short clears it, so a "midway" node after it is
            // refused.
            midway_ = {(current_.x + target->x) / 2, (current_.y + target->y) / 2};
            if (element.kind != ElementKind::Short) midway_.reset();
            return push_element(std::move(element), *target);
        }
        const CircuitPoint corner = route == Route::VerticalFirst
                                        ? CircuitPoint{current_.x, target->y}
                                        : CircuitPoint{target->x, current_.y};
        // On a bent route "midway" means the corner, not half the distance.
        midway_ = corner;
        // A leg without length is skipped, since push_element() would refuse it: from (0,0), "|-
        // (3,0)" has its corner at (0,0) and adds one element. The second test sees current_ after
        // the first leg has moved it.
        return (corner == current_ || push_element({}, corner)) &&
               (*target == current_ || push_element({}, *target));
    }

    bool push_element(CircuitElement element, CircuitPoint target) {
        if (circuit_.elements.size() == kMaxElements || target == current_) return false;
        // Takes the old position as the start and moves current_ to the target in one go, so
        // consecutive elements join without gaps.
        element.from = std::exchange(current_, target);
        element.to = target;
        circuit_.elements.push_back(std::move(element));
        return true;
    }

    bool node() {
        auto options =
            scanner_.options_follow() ? scanner_.read_options() : std::vector<std::string>{""};
        auto placed = options ? place_node(std::move(*options)) : std::nullopt;
        const auto source = scanner_.read_group('{', '}');
        if (!placed || !source || circuit_.nodes.size() == kMaxNodes) return false;
        // Empty braces skip parse_label(), which would refuse them. Text is limited in code points
        // here, while the block is limited in bytes.
        if (!source->empty()) {
            if (is_end_mark(placed->option) || count_code_points(*source) > kMaxLabelChars) {
                return false;
            }
            auto label = parse_label(*source, notation_);
            if (!label) return false;
            placed->label = std::move(*label);
        }
        circuit_.nodes.push_back(std::move(*placed));
        return true;
    }

    /// A node without its label. "midway" may stand alone or beside one place word.
    std::optional<CircuitNode> place_node(std::vector<std::string> options) const {
        const auto midway = std::ranges::find(options, "midway");
        const bool at_midway = midway != options.end();
        if (at_midway) options.erase(midway);
        // One option may remain beside "midway". A second "midway" is not erased and then fails
        // the lookup.
        if (options.size() > 1 || (at_midway && !midway_)) return std::nullopt;
        // The list starts with at least one entry, so it is empty only after "midway" was erased,
        // and then the line above has made sure that midway_ is set.
        if (options.empty()) return CircuitNode{NodeOption::None, "", *midway_};

        const auto option = look_up(kNodeOptions, options.front());
        if (!option || (at_midway && !is_place(*option))) return std::nullopt;
        if (is_shape(*option) && !circuit_.flowchart) return std::nullopt;
        return CircuitNode{*option, "", at_midway ? *midway_ : current_};
    }

    /// `(x,y)`, `(name)`, or relative to the reference point `++(x,y)` and `+(x,y)`.
    std::optional<CircuitPoint> parse_point() {
        // "++" is tried first, because eat("+") would take its first sign and leave the second.
        const bool moves_on = scanner_.eat("++");
        const bool keeps_reference = !moves_on && scanner_.eat("+");
        const bool relative = moves_on || keeps_reference;
        const auto written = scanner_.read_group('(', ')');
        auto point = written ? read_value(*written, !relative) : std::nullopt;
        if (!point || !in_range(*point)) return std::nullopt;

        // With the reference at (1,1), both "++(2,0)" and "+(2,0)" give (3,1), but only "++" moves
        // the reference there. The sum is checked again, as 900 added to 200 leaves the range.
        if (relative) point = {reference_.x + point->x, reference_.y + point->y};
        if (!in_range(*point)) return std::nullopt;
        if (!keeps_reference) reference_ = *point;
        return point;
    }

    std::optional<CircuitPoint> read_value(std::string_view written, bool allow_name) const {
        const std::size_t comma = written.find(',');
        // A comma decides between numbers and a name. Names are not allowed after "+" or "++", so
        // "++(A)" is refused.
        if (comma == std::string_view::npos) {
            const auto named = names_.find(trim(written));
            if (!allow_name || named == names_.end()) return std::nullopt;
            return named->second;
        }
        const auto x = parse_float(trim(written.substr(0, comma)));
        const auto y = parse_float(trim(written.substr(comma + 1)));
        if (!x || !y) return std::nullopt;
        return CircuitPoint{*x, *y};
    }

    Scanner scanner_;
    NotationMode notation_;
    Circuit circuit_;
    bool rp_voltages_ = false;
    // The keys are views into the block, which outlives the parser.
    std::map<std::string_view, CircuitPoint> names_;
    CircuitPoint start_;      ///< Of the current `\draw`; where "cycle" returns to.
    CircuitPoint current_;    ///< Follows the segments.
    CircuitPoint reference_;  ///< Follows the coordinates as they are read, so not "cycle".
    // Set by plain segments and bends, and empty at the start of a path and after any other
    // element.
    std::optional<CircuitPoint> midway_;
};

}  // namespace

std::optional<Circuit> parse_circuit(std::string_view block, NotationMode notation) {
    if (block.size() > kMaxBlockBytes || !block.starts_with(kBeginMarker)) return std::nullopt;
    block.remove_prefix(kBeginMarker.size());
    // Tested after the opening marker is removed, so both markers must be present in full and
    // cannot overlap.
    if (!block.ends_with(kEndMarker)) return std::nullopt;
    block.remove_suffix(kEndMarker.size());
    return CircuitParser(block, notation).parse();
}

}  // namespace talvine::text::circuit
