/*
 * Parses each embedded font on demand and hands out the shared result. A `LatinFont` value indexes
 * two parallel tables, one of file functions and one of their `parsed_once` instances, so both
 * must follow the order of the enum.
 */
#include "core/fonts/builtin_fonts.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "core/fonts/builtin_font_data.hpp"

namespace talvine::fonts {
namespace {

template <ByteSpan (*file)()>
Result<FontRef> parsed_once() {
    // Each template argument has a static of its own, whose initialisation is thread-safe:
    // concurrent first callers wait for a single parse.
    static const Result<FontRef> font = parse_font(file());
    return font;
}

/// In the order of `LatinFont`.
constexpr std::array kLatinFiles{data::handlee, data::caveat, data::indie_flower, data::kalam,
                                 data::shadows_into_light};
static_assert(kLatinFiles.size() == latin_font_names.size());
constexpr auto kLatinFonts = []<std::size_t... font>(std::index_sequence<font...>) {
    return std::array{parsed_once<kLatinFiles[font]>...};
}
(std::make_index_sequence<kLatinFiles.size()>());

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

ByteSpan builtin_latin_font_file(LatinFont font) {
    return kLatinFiles.at(static_cast<std::size_t>(font))();
}

}  // namespace talvine::fonts
