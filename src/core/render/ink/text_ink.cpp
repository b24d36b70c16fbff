#include "core/render/ink/text_ink.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "base/scope_exit.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/page_memory.hpp"
#include "core/render/ink/pieces.hpp"
#include "core/render/ink/shade.hpp"

namespace talvine::render::ink {
namespace {

constexpr std::uint32_t kRowsPerCancelCheck = 32;
constexpr std::size_t kMostPatchBytesKept = std::size_t{1} << 20;
constexpr std::size_t kPixelsPerCancelCheck = 8192;
/// Far more than the steps of a row of samples drift by, and far less than a pixel.
constexpr double kSpareDistance = 1e-6;

GrayImage& kept_patch() {
    thread_local GrayImage patch;
    return patch;
}

// A thread that goes idle gives back its patch and spans along with its pages.
[[maybe_unused]] const bool kPatchReleasedWithPages =
    imaging::release_also([] { kept_patch() = {}; });

/// What chance does to one piece of ink.
struct Perturbation {
    float dx = 0;
    float dy = 0;
    float angle = 0;
    Rgba shade;
};

Perturbation draw_perturbation(const Parameters& parameters, Rng& rng, float max_shift_x,
                               float max_turn) {
    Perturbation result;
    result.dx =
        std::clamp(normal_sample(rng, parameters.perturb_x_sigma), -max_shift_x, max_shift_x);
    result.dy = normal_sample(rng, parameters.perturb_y_sigma);
    result.angle =
        std::clamp(normal_sample(rng, parameters.perturb_theta_sigma), -max_turn, max_turn);
    result.shade = draw_shade(parameters, rng);
    return result;
}

/// Where a perturbation takes the points of a piece, given relative to the piece's centre.
struct Motion {
    double cos;
    double sin;
    /// The page position of the moved centre.
    double x;
    double y;
    /// 1 / cos and 1 / sin, for bounds that keep a step to spare: the angle is a float, so that
    /// neither is infinite. Unused for a sine of 0.
    double inverse_cos;
    double inverse_sin;

    Motion(const InkPiece& piece, const Perturbation& change)
        : cos(std::cos(double{change.angle})),
          sin(std::sin(double{change.angle})),
          x(piece.center_x + change.dx),
          y(piece.center_y + change.dy),
          inverse_cos(1 / cos),
          inverse_sin(sin == 0 ? 0 : 1 / sin) {}
};

/// The canvas pixels that a moved piece can reach; `right` and `bottom` lie just outside.
struct TargetBox {
    std::uint32_t left;
    std::uint32_t top;
    std::uint32_t right;
    std::uint32_t bottom;
};

TargetBox target_box(const InkPiece& piece, const Motion& motion, const RgbaImage& canvas) {
    // Sampling reaches one pixel beyond the piece on every side.
    const PixelBox& box = piece.box;
    std::array<double, 4> xs{};
    std::array<double, 4> ys{};
    std::size_t corner = 0;
    for (const double u : {box.left - 1.0 - piece.center_x, box.right + 1.0 - piece.center_x}) {
        for (const double v : {box.top - 1.0 - piece.center_y, box.bottom + 1.0 - piece.center_y}) {
            xs[corner] = u * motion.cos + v * motion.sin + motion.x;
            ys[corner++] = v * motion.cos - u * motion.sin + motion.y;
        }
    }
    const auto [min_x, max_x] = std::ranges::minmax(xs);
    const auto [min_y, max_y] = std::ranges::minmax(ys);
    return {ceil_to<std::uint32_t>(min_x), ceil_to<std::uint32_t>(min_y),
            std::min(floor_to<std::uint32_t>(max_x + 1), canvas.width),
            std::min(floor_to<std::uint32_t>(max_y + 1), canvas.height)};
}

static_assert(std::endian::native == std::endian::little);

/// Eight values at a time, since most of a row is empty.
std::optional<std::int64_t> first_ink(std::span<const std::uint8_t> row) {
    std::size_t x = 0;
    for (std::uint64_t word = 0; x + sizeof word <= row.size(); x += sizeof word) {
        std::memcpy(&word, row.data() + x, sizeof word);
        if (word != 0) return static_cast<std::int64_t>(x + std::countr_zero(word) / 8);
    }
    for (; x < row.size(); ++x) {
        if (row[x] != 0) return static_cast<std::int64_t>(x);
    }
    return std::nullopt;
}

/// One past the last value with ink, in a row that has some.
std::int64_t end_of_ink(std::span<const std::uint8_t> row) {
    std::size_t end = row.size();
    for (std::uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, row.data() + end - sizeof word, sizeof word);
        if (word != 0) return static_cast<std::int64_t>(end - std::countl_zero(word) / 8);
    }
    while (row[end - 1] == 0)
        --end;
    return static_cast<std::int64_t>(end);
}

/// Where the rows of a patch hold ink, so that a moved piece is sampled only where it can give
/// some.
class InkColumns {
public:
    explicit InkColumns(const GrayImage& patch) : spans_(kept_spans()) {
        spans_.assign(patch.height, {});
        for (std::uint32_t y = 0; y < patch.height; ++y) {
            const auto row = patch.row(y);
            if (const auto first = first_ink(row)) spans_[y] = {*first, end_of_ink(row)};
        }
    }
    InkColumns(const InkColumns&) = delete;
    InkColumns& operator=(const InkColumns&) = delete;

    struct Steps {
        std::uint32_t first;
        std::uint32_t end;
    };

    /// The steps of a row of `count` samples, the first at (u, v) in the patch's inner
    /// coordinates, outside which every sample is certainly 0. The bounds keep a pixel to spare
    /// against the rounding of the steps.
    Steps reach(double u, double v, const Motion& motion, std::uint32_t count) const {
        if (count == 0) return {0, 0};
        // Far from upright, a row runs along the patch's columns and this gains little.
        if (!(std::abs(motion.cos) >= kLeastCos)) return {0, count};
        const double last_v = v + (count - 1.0) * motion.sin;
        // A sample at v reads the bordered rows floor(v) + 1 and floor(v) + 2.
        const std::int64_t top = clamp_row(std::floor(std::min(v, last_v)));
        const std::int64_t bottom = clamp_row(std::floor(std::max(v, last_v)) + 3);
        std::int64_t left = std::numeric_limits<std::int64_t>::max();
        std::int64_t right = std::numeric_limits<std::int64_t>::min();
        for (std::int64_t y = top; y <= bottom; ++y) {
            if (spans_[y].first == spans_[y].end) continue;
            left = std::min(left, spans_[y].first);
            right = std::max(right, spans_[y].end);
        }
        if (left > right) return {0, 0};
        // Bordered columns left .. right - 1 hold ink; a sample at u reads floor(u) + 1 and
        // floor(u) + 2, so only u in [left - 2, right - 1) can see it.
        const double low = (static_cast<double>(left) - 3 - u) * motion.inverse_cos;
        const double high = (static_cast<double>(right) - u) * motion.inverse_cos;
        const double from = std::floor(std::min(low, high)) - 1;
        const double to = std::ceil(std::max(low, high)) + 2;
        const double last = count;
        return {static_cast<std::uint32_t>(std::clamp(from, 0.0, last)),
                static_cast<std::uint32_t>(std::clamp(to, 0.0, last))};
    }

private:
    static constexpr double kLeastCos = 0.25;

    struct Span {
        std::int64_t first = 0;
        std::int64_t end = 0;
    };

    std::int64_t clamp_row(double row) const {
        return static_cast<std::int64_t>(std::clamp(row, 0.0, spans_.size() - 1.0));
    }

    /// The memory of the spans, kept by the thread from one piece to the next: a thread works on
    /// one piece at a time.
    static std::vector<Span>& kept_spans() {
        thread_local std::vector<Span> spans;
        return spans;
    }
    static inline const bool kReleasedWithPages =
        imaging::release_also([] { std::vector<Span>().swap(kept_spans()); });

    std::vector<Span>& spans_;
};

/// The steps `first` .. `end` of a row of samples, the first at (u, v) and each a motion's step
/// after the one before, narrowed to those that certainly lie inside the mask. A step and a
/// millionth of a pixel to spare on each side cover the rounding of the steps.
InkColumns::Steps inside_steps(double u, double v, const Motion& motion, const BorderedMask& mask,
                               std::uint32_t first, std::uint32_t end) {
    double low = 0;
    double high = static_cast<double>(end) - first;
    // The steps k from `first` at which 0 <= start + k * step < length.
    const auto narrow = [&](double start, double step, double inverse_step, double length) {
        if (step == 0) {
            if (!(start >= 0 && start < length)) high = low;
            return;
        }
        const double to_start = (kSpareDistance - start) * inverse_step;
        const double to_end = (length - kSpareDistance - start) * inverse_step;
        low = std::max(low, std::min(to_start, to_end) + 1);
        high = std::min(high, std::max(to_start, to_end) - 1);
    };
    narrow(u, motion.cos, motion.inverse_cos, mask.width());
    narrow(v, motion.sin, motion.inverse_sin, mask.height());
    if (!(low < high)) return {first, first};
    return {first + static_cast<std::uint32_t>(std::ceil(low)),
            first + static_cast<std::uint32_t>(std::max(std::ceil(low), std::floor(high)))};
}

/// Inks the page one band, a run of rows that hold ink, at a time, which keeps the label grid
/// small.
class TextInk {
public:
    TextInk(InkCoverage& coverage, PixelBox inked, RgbaImage& canvas, const Parameters& parameters,
            Rng& rng, const CancelFlag& cancel, float max_shift_x, float max_turn)
        : coverage_(coverage),
          inked_(inked),
          canvas_(canvas),
          parameters_(parameters),
          rng_(rng),
          cancel_(cancel),
          max_shift_x_(max_shift_x),
          max_turn_(max_turn),
          fill_(fill_color(parameters)) {}

    /// Gives the box of the canvas drawn on, if any.
    Result<std::optional<PixelBox>> run() {
        std::optional<PixelBox> band;
        for (std::uint32_t y = inked_.top; y <= inked_.bottom; ++y) {
            TRY(check_cancelled(cancel_));
            const auto row = coverage_.row(y).subspan(inked_.left, inked_.width());
            if (const auto first = first_ink(row)) {
                extend(band, static_cast<std::uint32_t>(*first) + inked_.left,
                       static_cast<std::uint32_t>(end_of_ink(row) - 1) + inked_.left, y);
            } else if (band) {
                TRY(ink_band(*std::exchange(band, std::nullopt)));
            }
        }
        if (band) TRY(ink_band(*band));
        return drawn_;
    }

private:
    /// Takes in row `y`, which holds ink from `first` to `last`.
    static void extend(std::optional<PixelBox>& band, std::uint32_t first, std::uint32_t last,
                       std::uint32_t y) {
        if (!band) band = PixelBox::of_pixel(first, y);
        band->include(first, y);
        band->include(last, y);
    }

    /// Takes the box of `from` into `drawn_`.
    void drew_within(const PixelBox& from) {
        if (!drawn_) drawn_ = from;
        drawn_->include(from.left, from.top);
        drawn_->include(from.right, from.bottom);
    }

    Result<> ink_band(PixelBox band) {
        // What is inked in place lies inside the band, and so do the pieces before they move.
        drew_within(band);
        const bool moves = parameters_.perturb_x_sigma != 0 || parameters_.perturb_y_sigma != 0 ||
                           parameters_.perturb_theta_sigma != 0;
        if (moves) {
            TRY(move_pieces(band));
        } else if (parameters_.ink_depth_sigma != 0) {
            return shade_pieces(band);
        }
        return ink_in_place(band, [&](std::uint32_t, std::uint32_t) { return fill_; });
    }

    /// Consumes whatever coverage the band still holds.
    template <class ColorAt>
    Result<> ink_in_place(PixelBox band, ColorAt color_at) {
        for (std::uint32_t y = band.top; y <= band.bottom; ++y) {
            TRY(check_cancelled(cancel_));
            const auto row = coverage_.row(y);
            if (!has_ink(row)) continue;
            for (std::uint32_t x = band.left; x <= band.right; ++x) {
                if (row[x] == 0) continue;
                imaging::blend_coverage(canvas_.at(x, y), color_at(x, y), std::exchange(row[x], 0));
            }
        }
        return {};
    }

    Result<> shade_pieces(PixelBox band) {
        const InkPieces labels = TRY(InkPieces::find(coverage_, band, cancel_));
        std::vector<Rgba> shades(labels.pieces().size());
        for (Rgba& shade : shades)
            shade = draw_shade(parameters_, rng_);
        return ink_in_place(band, [&](std::uint32_t x, std::uint32_t y) {
            const auto owner = labels.owner(x, y);
            return owner ? shades[*owner] : fill_;
        });
    }

    Result<> move_pieces(PixelBox band) {
        const InkPieces labels = TRY(InkPieces::find(coverage_, band, cancel_));
        // One patch after another in the same memory, kept by the thread for its next band
        // unless it grew large.
        GrayImage& patch = kept_patch();
        const ScopeExit let_go([&patch] {
            if (patch.pixels.capacity() > kMostPatchBytesKept) patch = {};
        });
        for (std::size_t index = 0; index < labels.pieces().size(); ++index) {
            TRY(labels.take_piece(index, coverage_, patch, cancel_));
            TRY(draw_piece(labels.pieces()[index], patch,
                           draw_perturbation(parameters_, rng_, max_shift_x_, max_turn_)));
        }
        return {};
    }

    /// `patch` holds the piece within an empty border.
    Result<> draw_piece(const InkPiece& piece, const GrayImage& patch, const Perturbation& change) {
        const Rgba shade = change.shade;
        if (shade.a == 255) {
            // An opaque shade seen through a mask value has that value for its alpha. Most of
            // it lands on blank canvas, where it is the pixel itself: the colour is put together
            // once, the alpha added per pixel.
            const std::uint32_t color =
                std::bit_cast<std::uint32_t>(Rgba{shade.r, shade.g, shade.b, 0});
            return draw_piece(
                piece, patch, change, [shade, color](Rgba& pixel, std::uint8_t value) {
                    if (value == 255 || pixel.a == 0) {
                        pixel = std::bit_cast<Rgba>(
                            color | std::bit_cast<std::uint32_t>(Rgba{0, 0, 0, value}));
                        return;
                    }
                    imaging::blend_pixel(pixel, {shade.r, shade.g, shade.b, value});
                });
        }
        return draw_piece(piece, patch, change, [shade](Rgba& pixel, std::uint8_t value) {
            imaging::blend_coverage(pixel, shade, value);
        });
    }

    /// `ink` blends the shade into a pixel through a mask value other than 0.
    template <class Ink>
    Result<> draw_piece(const InkPiece& piece, const GrayImage& patch, const Perturbation& change,
                        Ink ink) {
        const Motion motion(piece, change);
        const TargetBox target = target_box(piece, motion, canvas_);
        if (target.left < target.right && target.top < target.bottom)
            drew_within({target.left, target.top, target.right - 1, target.bottom - 1});
        const InkColumns columns(patch);
        // Held in locals, which the stores to the canvas cannot be taken to change.
        const BorderedMask mask(patch);
        const double step_u = motion.cos;
        const double step_v = motion.sin;
        for (std::uint32_t y = target.top; y < target.bottom; ++y) {
            TRY(check_cancelled(cancel_));
            const double dx = target.left - motion.x;
            const double dy = y - motion.y;
            double u = dx * motion.cos - dy * motion.sin + (piece.center_x - piece.box.left);
            double v = dx * motion.sin + dy * motion.cos + (piece.center_y - piece.box.top);
            const std::uint32_t width = target.right - target.left;
            const auto [first, end] = columns.reach(u, v, motion, width);
            // Each point is reached by adding, as the pixels before it were, so that it lies
            // exactly where it would have had they all been sampled.
            for (std::uint32_t i = 0; i < first; ++i) {
                u += motion.cos;
                v += motion.sin;
            }
            Rgba* const row = canvas_.pixels.data() + std::size_t{y} * canvas_.width + target.left;
            const auto [inside_first, inside_end] = inside_steps(u, v, motion, mask, first, end);
            const auto sample_from = [&](std::uint32_t from, std::uint32_t to, auto sample) {
                for (std::uint32_t i = from; i < to; ++i) {
                    if (const std::uint8_t value = sample(u, v)) ink(row[i], value);
                    u += step_u;
                    v += step_v;
                }
            };
            const auto checked = [&](double x, double y) { return mask.sample(x, y); };
            sample_from(first, inside_first, checked);
            sample_from(inside_first, inside_end,
                        [&](double x, double y) { return mask.sample_inside(x, y); });
            sample_from(inside_end, end, checked);
        }
        return {};
    }

    InkCoverage& coverage_;
    PixelBox inked_;
    std::optional<PixelBox> drawn_;
    RgbaImage& canvas_;
    const Parameters& parameters_;
    Rng& rng_;
    const CancelFlag& cancel_;
    float max_shift_x_;
    float max_turn_;
    Rgba fill_;
};

/// The solid pixels that hang together through their sides.
struct Component {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pixels;
    PixelBox box;
};

Result<Component> take_component(InkCoverage& coverage, std::uint32_t seed_x, std::uint32_t seed_y,
                                 const CancelFlag& cancel) {
    Component component{.box = PixelBox::of_pixel(seed_x, seed_y)};
    const auto take = [&](std::int64_t x, std::int64_t y) {
        if (coverage.at_or(x, y) < InkCoverage::kSolid) return;
        coverage.at(x, y) = 0;
        component.pixels.emplace_back(x, y);
    };
    take(seed_x, seed_y);
    // All pixels get one colour, so the order in which they are found does not show.
    for (std::size_t next = 0; next < component.pixels.size(); ++next) {
        if (next % kPixelsPerCancelCheck == 0) TRY(check_cancelled(cancel));
        const auto [x, y] = component.pixels[next];
        component.box.include(x, y);
        take(std::int64_t{x} - 1, y);
        take(std::int64_t{x} + 1, y);
        take(x, std::int64_t{y} - 1);
        take(x, std::int64_t{y} + 1);
    }
    return component;
}

void draw_component(RgbaImage& canvas, const Component& component, const Perturbation& change) {
    const auto center_x = static_cast<float>(component.box.center_x());
    const auto center_y = static_cast<float>(component.box.center_y());
    const float cos = std::cos(change.angle);
    const float sin = std::sin(change.angle);
    for (const auto& [source_x, source_y] : component.pixels) {
        const float u = static_cast<float>(source_x) - center_x;
        const float v = static_cast<float>(source_y) - center_y;
        const auto x = round_to<std::int64_t>(cos * u + sin * v + center_x + change.dx);
        const auto y = round_to<std::int64_t>(cos * v - sin * u + center_y + change.dy);
        if (canvas.contains(x, y)) imaging::blend_pixel_float(canvas.at(x, y), change.shade);
    }
}

}  // namespace

Result<> apply_text_ink(InkCoverage& coverage, RgbaImage& canvas, const Parameters& parameters,
                        Rng& rng, const CancelFlag& cancel, float max_shift_x, float max_turn) {
    if (coverage.empty()) return {};
    const PixelBox all{0, 0, coverage.width - 1, coverage.height - 1};
    TRY(TextInk(coverage, all, canvas, parameters, rng, cancel, max_shift_x, max_turn).run());
    return {};
}

Result<std::optional<PixelBox>> apply_text_ink_within(InkCoverage& coverage, PixelBox inked,
                                                      RgbaImage& canvas,
                                                      const Parameters& parameters, Rng& rng,
                                                      const CancelFlag& cancel, float max_shift_x,
                                                      float max_turn) {
    return TextInk(coverage, inked, canvas, parameters, rng, cancel, max_shift_x, max_turn).run();
}

Result<> apply_component_ink(InkCoverage& coverage, RgbaImage& canvas, const Parameters& parameters,
                             Rng& rng, const CancelFlag& cancel, float max_shift_x,
                             float max_turn) {
    for (std::uint32_t y = 0; y < coverage.height; ++y) {
        if (y % kRowsPerCancelCheck == 0) TRY(check_cancelled(cancel));
        for (std::uint32_t x = 0; x < coverage.width; ++x) {
            if (coverage.at(x, y) < InkCoverage::kSolid) continue;
            const Component component = TRY(take_component(coverage, x, y, cancel));
            draw_component(canvas, component,
                           draw_perturbation(parameters, rng, max_shift_x, max_turn));
        }
    }
    return {};
}

}  // namespace talvine::render::ink
