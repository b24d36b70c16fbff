/*
 * Embeds seven font files in the read-only data and gives each a function that returns the span
 * from its begin label to its end label. The spans point at static data, so nobody has to own or
 * free it.
 */
#include "core/fonts/builtin_font_data.hpp"

// The assembler copies each file into the read-only data, between two local labels.
// clang-format off
#define TALVINE_EMBED_FONT(name)                                       \
    asm(".pushsection .rodata\n"                                       \
        ".balign 16\n"                                                 \
        "talvine_font_" #name "_begin:\n"                              \
        ".incbin \"" TALVINE_BUILTIN_FONT_DIR "/" #name ".ttf\"\n"     \
        "talvine_font_" #name "_end:\n"                                \
        ".popsection\n");                                              \
    extern "C" [[gnu::visibility("hidden")]] const std::uint8_t        \
        talvine_font_##name##_begin[], talvine_font_##name##_end[];    \
    ByteSpan name() { return {talvine_font_##name##_begin, talvine_font_##name##_end}; }
// clang-format on

namespace talvine::fonts::data {

// The argument is at once the file's base name, part of both labels and the function's name, so
// all of them must agree.
TALVINE_EMBED_FONT(handlee)
TALVINE_EMBED_FONT(caveat)
TALVINE_EMBED_FONT(indie_flower)
TALVINE_EMBED_FONT(kalam)
TALVINE_EMBED_FONT(shadows_into_light)
TALVINE_EMBED_FONT(math_script)
TALVINE_EMBED_FONT(math_symbol)

}  // namespace talvine::fonts::data
