#pragma once

#include <string>
#include <string_view>

#include "core/fonts/font_set.hpp"
#include "engine/app_state.hpp"

namespace talvine::engine::render_job {

/// A font of the font directory, through a small cache that all jobs share.
Result<fonts::FontRef> named_font(AppState& state, const std::string& name);

/// The primary font and the fallbacks that the characters of `text` call for.
Result<fonts::FontSet> resolve_font(fonts::FontRef primary, std::string_view text, AppState& state);

}  // namespace talvine::engine::render_job
