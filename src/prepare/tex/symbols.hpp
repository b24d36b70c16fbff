#pragma once

#include <optional>

#include "prepare/tex/formula_tree.hpp"

// The commands that stand for one character. Names are given without their backslash.
namespace talvine::prepare::tex {

std::optional<Symbol> symbolNamed(Utf16View name);

/// The symbol of a character typed in math mode.
Symbol symbolOfCharacter(Utf16View character);

/// What \not makes of a symbol.
Symbol negated(Symbol symbol);

/// What a symbol stands for after \left or \big, or nothing when it is no delimiter.
std::optional<Utf16> asDelimiter(const Symbol& symbol);

/// A sum, an integral or the like, without limits yet.
std::optional<NaryOperator> naryOperatorNamed(Utf16View name);

/// For a function name such as "sin" or "lim", where its scripts go.
std::optional<Limits> functionLimits(Utf16View name);

}  // namespace talvine::prepare::tex
