#pragma once

#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace talvine::test {

/// The standard output of an installed program, found in `PATH` and given `input`. Throws, which
/// fails the test, unless the program succeeds.
std::string run_tool(const std::vector<std::string>& command, ByteSpan input = {});

}  // namespace talvine::test
