#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvine::text {

/// A point in the drawing's own units, y pointing up. Both coordinates lie in -1000..1000.
struct CircuitPoint {
    float x = 0;
    float y = 0;

    bool operator==(const CircuitPoint&) const = default;
};

enum class ElementKind : std::uint8_t {
    Resistor,          ///< "R"
    Capacitor,         ///< "C"
    Inductor,          ///< "L"
    CurrentSource,     ///< "I"
    VoltageSource,     ///< "V"
    Diode,             ///< "D"
    Led,               ///< "led"
    SinusoidalSource,  ///< "sV"
    Battery,           ///< "battery1"
    Open,              ///< "open"
    Short,             ///< "short": a plain wire
    Switch,            ///< "switch"
    ClosingSwitch,     ///< "closing switch"
    OpeningSwitch,     ///< "opening switch"
};

/// What is drawn at one end of an element; the values are the characters of the notation.
enum class TerminalMark : char { None = ' ', Dot = '*', Ring = 'o' };

/// The values are the option keys of the notation.
enum class AnnotationKind : char { Label = 'l', SecondLabel = 'a', Current = 'i', Voltage = 'v' };

/// A text attached to an element.
struct CircuitAnnotation {
    std::string text;  ///< In the inline notation; parsed again when it is drawn.
    AnnotationKind kind = AnnotationKind::Label;
    float side = 1;       ///< +1 or -1
    float direction = 1;  ///< +1 or -1

    bool operator==(const CircuitAnnotation&) const = default;
};

/// A two-terminal element or a plain wire along one straight segment; `from` never equals `to`.
struct CircuitElement {
    ElementKind kind = ElementKind::Short;
    std::vector<CircuitAnnotation> annotations;
    TerminalMark start_mark = TerminalMark::None;
    TerminalMark end_mark = TerminalMark::None;
    CircuitPoint from;
    CircuitPoint to;
    bool arrow = false;  ///< Only on the plain wire that ends a `\draw[->]`.

    bool operator==(const CircuitElement&) const = default;
};

/// A node's single option: where its label goes, which end mark it is, or its flowchart shape.
enum class NodeOption : std::uint8_t {
    None,
    Left,
    Above,
    Below,
    Right,
    AboveLeft,
    BelowLeft,
    AboveRight,
    BelowRight,
    Circ,
    Ocirc,
    Ground,
    Rground,
    Rectangle,
    Diamond,
    Circle,
};

constexpr bool is_place(NodeOption option) {
    return option >= NodeOption::Left && option <= NodeOption::BelowRight;
}

constexpr bool is_end_mark(NodeOption option) {
    return option >= NodeOption::Circ && option <= NodeOption::Rground;
}

constexpr bool is_shape(NodeOption option) {
    return option >= NodeOption::Rectangle;
}

/// A text, an end mark or a flowchart box at a point.
struct CircuitNode {
    NodeOption option = NodeOption::None;
    std::string label;  ///< In the inline notation; always empty on an end mark.
    CircuitPoint at;

    bool operator==(const CircuitNode&) const = default;
};

/// A circuit diagram or a flowchart: at most 128 elements and 128 nodes, in source order.
struct Circuit {
    std::vector<CircuitElement> elements;
    std::vector<CircuitNode> nodes;
    bool american = false;  ///< Zigzag resistors.
    bool flowchart = false;

    bool operator==(const Circuit&) const = default;
};

}  // namespace talvine::text
