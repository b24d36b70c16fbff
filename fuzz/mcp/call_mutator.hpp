#pragma once

#include <string>
#include <string_view>

namespace talvine::fuzz {

/// Changes an argument of one tool call among request `lines`, or adds, or drops, a call. It goes
/// by the tools' schemas, because hardly any change of bytes gets past the readers of arguments.
std::string mutate_calls(std::string_view lines, unsigned seed);

}  // namespace talvine::fuzz
