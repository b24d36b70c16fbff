/*
 * Parses font files into shared faces and answers which characters a face really draws.
 * `parse_font` fills in every field before the face is handed out as const; afterwards only the
 * visibility table, through atomics, and the reader pool change. Drawing and measuring borrow a
 * reader for the length of one call, while character lookups are binary searches in the sorted
 * map.
 */
#include "core/fonts/font_face.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>

#include "base/unicode.hpp"
#include "core/fonts/outline_reader.hpp"
#include "core/fonts/sfnt.hpp"

namespace talvine::fonts {
namespace {

constexpr float kVisibilityProbeSize = 36;
constexpr std::uint64_t kUntrustedSymbolsHash = 0xBD519B80BC0B2E1F;

/// Folds in little-endian words of 8 bytes, then one of 4, then single bytes.
std::uint64_t hash_file(ByteSpan bytes) {
    constexpr std::uint64_t kMultiplier = 0x517CC1B727220A95;
    std::uint64_t hash = 0;
    // Fifteen bytes, for example, fold in as one word of 8, one of 4 and three single bytes.
    for (const std::size_t word_bytes : {8, 4, 1}) {
        for (; bytes.size() >= word_bytes; bytes = bytes.subspan(word_bytes)) {
            std::uint64_t word = 0;
            // Assembled byte by byte, so the hash does not depend on the host's byte order or on
            // alignment.
            for (std::size_t i = 0; i < word_bytes; ++i) {
                word |= std::uint64_t{bytes[i]} << (8 * i);
            }
            hash = (std::rotl(hash, 5) ^ word) * kMultiplier;
        }
    }
    return hash;
}

/// Bytes that were opened once fail to open again only when memory runs out.
OutlineReaderPool::Lease borrow_again(OutlineReaderPool& readers) {
    auto lease = readers.borrow();
    if (!lease) throw std::bad_alloc();
    return *std::move(lease);
}

}  // namespace

bool RasterGlyph::is_visible() const {
    return std::ranges::any_of(coverage.pixels,
                               [](std::uint8_t value) { return value >= kHalfCovered; });
}

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

GlyphIndex FontFace::glyph_index(char32_t c) const {
    const auto found = std::ranges::lower_bound(character_map_, c, {}, &CharacterMapping::code);
    return found != character_map_.end() && found->code == c ? found->glyph : kMissingGlyph;
}

GlyphMetrics FontFace::metrics(GlyphIndex glyph, float size) const {
    return borrow_again(*readers_)->metrics(glyph, size);
}

std::optional<RasterGlyph> FontFace::rasterize(GlyphIndex glyph, float size) const {
    return borrow_again(*readers_)->rasterize(glyph, size);
}

std::optional<RasterGlyph> FontFace::probe(char32_t c, float size) const {
    const GlyphIndex glyph = glyph_index(c);
    if (glyph == kMissingGlyph) return std::nullopt;
    return rasterize(glyph, size);
}

// Searches the map itself instead of calling `glyph_index`, because the position found is also the
// index into `visibility_`.
bool FontFace::draws_visibly(char32_t c) const {
    const auto found = std::ranges::lower_bound(character_map_, c, {}, &CharacterMapping::code);
    if (found == character_map_.end() || found->code != c) return false;
    // Drawn twice at worst, when two threads ask at once: both find the same.
    std::atomic<Visibility>& known = visibility_[found - character_map_.begin()];
    // Relaxed order is enough: the value stands alone, and no other data is published through it.
    if (const Visibility seen = known.load(std::memory_order_relaxed); seen != kUnknown)
        return seen == kVisible;
    const auto raster = rasterize(found->glyph, kVisibilityProbeSize);
    // A glyph over the raster budget gives no bitmap and is recorded as invisible.
    const bool visible = raster && raster->is_visible();
    known.store(visible ? kVisible : kInvisible, std::memory_order_relaxed);
    return visible;
}

Result<FontRef> parse_font(ByteSpan bytes, KeepGlyphs keep) {
    // FreeType would also open many other formats, and has error texts of its own.
    TRY(sfnt::read_face(bytes, 0));

    std::shared_ptr<FontFace> font(new FontFace);
    font->readers_ = std::make_unique<OutlineReaderPool>(bytes);
    // Borrowing here makes bytes that no reader can open fail the parse, which is what lets
    // `borrow_again` put later failures down to memory.
    const OutlineReaderPool::Lease reader = TRY(font->readers_->borrow());
    font->character_map_ = reader->character_map();
    font->file_hash_ = hash_file(bytes);
    static std::atomic<std::uint64_t> parsed = 0;
    // Counts from 1, so the default id of 0 belongs to no parsed font.
    font->id_ = ++parsed;
    font->keeps_glyphs_ = keep;
    const std::size_t mappings = font->character_map_.size();
    // Value-initialised, so every entry starts as `kUnknown`, which is zero.
    font->visibility_ = std::make_unique<std::atomic<FontFace::Visibility>[]>(mappings);
    font->held_bytes_ =
        bytes.size() + mappings * (sizeof(CharacterMapping) + sizeof(FontFace::Visibility));
    return font;
}

bool has_visible_glyph(const FontFace& font, char32_t c) {
    // White space has no ink to look for, so a mapping has to do.
    if (is_white_space(c)) return font.has_mapping(c);
    return font.draws_visibly(c);
}

bool has_untrusted_symbols(const FontFace& font) {
    return font.file_hash() == kUntrustedSymbolsHash;
}

}  // namespace talvine::fonts
