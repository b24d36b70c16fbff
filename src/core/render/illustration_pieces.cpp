/*
 * Cuts a sketched illustration into separate images, one for each label that has ink and one for
 * all the rest. Labels are looked for in a reduced ink mask of the source picture, and their boxes
 * are then scaled to the sketch, whose alpha is the ink to be cut. Each cut clears its box in the
 * shared remainder, so no ink is drawn twice, and the remainder becomes an image only after all
 * cuts. When the search gives up, the sketch stays in one image.
 */
#include "core/render/illustration_pieces.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include "base/numeric.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/resample.hpp"
#include "core/render/fine_raster.hpp"

namespace talvine::render::illustration {
namespace {

using fine_edit::FineGlyphImage;

constexpr double kAnalysisSide = 800;
/// Darkness × alpha from which a pixel is ink: just over 75 of 255 when opaque.
constexpr unsigned kInkThreshold = 19126;

// Beyond these counts a picture is a photograph or a page of text, and stays whole.
constexpr std::size_t kMaxComponents = 2048;
constexpr std::size_t kMaxCandidates = 512;
constexpr std::uint32_t kIdsPerIllustration = 32;

/// Keeps the ids of pieces apart from those of text items.
constexpr std::uint32_t kFirstPieceId = 1U << 29;
constexpr int kMinPieceSide = 5;
constexpr int kPiecePadding = 2;
constexpr int kMinRuleLength = 20;

/// A rectangle; `x1` and `y1` are just beyond its last column and row.
struct Bounds {
    // An empty box starts inside out, so that the first `include` takes over the other box's edges
    // unchanged.
    int x0 = std::numeric_limits<int>::max();
    int y0 = std::numeric_limits<int>::max();
    int x1 = 0;
    int y1 = 0;

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }

    void include(const Bounds& other) {
        *this = {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
                 std::max(y1, other.y1)};
    }
};

GrayImage ink_mask(const RgbaImage& picture) {
    // Capped at 1, so a small picture is not enlarged, while 1600 × 400 becomes 800 × 200. The
    // thin side of a long strip could round to 0, hence the floor of one pixel below.
    const double ratio =
        std::min({1.0, kAnalysisSide / picture.width, kAnalysisSide / picture.height});
    const auto reduced = [&](std::uint32_t side) {
        return std::max(round_to<std::uint32_t>(side * ratio), 1U);
    };
    const RgbaImage small = imaging::resize(picture, reduced(picture.width),
                                            reduced(picture.height), imaging::Filter::Area);
    GrayImage mask(small.width, small.height);
    std::ranges::transform(small.pixels, mask.pixels.begin(), [](Rgba pixel) {
        // The weights sum to 256, so white comes out as 255 and is never ink; nor is a fully
        // transparent pixel, whatever its colour.
        const unsigned luma = (77U * pixel.r + 150U * pixel.g + 29U * pixel.b) >> 8;
        return (255 - luma) * pixel.a >= kInkThreshold;
    });
    return mask;
}

/// Whether two marks stand side by side on one line, as the characters of a label do.
bool belong_together(const Bounds& a, const Bounds& b) {
    // Heights of 12 and 9 need an overlap of 3 rows and allow a gap of 9 columns. Boxes that share
    // columns have a negative gap, which passes.
    const int overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    const int gap = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
    const auto [lower, taller] = std::minmax({a.height(), b.height()});
    return overlap > 0 && 3 * overlap >= lower && gap <= 2 * taller / 3 + 1;
}

std::vector<Bounds> merge_marks(std::vector<Bounds> marks) {
    std::ranges::stable_sort(marks, {}, [](const Bounds& b) { return std::tuple(b.x0, b.y0); });
    std::vector<Bounds> merged;
    for (Bounds mark : marks) {
        const auto is_neighbour = [&](const Bounds& other) { return belong_together(mark, other); };
        // The mark grows with each neighbour and may then reach a box it missed before, so the
        // search starts over each time. This keeps any two boxes in `merged` from being
        // neighbours. Filling the hole with the last box loses the order, which `find` restores by
        // sorting.
        for (auto neighbour = std::ranges::find_if(merged, is_neighbour); neighbour != merged.end();
             neighbour = std::ranges::find_if(merged, is_neighbour)) {
            mark.include(*neighbour);
            *neighbour = merged.back();
            merged.pop_back();
        }
        merged.push_back(mark);
    }
    return merged;
}

/// Finds the labels of a drawing: small marks that touch none of its frames, axes and curves.
class LabelFinder {
public:
    explicit LabelFinder(const GrayImage& mask)
        : components_(imaging::label_components(mask)),
          width_(static_cast<int>(mask.width)),
          height_(static_cast<int>(mask.height)),
          bounds_(components_.count + 1) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                bounds_[components_.labels.at(x, y)].include({x, y, x + 1, y + 1});
            }
        }
    }

    std::vector<Bounds> find() const {
        if (components_.count > kMaxComponents) return {};
        std::vector<Bounds> marks;
        for (const Bounds& box : std::span(bounds_).subspan(1)) {
            if (!is_large(box) && box.width() * box.height() > 1) marks.push_back(box);
        }
        if (marks.size() > kMaxCandidates) return {};

        std::vector<Bounds> labels;
        for (const Bounds& box : merge_marks(std::move(marks))) {
            // The size is tested after merging, so that thin strokes can first join into a
            // character.
            if (box.width() < kMinPieceSide || box.height() < kMinPieceSide) continue;
            // The padded box is the one tested, so a mark within two pixels of a large component
            // stays in the drawing.
            if (!touches_drawing(padded(box))) labels.push_back(padded(box));
        }
        // At most 31 labels pass, which keeps their ids within the 32 set aside for one
        // illustration; with more, none is cut out.
        if (labels.size() >= kIdsPerIllustration) return {};
        std::ranges::stable_sort(labels, {},
                                 [](const Bounds& b) { return std::tuple(b.y0, b.x0); });
        return labels;
    }

private:
    bool is_large(const Bounds& box) const {
        // A mark 40 wide and 4 high is a rule, since 32 < 40. Otherwise, on a mask of 800 × 600, a
        // mark is large once either side exceeds 200.
        const bool rule = box.width() > kMinRuleLength && 8 * box.height() < box.width();
        return rule || box.width() > std::min(width_, height_) / 3 || box.height() > height_ / 3;
    }

    Bounds padded(const Bounds& box) const {
        // Clamped to the mask, because the box is used to index its rows and columns.
        return {std::max(box.x0 - kPiecePadding, 0), std::max(box.y0 - kPiecePadding, 0),
                std::min(box.x1 + kPiecePadding, width_),
                std::min(box.y1 + kPiecePadding, height_)};
    }

    bool touches_drawing(const Bounds& box) const {
        for (int y = box.y0; y < box.y1; ++y) {
            for (const auto label : components_.labels.row(y).subspan(box.x0, box.width())) {
                if (label != 0 && is_large(bounds_[label])) return true;
            }
        }
        return false;
    }

    imaging::Components components_;
    int width_;
    int height_;
    std::vector<Bounds> bounds_;  ///< By label; entry 0 is the background.
};

/// The box of the sketch that covers `box` of the mask.
Bounds scaled_to(const Bounds& box, const GrayImage& mask, const GrayImage& sketch) {
    // Starts round down and ends round up, so that no edge of a label is left behind: going from
    // 800 to 1000 columns, 101..103 becomes 126..129.
    const auto down = [](std::uint64_t at, std::uint64_t to, std::uint64_t from) {
        return static_cast<int>(at * to / from);
    };
    const auto up = [](std::uint64_t at, std::uint64_t to, std::uint64_t from) {
        return static_cast<int>(div_ceil(at * to, from));
    };
    return {down(box.x0, sketch.width, mask.width), down(box.y0, sketch.height, mask.height),
            up(box.x1, sketch.width, mask.width), up(box.y1, sketch.height, mask.height)};
}

GrayImage cut_out(GrayImage& plane, const Bounds& box) {
    // The copy has to come before the clearing, or the piece would be blank.
    GrayImage piece = plane.crop(box.x0, box.y0, box.width(), box.height());
    for (int y = box.y0; y < box.y1; ++y) {
        std::ranges::fill(plane.row(y).subspan(box.x0, box.width()), 0);
    }
    return piece;
}

Result<> charge(std::uint64_t& budget, std::uint64_t width, std::uint64_t height) {
    const std::uint64_t need = (width + 2 * fine::kImageMargin) * (height + 2 * fine::kImageMargin);
    // Compared before the subtraction, since the unsigned budget would otherwise wrap round to a
    // huge value.
    if (need > budget) return fail("invalid_layout", "插图蒙版超过当前页内存预算");
    budget -= need;
    return {};
}

FineGlyphImage part_of(const PlacedSketch& placed, std::uint32_t id, const GrayImage& ink, int dx,
                       int dy) {
    FineGlyphImage image = fine::image_with_margin(ink, placed.x + dx, placed.y + dy);
    image.id = id;
    image.illustration = placed.id;
    // The piece stands on its bottom edge: the baseline is the row just below its ink plane,
    // without the margin.
    image.baseline = placed.y + dy + static_cast<int>(ink.height);
    return image;
}

}  // namespace

InkCoverage alpha_coverage(const RgbaImage& image) {
    InkCoverage coverage(image.width, image.height);
    std::ranges::transform(image.pixels, coverage.pixels.begin(), &Rgba::a);
    return coverage;
}

Result<std::vector<FineGlyphImage>> render_illustration(const RgbaImage& picture,
                                                        const PlacedSketch& placed,
                                                        std::uint64_t budget,
                                                        const CancelFlag& cancel) {
    // `budget` is this call's own copy and every charge lowers it, so the sketch and its pieces
    // must fit into it together.
    TRY(charge(budget, placed.sketch.width, placed.sketch.height));
    const GrayImage mask = ink_mask(picture);
    TRY(check_cancelled(cancel));

    InkCoverage remainder = alpha_coverage(placed.sketch);
    std::vector<FineGlyphImage> images;
    // The illustration with id 2 numbers its pieces from `kFirstPieceId` + 64.
    std::uint32_t id = kFirstPieceId + kIdsPerIllustration * placed.id;
    for (const Bounds& label : LabelFinder(mask).find()) {
        TRY(check_cancelled(cancel));
        const Bounds box = scaled_to(label, mask, remainder);
        TRY(charge(budget, box.width(), box.height()));
        const GrayImage piece = cut_out(remainder, box);
        // Padded boxes can overlap, so an earlier cut may have taken the ink of this one; an empty
        // piece gets no image.
        if (ink::has_ink(piece.pixels)) {
            images.push_back(part_of(placed, id, piece, box.x0, box.y0));
        }
        // Advances past an empty piece too, so an id depends only on the label's place in the
        // sorted list.
        ++id;
    }
    // Built last, when the labels are gone from it, but put at the front of the list.
    images.insert(images.begin(), part_of(placed, placed.id, remainder, 0, 0));
    return images;
}

}  // namespace talvine::render::illustration
