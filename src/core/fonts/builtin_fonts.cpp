#include "core/fonts/builtin_fonts.hpp"

#include <array>
#include <cstddef>

#include "core/fonts/builtin_font_data.hpp"

namespace talvine::fonts {
namespace {

template <ByteSpan (*file)()>
Result<FontRef> parsed_once() {
    static const Result<FontRef> font = parse_font(file());
    return font;
}

/// In the order of `LatinFont`.
constexpr std::array kLatinFonts{parsed_once<data::handlee>, parsed_once<data::caveat>,
                                 parsed_once<data::indie_flower>, parsed_once<data::kalam>,
                                 parsed_once<data::shadows_into_light>};

}  // namespace

Result<FontRef> math_script_font() {
    return parsed_once<data::math_script>();
}

Result<FontRef> math_symbol_font() {
    return parsed_once<data::math_symbol>();
}

Result<FontRef> builtin_latin_font(LatinFont font) {
    return kLatinFonts.at(static_cast<std::size_t>(font))();
}

}  // namespace talvine::fonts
