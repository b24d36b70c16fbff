#pragma once

class XRef;

namespace talvine::pdf {

/// Whether the character maps that the fonts of the file name, their text maps and their encodings,
/// map more codes between them than a file may. Poppler writes out each code of a range as it loads
/// a font, so that a few hundred bytes of ranges, each over every code of two bytes, keep it busy
/// for minutes; a map is counted for each font that names it.
bool maps_too_many_codes(XRef& xref);

}  // namespace talvine::pdf
