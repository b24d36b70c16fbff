// The page notation, through layout to pixels. The first byte chooses settings; the rest is text.

#include <bitset>

#include "base/utf.hpp"
#include "rendering.hpp"
#include "support/render/sample_job.hpp"

using namespace talvine;

namespace {

// Each bit of the byte is a switch, and bits 3, 4 and 5 set two settings each: 0x28 has bits 3 and
// 5, so it turns on English spacing, first-line indent, guided rows and a ruled background. Bit 4
// also makes render_and_discard render in layers.
Parameters chosen_settings(std::bitset<8> switches) {
    Parameters params = fuzz::small_page();
    if (switches[0]) params.layout_style = LayoutStyle::homework;
    if (switches[1]) params.math_writing_style = MathWritingStyle::loose;
    if (switches[2]) params.latin_font = LatinFont::caveat;
    params.english_spacing = params.first_line_indent = switches[3];
    params.fine_edit = params.ink_layers = switches[4];
    params.guided_rows = params.background_ruled = switches[5];
    params.grid_layout = switches[6];
    params.monospaced = switches[7];
    return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The settings byte must exist; alone, it goes with an empty text.
    if (size == 0) return 0;
    const std::string text = to_valid_utf8(as_text({data + 1, size - 1}));
    fuzz::render_and_discard(test::sample_job(text, chosen_settings(data[0])));
    return 0;
}
