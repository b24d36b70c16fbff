#pragma once

#include "base/bytes.hpp"
#include "core/fonts/sfnt.hpp"

namespace talvine::fonts::sfnt {

/// The size of what `write_face` would return.
std::uint64_t written_size(const Directory& face);

/// A font file that holds this face alone.
Bytes write_face(Directory face);

}  // namespace talvine::fonts::sfnt
