#pragma once

#include "base/bytes.hpp"

/// The TrueType files that are compiled into the library, as built by scripts/build-fonts.py.
namespace talvine::fonts::data {

ByteSpan handlee();
ByteSpan caveat();
ByteSpan indie_flower();
ByteSpan kalam();
ByteSpan shadows_into_light();
ByteSpan math_script();
ByteSpan math_symbol();

}  // namespace talvine::fonts::data
