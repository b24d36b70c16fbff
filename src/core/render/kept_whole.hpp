#pragma once

#include <vector>

#include "core/text/item.hpp"

namespace talvine::render::paragraph {

/// For each item, whether a line must not break before it, because it goes on an e-mail or web
/// address, a number with its sign or unit symbol, or a formula written inline without blanks, or
/// it is a sign or a mark joined to a letter or digit of Latin text, or the letter or digit after
/// one, as in "$100", "10:30" or "@user", unless it is a hyphen, dash or slash. Such a run breaks
/// only where it is longer than a line.
std::vector<bool> kept_whole(text::ItemSpan items);

}  // namespace talvine::render::paragraph
