#pragma once

#include "desk/kit/label.hpp"

namespace talvine::desk::kit {

/// A label that screen readers announce as a heading, and can jump to.
Label* heading(const Text& text, const TextStyle& style);

}  // namespace talvine::desk::kit
