#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <string_view>

class Object;
class XRef;

namespace talvine::pdf {

/// Whether the character maps that the fonts of the file name, their text maps and their encodings,
/// map more codes between them than a file may. Poppler writes out each code of a range as it loads
/// a font, so that a few hundred bytes of ranges, each over every code of two bytes, keep it busy
/// for minutes; a map is counted for each font that names it. Each object of the file that it
/// fetches is also given to `also`, which spares another look into the file to fetch them anew.
bool maps_too_many_codes(XRef& xref, const std::function<void(const Object&)>& also);

/// A font of one byte a code has this many codes.
inline constexpr std::size_t kSimpleCodes = 256;

/// The codes of one byte that a character map, as a font's map to text, gives something to.
std::bitset<kSimpleCodes> simple_codes_of(std::string_view map);

}  // namespace talvine::pdf
