#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/circuit.hpp"
#include "core/text/parse.hpp"

/// The bracketed option lists of a circuit block.
namespace talvine::text::circuit {

/// How deep brackets of one kind may nest.
inline constexpr int kMaxNesting = 16;

/// Splits at the commas outside braces and "$…$" into trimmed pieces, at least one.
std::optional<std::vector<std::string_view>> split_options(std::string_view text);

/// An option as it is matched: with runs of spaces read as one, since English word spacing
/// doubles the blank in names such as "closing switch".
std::string option_name(std::string_view written);

/// "thin", "thick" and "semithick" are accepted anywhere and ignored: there is only one pen.
bool is_line_width(std::string_view option);

/// Reads the options of `to[…]` into an element that has no end points yet. With `rp_voltages`,
/// currents and voltages need no explicit direction.
std::optional<CircuitElement> parse_element(std::string_view options, bool rp_voltages,
                                            NotationMode notation);

}  // namespace talvine::text::circuit
