#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/render/glyph/structures/circuit/circuit_pen.hpp"

/// The symbols of a circuit diagram. Their texts are collected, to be written afterwards.
namespace talvine::render::glyph::circuit {

/// Which part of a text stands at its point.
enum class LabelAlign { End, Centre, Start };

struct CircuitLabel {
    /// In the inline notation.
    std::string text;
    Point at;
    LabelAlign align = LabelAlign::Centre;
    /// The mark of the arrow that it names, 0 for none.
    std::uint32_t arrow = 0;
};

/// A wire or a two-terminal element, with its end marks and its current and voltage arrows.
Result<> draw_element(CircuitPen& pen, const text::CircuitElement& element, bool american,
                      std::vector<CircuitLabel>& labels);

/// An end mark, a ground symbol or a text. Flowchart shapes are drawn elsewhere.
void draw_node(CircuitPen& pen, const text::CircuitNode& node, std::vector<CircuitLabel>& labels);

}  // namespace talvine::render::glyph::circuit
