#pragma once

#include <CharTypes.h>
#include <Object.h>

#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "pdf/reader/char_maps.hpp"

class GfxFont;
class XRef;

namespace talvine::pdf {

/// The glyphs of TeX's math fonts, whose names the standard list of glyph names lacks, so that
/// Poppler reads a glyph of a font that maps it to no text by its code: a sum as "P" or "X", an
/// integral as "R" or "Z", a big parenthesis as a control character, an angle bracket as "h".
class MathGlyphs {
public:
    /// What the glyph of `code` stands for, where a simple font names it as these fonts do and
    /// its map to text, if it has one, says nothing of it: empty for a piece of a tall delimiter
    /// that another piece stands for. Nothing for every other glyph.
    std::optional<std::string_view> read(XRef& xref, const GfxFont& font, CharCode code);

private:
    using Symbols = std::array<std::optional<std::string_view>, kSimpleCodes>;
    std::map<Ref, Symbols> fonts_;
};

}  // namespace talvine::pdf
