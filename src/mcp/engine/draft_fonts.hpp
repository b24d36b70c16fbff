#pragma once

#include <string>
#include <string_view>

#include "core/fonts/font_set.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/engine/engine_state.hpp"

namespace talvine::mcp::engine {

/// Starts the value of a font that is stored with its draft. Any other value is a file name of the
/// font directory.
inline constexpr std::string_view kUploadPrefix = "upload:";

/// The font value in force: the tuned one, else that of the creation style.
std::string current_font(const drafts::DraftSettings& settings);

/// The font that a font value names, through the state's cache.
Result<fonts::FontRef> load_draft_font(EngineState& state, const drafts::DraftSettings& settings,
                                       const std::string& value);
Result<fonts::FontRef> load_font_file(EngineState& state, const std::string& file_name);

/// `primary` and the fallbacks for the characters of `text` that it lacks.
Result<fonts::FontSet> check_font(fonts::FontRef primary, std::string_view text,
                                  EngineState& state);

}  // namespace talvine::mcp::engine
