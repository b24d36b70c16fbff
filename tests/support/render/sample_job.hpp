#pragma once

#include <string>
#include <string_view>

#include "core/fonts/shipped_fonts.hpp"
#include "core/render/render.hpp"

namespace talvine::test {

/// A job in a shipped font, the default unless named, with its fallbacks, under generous limits.
render::RenderJob sample_job(std::string text, Parameters params,
                             std::string_view font = fonts::kDefaultFont);

}  // namespace talvine::test
