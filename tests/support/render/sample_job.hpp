#pragma once

#include <string>

#include "core/render/render.hpp"

namespace talvine::test {

/// A job in the shipped default font with its fallbacks, under generous limits.
render::RenderJob sample_job(std::string text, Parameters params);

}  // namespace talvine::test
