#pragma once

#include <optional>
#include <string_view>

#include "core/text/circuit.hpp"
#include "core/text/parse.hpp"

/// Circuit diagrams and flowcharts, written in a strict subset of circuitikz.
namespace talvine::text::circuit {

inline constexpr std::string_view kBeginMarker = "\\begin{circuitikz}";
inline constexpr std::string_view kEndMarker = "\\end{circuitikz}";

/// Parses a block, both markers included. A diagram with a piece left out would mislead, so
/// anything outside the subset refuses the whole block.
std::optional<Circuit> parse_circuit(std::string_view block, NotationMode notation);

}  // namespace talvine::text::circuit
