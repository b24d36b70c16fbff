#pragma once

#include <functional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "core/fonts/font_set.hpp"

namespace talvine::fonts {

/// Loads a file of the font directory by its name.
using NamedFontLoader = std::function<Result<FontRef>(const std::string& file_name)>;

/// The font set for a text that needs the characters `required` (see `text::required_chars`): the
/// primary font, then the built-in math fonts and those shipped fonts that are among `font_files`,
/// each only while characters are still missing. A character that no font draws is no error.
Result<FontSet> resolve_font_set(FontRef primary, std::span<const char32_t> required,
                                 std::span<const std::string> font_files,
                                 const NamedFontLoader& load);

}  // namespace talvine::fonts
