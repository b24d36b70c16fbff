#pragma once

// The SVG files that the build embeds; see EmbedIcons.cmake.

namespace talvine::desk::kit {

/// `index` is the value of an `Icon`.
const char* iconFile(int index);
const char* logoFile();

}  // namespace talvine::desk::kit
