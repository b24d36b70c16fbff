#pragma once

#include <functional>
#include <set>

#include "pdf/reader/document.hpp"

class Gfx;

namespace talvine::pdf {

/// Draws the page's annotations over what `interpreter` has drawn, as a viewer shows them, until
/// `enough` holds, but for those that show an appearance among `left_out` as it stands.
void draw_annotations(::Page& page, Gfx& interpreter, const std::function<bool()>& enough = {},
                      const std::set<ObjectId>& left_out = {});

}  // namespace talvine::pdf
