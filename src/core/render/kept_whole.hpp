#pragma once

#include <vector>

#include "core/text/item.hpp"

namespace talvine::render::paragraph {

/// For each item, whether a line must not break before it, because it goes on an e-mail or web
/// address, a number with its sign or unit symbol, or a formula written inline without blanks.
/// Such a run breaks only where it is longer than a line.
std::vector<bool> kept_whole(text::ItemSpan items);

}  // namespace talvine::render::paragraph
