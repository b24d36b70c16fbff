// A text or RTF file, its bytes as they stand, read both ways.

#include "base/utf.hpp"
#include "core/document/import.hpp"
#include "target.hpp"

using namespace talvine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"input.txt", "input.rtf"}) {
        const auto imported = document::import_text(name, {data, size}, fuzz::kLimits);
        if (!imported) continue;
        fuzz::require(is_valid_utf8(imported->text), "the text is UTF-8");
        fuzz::require(imported->text.find('\0') == std::string::npos, "the text has no U+0000");
    }
    return 0;
}
