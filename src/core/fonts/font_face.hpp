#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::fonts {

class FontFace;
class OutlineReaderPool;
using FontRef = std::shared_ptr<const FontFace>;

/// Whether the glyphs drawn from a font are kept for later jobs, as they are for a font that many
/// jobs share. One parsed for a single job draws each afresh: no later job asks for them.
enum class KeepGlyphs : bool { No, Yes };

using GlyphIndex = std::uint32_t;
/// The shape that a font shows for a character it lacks.
inline constexpr GlyphIndex kMissingGlyph = 0;

struct CharacterMapping {
    char32_t code;
    GlyphIndex glyph;
};

/// A glyph's bitmap box in pixels. As in the font, y grows upwards from the baseline.
struct GlyphMetrics {
    std::int32_t xmin = 0;
    std::int32_t ymin = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float advance = 0;
};

struct RasterGlyph {
    /// The coverage from which a pixel counts as ink.
    static constexpr std::uint8_t kHalfCovered = 128;

    GlyphMetrics metrics;
    /// Empty for a glyph without an outline.
    GrayImage coverage;

    /// Whether any pixel is at least half covered.
    bool is_visible() const;
};

/// A parsed font. It never changes, and any number of threads may draw from it at once.
class FontFace {
public:
    ~FontFace();

    bool has_mapping(char32_t c) const { return glyph_index(c) != kMissingGlyph; }
    GlyphIndex glyph_index(char32_t c) const;

    /// Unhinted, with `size` pixels to the em.
    GlyphMetrics metrics(GlyphIndex glyph, float size) const;
    /// Nothing, and nothing allocated, when the bitmap would exceed the raster budget.
    std::optional<RasterGlyph> rasterize(GlyphIndex glyph, float size) const;

    /// The glyph of a character, for measuring: nothing when it is unmapped or beyond the budget.
    std::optional<RasterGlyph> probe(char32_t c, float size) const;

    /// Whether the character is mapped to a glyph with ink, which is drawn to find out only the
    /// first time that it is asked.
    bool draws_visibly(char32_t c) const;

    /// Identifies the font file. Not cryptographic.
    std::uint64_t file_hash() const { return file_hash_; }
    /// Tells this parsed font from every other that the process has parsed, even one of the same
    /// file, and from any parsed after it is gone.
    std::uint64_t id() const { return id_; }
    KeepGlyphs keeps_glyphs() const { return keeps_glyphs_; }
    /// The memory that the font keeps for as long as it lives: its file, its character map and what
    /// it has found out about each character.
    std::uint64_t held_bytes() const { return held_bytes_; }

private:
    friend Result<FontRef> parse_font(ByteSpan bytes, KeepGlyphs keep);

    FontFace();

    std::unique_ptr<OutlineReaderPool> readers_;
    /// Sorted by code point.
    std::vector<CharacterMapping> character_map_;
    /// For each mapping, whether its glyph has been drawn and found with ink.
    enum Visibility : std::uint8_t { kUnknown, kVisible, kInvisible };
    std::unique_ptr<std::atomic<Visibility>[]> visibility_;
    std::uint64_t file_hash_ = 0;
    std::uint64_t id_ = 0;
    KeepGlyphs keeps_glyphs_ = KeepGlyphs::Yes;
    std::uint64_t held_bytes_ = 0;
};

/// Parses a TrueType or OpenType file, or the first face of a collection, keeping a copy of the
/// bytes. Fails with `invalid_font`.
Result<FontRef> parse_font(ByteSpan bytes, KeepGlyphs keep = KeepGlyphs::Yes);

/// Whether the font really draws the character: many map it to an empty placeholder. Mapped white
/// space counts as drawn.
bool has_visible_glyph(const FontFace& font, char32_t c);

/// Whether this is the one known font whose Greek letters and set symbols are too poor to use.
bool has_untrusted_symbols(const FontFace& font);

}  // namespace talvine::fonts
