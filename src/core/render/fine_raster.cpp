#include "core/render/fine_raster.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "base/scope_exit.hpp"
#include "core/imaging/page_memory.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/ink/rigid.hpp"
#include "core/render/ink/text_ink.hpp"
#include "core/render/source_map.hpp"

namespace talvine::render::fine {
namespace {

using fine_edit::FineGlyphImage;
using fine_edit::SourceRange;
using glyph::Glyph;

constexpr int kMaxBorder = 96;
/// The most that a piece of a character shifts by, in standard deviations, as a share of the size:
/// about a third of the width of its strokes. A shift as wide as a stroke takes a character apart.
constexpr float kMostShiftShare = 0.03F;
/// 2^64 over the golden ratio: spreads consecutive ids over all seeds.
constexpr std::uint64_t kIdSpread = 0x9E3779B97F4A7C15;

/// Room around a glyph for its ink to be turned and shifted into.
int border_for(const Glyph& glyph, const Parameters& config) {
    const auto side = static_cast<float>(std::max(glyph.width(), glyph.height()));
    const float shift = std::max(config.perturb_x_sigma, config.perturb_y_sigma);
    return std::clamp(ceil_to<int>(side * config.perturb_theta_sigma * 2 + shift * 3), 0,
                      kMaxBorder);
}

/// The job's pen on a canvas without margins, where a rigid stroke may move anywhere.
///
/// Small writing is the same hand made smaller: its pieces shift no further than in proportion to
/// its size. A turn moves the ends of a piece in proportion to the piece already.
Parameters unbounded_pen(const Parameters& config) {
    const float most_shift = kMostShiftShare * config.font_size;
    Parameters pen;
    pen.perturb_x_sigma = std::min(config.perturb_x_sigma, most_shift);
    pen.perturb_y_sigma = std::min(config.perturb_y_sigma, most_shift);
    pen.perturb_theta_sigma = config.perturb_theta_sigma;
    pen.ink_depth_sigma = config.ink_depth_sigma;
    pen.fill = config.fill;
    pen.word_spacing = pen.left_margin = pen.right_margin = pen.top_margin = pen.bottom_margin = 0;
    return pen;
}

/// Copies `source` into blank coverage with its top-left pixel at (x, y), which must fit.
void paste(GrayImage& target, const GrayImage& source, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t row = 0; row < source.height; ++row) {
        std::memcpy(target.row(y + row).data() + x, source.row(row).data(), source.width);
    }
}

/// A canvas and a coverage kept blank between the glyphs of a thread, so that a glyph neither
/// allocates nor clears a canvas of its own: each leaves them blank again.
struct Scratch {
    RgbaImage canvas;
    InkCoverage coverage;
};

/// Scratch larger than this many pixels is given back after the glyph that needed it.
constexpr std::size_t kMostScratchKept = std::size_t{1} << 20;

Scratch& thread_scratch() {
    thread_local Scratch scratch;
    return scratch;
}

// A thread that goes idle gives back its scratch along with its pages.
[[maybe_unused]] const bool kScratchReleasedWithPages =
    imaging::release_also([] { thread_scratch() = {}; });

[[maybe_unused]] bool is_blank(const Scratch& scratch) {
    const auto zero = [](auto pixel) { return pixel == decltype(pixel){}; };
    return std::ranges::all_of(scratch.canvas.pixels, zero) &&
           std::ranges::all_of(scratch.coverage.pixels, zero);
}

/// Gives blank `image` the size of `width` × `height`: its pixels are all 0 and stay so.
template <class Pixel>
void resize_blank(Image<Pixel>& image, std::uint32_t width, std::uint32_t height) {
    image.pixels.resize(std::size_t{width} * height);
    image.width = width;
    image.height = height;
}

/// A rectangle of an image, in pixels from its top-left.
struct InkBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// Sets the pixels of `box` to 0.
template <class Pixel>
void blank(Image<Pixel>& image, const InkBox& box) {
    for (std::uint32_t y = box.top; y < box.top + box.height; ++y) {
        const std::span<Pixel> row = image.row(y).subspan(box.left, box.width);
        std::memset(static_cast<void*>(row.data()), 0, row.size_bytes());
    }
}

/// The first and one past the last value of `bytes` other than 0; none when all are 0. Eight at a
/// time, since most of a glyph's canvas is blank.
std::optional<std::pair<std::size_t, std::size_t>> nonzero_span(
    std::span<const std::uint8_t> bytes) {
    static_assert(std::endian::native == std::endian::little);
    std::size_t first = 0;
    for (std::uint64_t word = 0; first + sizeof word <= bytes.size(); first += sizeof word) {
        std::memcpy(&word, bytes.data() + first, sizeof word);
        if (word != 0) {
            first += std::countr_zero(word) / 8;
            break;
        }
    }
    while (first < bytes.size() && bytes[first] == 0)
        ++first;
    if (first == bytes.size()) return std::nullopt;
    std::size_t end = bytes.size();
    for (std::uint64_t word = 0; end >= first + sizeof word; end -= sizeof word) {
        std::memcpy(&word, bytes.data() + end - sizeof word, sizeof word);
        if (word != 0) return std::pair(first, end - std::countl_zero(word) / 8);
    }
    while (bytes[end - 1] == 0)
        --end;
    return std::pair(first, end);
}

/// Grows to the smallest box around the rows and columns that it is shown.
struct BoxFinder {
    std::uint32_t left = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;

    void include(std::uint32_t y, std::size_t first, std::size_t end) {
        left = std::min(left, static_cast<std::uint32_t>(first));
        right = std::max(right, static_cast<std::uint32_t>(end));
        top = std::min(top, y);
        bottom = y + 1;
    }
    std::optional<InkBox> box() const {
        if (top > bottom) return std::nullopt;
        return InkBox{left, top, right - left, bottom - top};
    }
};

/// An image of `width` × `height` pixels of ink, whose top-left pixel lies at (x, y) on the page,
/// with the margin around it: `write_row(row, pixels)` writes each row of the ink.
template <class WriteRow>
FineGlyphImage with_margin(std::uint32_t width, std::uint32_t height, int x, int y,
                           const WriteRow& write_row) {
    FineGlyphImage image;
    image.coverage = InkCoverage(width + 2 * kImageMargin, height + 2 * kImageMargin);
    for (std::uint32_t row = 0; row < height; ++row)
        write_row(row, image.coverage.row(kImageMargin + row).subspan(kImageMargin, width));
    image.x = x - kImageMargin;
    image.y = y - kImageMargin;
    return image;
}

/// The coverage of the ink on `canvas`, whose top-left pixel lies at (x, y) on the page, as an
/// image cropped to its ink with the margin around it; none without ink. Only `reach` of the
/// canvas can have been drawn on, and the canvas is left blank.
std::optional<FineGlyphImage> take_ink(RgbaImage& canvas, const InkBox& reach, int x, int y) {
    // What was drawn on may hold more than ink: a pixel shaded to white is no coverage.
    BoxFinder drawn;
    BoxFinder inked;
    for (std::uint32_t row = reach.top; row < reach.top + reach.height; ++row) {
        const std::span<const std::uint8_t> bytes{
            reinterpret_cast<const std::uint8_t*>(canvas.row(row).data() + reach.left),
            std::size_t{reach.width} * 4};
        const auto drawn_bytes = nonzero_span(bytes);
        if (!drawn_bytes) continue;
        const std::size_t first = reach.left + drawn_bytes->first / 4;
        const std::size_t end = reach.left + (drawn_bytes->second + 3) / 4;
        drawn.include(row, first, end);
        // Nearly every pixel drawn on is ink, so the ends of the ink lie at those of the drawing.
        const Rgba* pixels = canvas.row(row).data();
        std::size_t ink_first = first;
        while (ink_first < end && ink::ink_coverage(pixels[ink_first]) == 0)
            ++ink_first;
        if (ink_first == end) continue;
        std::size_t ink_end = end;
        while (ink::ink_coverage(pixels[ink_end - 1]) == 0)
            --ink_end;
        inked.include(row, ink_first, ink_end);
    }

    std::optional<FineGlyphImage> image;
    if (const std::optional<InkBox> box = inked.box()) {
        image = with_margin(
            box->width, box->height, x + static_cast<int>(box->left),
            y + static_cast<int>(box->top), [&](std::uint32_t row, std::span<std::uint8_t> to) {
                ink::ink_coverage(canvas.row(box->top + row).subspan(box->left, box->width), to);
            });
    }
    if (const std::optional<InkBox> box = drawn.box()) blank(canvas, *box);
    return image;
}

/// `value` × `now` / `before`, truncated towards zero.
int rescaled(int value, int now, int before) {
    return saturate_cast<int>(std::int64_t{value} * now / before);
}

/// Collects the images of one unit.
struct UnitRaster {
    const PlacedGlyph& unit;
    int baseline;
    /// `unbounded_pen` of the job's settings.
    const Parameters& pen;
    std::uint64_t seed;
    bool hard;
    const CancelFlag& cancel;
    std::vector<FineGlyphImage> images = {};

    /// Inks `glyph` onto the blank `canvas`, at `border` from its top-left corner, and gives the
    /// part of the canvas outside which it drew nothing.
    Result<InkBox> ink(const Glyph& glyph, int border, Rng& rng, RgbaImage& canvas,
                       InkCoverage& coverage) const {
        resize_blank(canvas, glyph.width() + 2 * border, glyph.height() + 2 * border);
        if (unit.rigid) {
            const ink::RigidStroke stroke{
                .coverage = glyph.bitmap,
                .x = border,
                .y = border,
                .upright = unit.lined_structure,
                .bridging = unit.circuit,
                .max_shift_x = unit.max_shift_x,
                .max_turn = unit.max_turn,
                .max_shift_y = unit.on_rulings ? 0 : std::numeric_limits<float>::infinity()};
            const auto draw = hard ? ink::draw_rigid_stroke_nearest : ink::draw_rigid_stroke;
            TRY(draw(canvas, stroke, pen, rng, cancel));
            return InkBox{0, 0, canvas.width, canvas.height};
        }
        resize_blank(coverage, canvas.width, canvas.height);
        paste(coverage, glyph.bitmap, border, border);
        const auto at = static_cast<std::uint32_t>(border);
        const InkBox pasted{at, at, glyph.bitmap.width, glyph.bitmap.height};
        const Result<InkBox> inked = apply_ink(coverage, pasted, canvas, rng);
        // The ink takes coverage away and never adds to it: only the glyph's own box can be left.
        blank(coverage, pasted);
        return inked;
    }

    /// Inks `coverage`, which holds ink only within `pasted`, and gives the part of the canvas
    /// outside which it drew nothing.
    Result<InkBox> apply_ink(InkCoverage& coverage, const InkBox& pasted, RgbaImage& canvas,
                             Rng& rng) const {
        if (hard) {
            TRY(ink::apply_component_ink(coverage, canvas, pen, rng, cancel, unit.max_shift_x,
                                         unit.max_turn));
            return InkBox{0, 0, canvas.width, canvas.height};
        }
        // Without a pixel pasted there is no ink to draw.
        if (pasted.width == 0 || pasted.height == 0) return InkBox{};
        const ink::PixelBox within{pasted.left, pasted.top, pasted.left + pasted.width - 1,
                                   pasted.top + pasted.height - 1};
        const std::optional<ink::PixelBox> drawn = TRY(ink::apply_text_ink_within(
            coverage, within, canvas, pen, rng, cancel, unit.max_shift_x, unit.max_turn));
        if (!drawn) return InkBox{};
        return InkBox{drawn->left, drawn->top, drawn->width(), drawn->height()};
    }

    /// Adds a glyph whose bitmap lies at (dx, dy) from the unit's.
    Result<> render_fine_glyph(const Glyph& glyph, std::uint32_t id,
                               std::optional<SourceRange> source_range, int dx, int dy) {
        if (!glyph.inked) return {};
        const int border = border_for(glyph, pen);
        Rng rng(id * kIdSpread ^ seed);
        Scratch& scratch = thread_scratch();
#ifdef TALVINE_COSTLY_CHECKS
        // Looking costs as much as taking the ink off the canvas, so only a debug build looks.
        assert(is_blank(scratch) && "the last glyph of this thread left its scratch blank");
#endif
        // Whatever ends this glyph, a failure or an exception among them, the next one of this
        // thread starts on a blank canvas: one left with ink is given back.
        bool left_blank = false;
        const ScopeExit keep_blank([&] {
            if (!left_blank || scratch.canvas.pixels.size() > kMostScratchKept) scratch = {};
        });
        const InkBox reach = TRY(ink(glyph, border, rng, scratch.canvas, scratch.coverage));
        std::optional<FineGlyphImage> image =
            take_ink(scratch.canvas, reach, unit.ink_left() + dx - border,
                     baseline + unit.ink_top() + dy - border);
        left_blank = true;
        if (!image) return {};

        image->id = id;
        image->source_range = source_range;
        image->baseline = baseline;
        image->plain_table = unit.plain_table;
        image->plain_characters = unit.plain_characters;
        image->circuit = unit.circuit;
        images.push_back(std::move(*image));
        return {};
    }

    Result<> render_piece(const FinePieces& pieces, std::uint32_t ordinal) {
        auto [piece, x, y] = pieces.glyphs[ordinal];
        const auto across = [&](int n) { return rescaled(n, unit.glyph.width(), pieces.width); };
        const auto down = [&](int n) { return rescaled(n, unit.glyph.height(), pieces.height); };
        const int dx = across(x + piece.left - pieces.left);
        const int dy = down(y + piece.top - pieces.top);
        if (unit.glyph.width() != pieces.width || unit.glyph.height() != pieces.height) {
            piece.resample(std::max(across(piece.width()), 1), std::max(down(piece.height()), 1),
                           hard);
        }
        std::optional<SourceRange> source_range;
        if (ordinal < unit.source_ranges.size()) source_range = unit.source_ranges[ordinal];
        return render_fine_glyph(piece, unit.text_index + ordinal, source_range, dx, dy);
    }
};

}  // namespace

FineGlyphImage image_with_margin(const GrayImage& ink, int x, int y) {
    return with_margin(ink.width, ink.height, x, y,
                       [&](std::uint32_t row, std::span<std::uint8_t> to) {
                           std::ranges::copy(ink.row(row), to.begin());
                       });
}

Result<std::vector<FineGlyphImage>> render_fine_unit(const PlacedGlyph& placed, int baseline,
                                                     const Parameters& config, bool hard,
                                                     const CancelFlag& cancel) {
    const Parameters pen = unbounded_pen(config);
    UnitRaster raster{placed, baseline, pen, config.seed, hard, cancel};
    if (placed.pieces) {
        for (std::uint32_t ordinal = 0; ordinal < placed.pieces->glyphs.size(); ++ordinal) {
            TRY(raster.render_piece(*placed.pieces, ordinal));
        }
    } else {
        TRY(raster.render_fine_glyph(placed.glyph, placed.text_index,
                                     unit_source_range(placed.source_ranges), 0, 0));
    }
    return std::move(raster.images);
}

}  // namespace talvine::render::fine
