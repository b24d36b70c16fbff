#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/fonts/font_set.hpp"

namespace talvine::fonts {

/// Loads a file of the font directory by its name.
using NamedFontLoader = std::function<Result<FontRef>(const std::string& file_name)>;

/// The font set for a text that needs the characters `required` (see `text::required_chars`): the
/// primary font, the built-in math alphabets, those shipped fonts that are among `font_files` and
/// the built-in math symbols, each only while characters are still missing. A character that no
/// font draws is no error.
Result<FontSet> resolve_font_set(FontRef primary, std::span<const char32_t> required,
                                 std::span<const std::string> font_files,
                                 const NamedFontLoader& load);

/// `resolve_font_set` for the characters that drawing `text` needs. The text is parsed for them
/// only when the primary font cannot draw every character that it might need.
Result<FontSet> resolve_text_font_set(FontRef primary, std::string_view text,
                                      std::span<const std::string> font_files,
                                      const NamedFontLoader& load);

}  // namespace talvine::fonts
