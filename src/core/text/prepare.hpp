#pragma once

#include <string>
#include <string_view>

namespace talvine::text {

struct SpacingOptions {
    bool english_spacing = false;         ///< Widen the single space between two Latin words.
    bool keep_ideographic_space = false;  ///< Otherwise U+3000 becomes two spaces.
};

/// Unifies line ends, maps typographic spaces and symbols to plain ones and applies word spacing.
std::string prepare_text(std::string_view text, SpacingOptions options);

/// `prepare_text`, leaving literal spans exactly as they are.
std::string prepare_with_literals(std::string_view text, SpacingOptions options);

}  // namespace talvine::text
