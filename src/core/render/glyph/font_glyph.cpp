#include "core/render/glyph/font_glyph.hpp"

#include <bit>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "core/render/glyph/budget.hpp"

namespace talvine::render::glyph::source {
namespace {

Glyph to_glyph(fonts::RasterGlyph raster) {
    const fonts::GlyphMetrics box = raster.metrics;
    return trimmed_glyph(std::move(raster.coverage), max_of(box.advance, box.xmin + box.width),
                         box.xmin, -(box.ymin + box.height));
}

/// The characters that fonts have drawn in this process, for any job and any thread: a page asked
/// for again, or another in the same hand, finds most of its characters drawn already. The most
/// recently used are kept within a number of bytes. A glyph is copied in and out outside the lock,
/// so that threads wait only for the bookkeeping.
class DrawnGlyphs {
public:
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{16} << 20;
    /// A larger glyph is drawn each time: kept, it would push out hundreds of the size of a page's
    /// writing, for a size that few pages ask for.
    static constexpr std::uint64_t kMaxGlyphBytes = kMaxBytes / 64;

    struct Key {
        std::uint64_t font;
        char32_t code;
        std::uint32_t size;

        bool operator==(const Key&) const = default;
    };

    static Key key_of(const fonts::FontFace& font, char32_t c, float size) {
        return {font.id(), c, std::bit_cast<std::uint32_t>(size)};
    }

    std::optional<Glyph> find(const Key& key) {
        std::shared_ptr<const Glyph> glyph;
        {
            const std::lock_guard lock(mutex_);
            const auto found = index_.find(key);
            if (found == index_.end()) return std::nullopt;
            entries_.splice(entries_.begin(), entries_, found->second);
            glyph = found->second->glyph;
        }
        return *glyph;
    }

    void insert(const Key& key, const Glyph& glyph) {
        const std::uint64_t bytes = bytes_of(glyph);
        if (bytes > kMaxGlyphBytes) return;
        auto kept = std::make_shared<const Glyph>(glyph);
        // Freed once the lock is let go.
        std::list<Entry> pushed_out;
        const std::lock_guard lock(mutex_);
        if (index_.contains(key)) return;
        while (bytes_ + bytes > kMaxBytes) {
            bytes_ -= bytes_of(*entries_.back().glyph);
            index_.erase(entries_.back().key);
            pushed_out.splice(pushed_out.end(), entries_, std::prev(entries_.end()));
        }
        entries_.push_front({key, std::move(kept)});
        index_.emplace(key, entries_.begin());
        bytes_ += bytes;
    }

    KeptGlyphs count() {
        const std::lock_guard lock(mutex_);
        return {entries_.size(), bytes_};
    }

private:
    struct Entry {
        Key key;
        std::shared_ptr<const Glyph> glyph;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(key.font * 0x9E3779B97F4A7C15 ^
                                              (std::uint64_t{key.code} << 32 | key.size));
        }
    };

    /// The bitmap and what the cache spends to hold it.
    static std::uint64_t bytes_of(const Glyph& glyph) {
        constexpr std::uint64_t kBookkeeping = 128;
        return glyph.bitmap.pixels.size() + kBookkeeping;
    }

    std::mutex mutex_;
    /// The most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<Key, std::list<Entry>::iterator, Hash> index_;
    std::uint64_t bytes_ = 0;
};

DrawnGlyphs& drawn_glyphs() {
    static DrawnGlyphs glyphs;
    return glyphs;
}

}  // namespace

KeptGlyphs kept_glyphs() {
    return drawn_glyphs().count();
}

Result<Glyph> font_glyph(const fonts::FontFace& font, char32_t c, float size) {
    const fonts::GlyphIndex index = font.glyph_index(c);
    if (index == fonts::kMissingGlyph && (is_white_space(c) || is_control(c))) {
        return Glyph::blank(font.metrics(index, size).advance);
    }
    const bool kept = font.keeps_glyphs() == fonts::KeepGlyphs::Yes;
    const DrawnGlyphs::Key key = DrawnGlyphs::key_of(font, c, size);
    if (kept) {
        if (auto drawn = drawn_glyphs().find(key)) return std::move(*drawn);
    }
    auto raster = font.rasterize(index, size);
    if (!raster) return fail(raster_budget_error());
    Glyph glyph = to_glyph(std::move(*raster));
    if (kept) drawn_glyphs().insert(key, glyph);
    return glyph;
}

std::optional<Glyph> native_glyph(const fonts::FontFace& font, char32_t c, float size) {
    auto raster = font.probe(c, size);
    if (!raster || !raster->is_visible()) return std::nullopt;
    const auto missing = font.rasterize(fonts::kMissingGlyph, size);
    if (missing && missing->coverage.pixels == raster->coverage.pixels) return std::nullopt;
    return to_glyph(std::move(*raster));
}

}  // namespace talvine::render::glyph::source
