#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/fonts/font_face.hpp"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace talvine::fonts {

/// One font opened in a FreeType instance of its own, for one thread at a time.
class OutlineReader {
public:
    /// `bytes` must outlive the reader.
    static Result<std::unique_ptr<OutlineReader>> open(ByteSpan bytes);

    OutlineReader(const OutlineReader&) = delete;
    OutlineReader& operator=(const OutlineReader&) = delete;
    ~OutlineReader();

    /// Sorted by code point; empty for a font without a Unicode character map.
    std::vector<CharacterMapping> character_map();
    /// A glyph that cannot be read has no outline.
    GlyphMetrics metrics(GlyphIndex glyph, float size);
    std::optional<RasterGlyph> rasterize(GlyphIndex glyph, float size);

private:
    OutlineReader() = default;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

/// Lends each concurrent user of a font a reader of its own, since FreeType's faces are not
/// thread-safe. The lock is held only while a reader changes hands, never while it draws.
class OutlineReaderPool {
    struct GiveBack {
        OutlineReaderPool* pool;
        void operator()(OutlineReader* reader) const;
    };

public:
    using Lease = std::unique_ptr<OutlineReader, GiveBack>;

    explicit OutlineReaderPool(ByteSpan bytes) : bytes_(bytes.begin(), bytes.end()) {}

    Result<Lease> borrow();

private:
    const Bytes bytes_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<OutlineReader>> idle_;
};

}  // namespace talvine::fonts
