#pragma once

#include <optional>
#include <string_view>

#include "core/text/inline_parser.hpp"
#include "core/text/item.hpp"

namespace talvine::text {

/// Parses the content of a marker as a table (`a | b ; ── ; c | d`), a matrix
/// (` pmatrix: 1  0 ; 0  1`) or cases. Nothing when it is malformed or too large.
std::optional<Table> parse_table(std::u32string_view content, Scope scope);

}  // namespace talvine::text
