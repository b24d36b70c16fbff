#pragma once

#include "prepare/text/text.hpp"

// Where a LaTeX command that stands in prose ends, with its arguments and scripts.
namespace talvine::prepare {

class CompiledTexPackages;

/// The end of the run of "_" and "^" scripts at `index`.
std::size_t scriptsEnd(Utf16View text, std::size_t index);

/// How many arguments a command takes, by the packages or else by standard LaTeX.
std::size_t argumentCount(Utf16View name, const CompiledTexPackages& packages);

/// The end of the command whose name, given without its backslash, ends at `start`.
std::size_t commandEnd(Utf16View text, std::size_t start, Utf16View name,
                       const CompiledTexPackages& packages);

}  // namespace talvine::prepare
