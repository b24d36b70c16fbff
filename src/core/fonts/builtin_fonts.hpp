#pragma once

#include "base/result.hpp"
#include "core/fonts/font_face.hpp"
#include "core/parameters.hpp"

/// The fonts compiled into the program. Each is parsed on first use, and the outcome, an error
/// too, is kept for the life of the process.
namespace talvine::fonts {

/// The 26 script capitals.
Result<FontRef> math_script_font();
/// The 26 double-struck capitals, and the arrows, operators and brackets of formulas.
Result<FontRef> math_symbol_font();
Result<FontRef> builtin_latin_font(LatinFont font);
/// The font's TrueType file.
ByteSpan builtin_latin_font_file(LatinFont font);

}  // namespace talvine::fonts
