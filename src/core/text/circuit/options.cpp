/*
 * Turns the option list of one path element into a CircuitElement. parse_element cuts the list
 * with split_options and hands the pieces in order to an ElementReader, which takes each as a line
 * width, a key with a value, an element name or a pair of terminal marks. The first piece that
 * fits none of these, or a second kind or pair of marks, refuses the whole list. Directions left
 * open are settled in finish(), because they depend on the kind, and its name may come after the
 * annotations.
 */
#include "core/text/circuit/options.hpp"

#include <algorithm>
#include <utility>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "core/text/circuit/labels.hpp"

namespace talvine::text::circuit {
namespace {

// Checked before an annotation is added, so a fifth one refuses the element. The short form "R=…"
// uses up one of the four.
constexpr std::size_t kMaxAnnotations = 4;

constexpr std::pair<std::string_view, ElementKind> kElementNames[] = {
    {"R", ElementKind::Resistor},
    {"resistor", ElementKind::Resistor},
    {"C", ElementKind::Capacitor},
    {"capacitor", ElementKind::Capacitor},
    {"L", ElementKind::Inductor},
    {"inductor", ElementKind::Inductor},
    {"I", ElementKind::CurrentSource},
    {"isource", ElementKind::CurrentSource},
    {"V", ElementKind::VoltageSource},
    {"vsource", ElementKind::VoltageSource},
    {"D", ElementKind::Diode},
    {"diode", ElementKind::Diode},
    {"led", ElementKind::Led},
    {"sV", ElementKind::SinusoidalSource},
    {"sinusoidal voltage source", ElementKind::SinusoidalSource},
    {"battery", ElementKind::Battery},
    {"battery1", ElementKind::Battery},
    {"open", ElementKind::Open},
    {"short", ElementKind::Short},
    {"switch", ElementKind::Switch},
    {"closing switch", ElementKind::ClosingSwitch},
    {"opening switch", ElementKind::OpeningSwitch},
};

constexpr std::string_view kTerminalMarks[] = {"*-", "-*", "o-", "-o", "*-*", "o-o", "*-o", "o-*"};
// The empty entry admits a bare key such as "l". Side and direction may come in either order, but
// no entry holds two sides or two directions, so annotation_key never has to settle a conflict.
constexpr std::string_view kModifiers[] = {"",   "<",  ">",  "^",  "_",  "^>", "^<",
                                           "_>", "_<", ">^", "<^", ">_", "<_"};

/// The direction of an annotation whose key gives none, until the element's kind is known.
constexpr float kNoDirection = 0;

std::optional<ElementKind> element_name(std::string_view written) {
    return look_up(kElementNames, option_name(written));
}

// The cast takes the character code as the enumerator's value, so '*' and 'o' must be the values
// of their TerminalMark enumerators. The caller passes only the first or last character of an
// entry in kTerminalMarks.
TerminalMark terminal_mark(char written) {
    return written == '-' ? TerminalMark::None : static_cast<TerminalMark>(written);
}

/// Reads a key such as "l", "i_>" or "v^<" into an annotation without text.
std::optional<CircuitAnnotation> annotation_key(std::string_view key, bool rp_voltages) {
    // The empty test has to come first: substr(1) throws on an empty key, and front() below needs
    // a character.
    if (key.empty() || !is_one_of(key.substr(1), kModifiers)) return std::nullopt;
    const auto has = [&](char modifier) { return key.find(modifier) != std::string_view::npos; };
    const float direction = has('>') ? 1 : has('<') ? -1 : kNoDirection;

    const bool is_label = key.front() == 'l' || key.front() == 'a';
    const bool is_flow = key.front() == 'i' || key.front() == 'v';
    const bool directed = direction != kNoDirection;
    // Labels and "a" refuse a direction, while "i" and "v" need one unless rp_voltages is set. So
    // "l_" passes, "l>" does not, "v^<" passes with direction -1, and a bare "i" passes only with
    // rp_voltages and keeps kNoDirection. Any other first letter fails both halves.
    if (!(is_label && !directed) && !(is_flow && (directed || rp_voltages))) return std::nullopt;
    // Only 'l', 'a', 'i' and 'v' get this far, and each must be the value of an AnnotationKind
    // enumerator. The side is -1 for '_' and 1 for '^' or no side at all.
    return CircuitAnnotation{"", static_cast<AnnotationKind>(key.front()), has('_') ? -1.0f : 1.0f,
                             direction};
}

/// Sources count their voltage along the segment, loads against it; currents the other way.
float default_direction(ElementKind element, AnnotationKind annotation) {
    const bool source = element == ElementKind::VoltageSource ||
                        element == ElementKind::SinusoidalSource || element == ElementKind::Battery;
    // For a battery's voltage this compares true with false and gives 1; for its current, true
    // with true gives -1. A resistor gets the reverse: -1 for voltage, 1 for current.
    return source == (annotation == AnnotationKind::Current) ? -1 : 1;
}

// Collects one element: call read() for each piece, then finish() once. After read() returns false
// the element may be half changed and has to be dropped.
class ElementReader {
public:
    ElementReader(bool rp_voltages, NotationMode notation)
        : rp_voltages_(rp_voltages), notation_(notation) {}

    bool read(std::string_view piece) {
        // An empty piece is accepted, so "to[]" and a trailing comma are no error.
        if (piece.empty() || is_line_width(piece)) return true;
        // Only the first '=' separates, so "l=$a=b$" has the key "l" and the value "$a=b$".
        if (const std::size_t equals = piece.find('='); equals != std::string_view::npos) {
            return annotate(trim(piece.substr(0, equals)), piece.substr(equals + 1));
        }
        if (const auto kind = element_name(piece)) return set_kind(*kind);
        if (!is_one_of(piece, kTerminalMarks)) return false;
        element_.start_mark = terminal_mark(piece.front());
        element_.end_mark = terminal_mark(piece.back());
        // exchange() sets the flag and yields its old value, so the first pair of marks succeeds
        // and a second one is refused.
        return !std::exchange(has_marks_, true);
    }

    CircuitElement finish() && {
        for (CircuitAnnotation& annotation : element_.annotations) {
            // Directions written in the options are kept. Labels never carry one, so they get a
            // default here as well.
            if (annotation.direction != kNoDirection) continue;
            annotation.direction = default_direction(element_.kind, annotation.kind);
        }
        return std::move(element_);
    }

private:
    bool set_kind(ElementKind kind) {
        element_.kind = kind;
        // Naming a kind twice is refused even when both names mean the same, as in "R, resistor".
        return !std::exchange(has_kind_, true);
    }

    bool annotate(std::string_view key, std::string_view value) {
        if (element_.annotations.size() == kMaxAnnotations) return false;
        // "R=$R_1$" is short for "R, l=$R_1$".
        if (const auto kind = element_name(key)) {
            if (!set_kind(*kind)) return false;
            key = "l";
        }
        auto annotation = annotation_key(key, rp_voltages_);
        auto label = parse_label(value, notation_);
        if (!annotation || !label) return false;
        annotation->text = std::move(*label);
        element_.annotations.push_back(std::move(*annotation));
        return true;
    }

    bool rp_voltages_;
    NotationMode notation_;
    CircuitElement element_;
    bool has_kind_ = false;
    bool has_marks_ = false;
};

}  // namespace

// The pieces are views into `text`, which must outlive them. "R, l=$a,b$" gives "R" and "l=$a,b$";
// an empty text gives one empty piece.
std::optional<std::vector<std::string_view>> split_options(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    int depth = 0;
    bool in_math = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (text[at]) {
            // Skips the escaped character, so "\{", "\$" and "\," neither open, close nor split. A
            // backslash at the very end just ends the loop.
            case '\\': ++at; break;
            case '$': in_math = !in_math; break;
            case '{': ++depth; break;
            case '}': --depth; break;
            case ',':
                if (depth > 0 || in_math) break;
                pieces.push_back(trim(text.substr(start, at - start)));
                start = at + 1;
                break;
            default: break;
        }
        // Tested after each character, so a closing brace ahead of its opening one is caught even
        // if the totals would balance later, as in "}{".
        if (depth < 0 || depth > kMaxNesting) return std::nullopt;
    }
    if (depth != 0 || in_math) return std::nullopt;
    pieces.push_back(trim(text.substr(start)));
    return pieces;
}

std::string option_name(std::string_view written) {
    std::string name;
    // Drops a space only when it follows another space; tabs stay, and so does a single blank at
    // either end.
    std::ranges::unique_copy(written, std::back_inserter(name),
                             [](char a, char b) { return a == ' ' && b == ' '; });
    return name;
}

bool is_line_width(std::string_view option) {
    return option == "thin" || option == "thick" || option == "semithick";
}

std::optional<CircuitElement> parse_element(std::string_view options, bool rp_voltages,
                                            NotationMode notation) {
    const auto pieces = split_options(options);
    if (!pieces) return std::nullopt;
    ElementReader reader(rp_voltages, notation);
    for (const std::string_view piece : *pieces) {
        if (!reader.read(piece)) return std::nullopt;
    }
    return std::move(reader).finish();
}

}  // namespace talvine::text::circuit
