// A whole PDF file, read as the text import reads it and as the page import reads its first page:
// its cross-reference table, objects, fonts, images, patterns and character maps. The reader runs
// here as it does in its own process, but without the limit on processor time that it sets there,
// so that what a file makes it do beyond what the file holds takes longer than a run may.

#include "pdf/page/page_import.hpp"
#include "pdf/text/text_import.hpp"
#include "target.hpp"

using namespace talvine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan file{data, size};
    const auto text = pdf::read_text(file, fuzz::kLimits);
    const auto page = pdf::read_page(file, {.index = 0, .keep_text = size % 2 == 1}, fuzz::kLimits);
    if (page) {
        fuzz::require(std::uint64_t{page->width} * page->height <= fuzz::kLimits.max_pixels,
                      "the page is drawn within the pixel limit");
        fuzz::require(page->page_index == 0 && page->page_count > 0, "the first page is read");
    }
    fuzz::require(text || !text.error().message.empty(), "a refusal says why");
    return 0;
}
