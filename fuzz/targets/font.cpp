// A font file: read as the font list reads it, then written with.

#include <algorithm>

#include "core/fonts/name_table.hpp"
#include "core/fonts/sfnt_writer.hpp"
#include "rendering.hpp"

using namespace talvine;

namespace {

constexpr std::uint32_t kMaxFaces = 4;
/// Radicals, accents and drawn symbols measure the font's own shapes.
constexpr const char* kText = "Ax 1 永一 x̂ √(x) 1/x α ①";

void list_faces(ByteSpan file) {
    const std::uint32_t count = std::min(fonts::sfnt::face_count(file), kMaxFaces);
    for (std::uint32_t index = 0; index < count; ++index) {
        const auto face = fonts::sfnt::read_face(file, index);
        if (!face) continue;
        const fonts::NameTable names(face->find("name"));
        names.display_name();
        names.family_names();
        names.postscript_name();

        const std::uint64_t size = fonts::sfnt::written_size(*face);
        if (size > fuzz::kLimits.max_file_bytes) continue;
        fuzz::require(fonts::sfnt::write_face(*face).size() == size, "the size is foretold");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan file(data, size);
    list_faces(file);
    if (const auto font = fonts::parse_font(file))
        fuzz::render_and_discard({fuzz::small_page(), kText, fonts::FontSet(*font)});
    return 0;
}
