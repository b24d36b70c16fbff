#include <gtest/gtest.h>

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/page_memory.hpp"
#include "core/render/ink/pieces.hpp"
#include "core/render/ink/rigid.hpp"
#include "core/render/ink/text_ink.hpp"
#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine::render::ink {
namespace {

using test::mask_of;
using test::must;

constexpr std::uint64_t kSeed = 11;

/// Grey ink without any irregularity, on a page without margins.
Parameters steady() {
    return {.word_spacing = 0,
            .left_margin = 0,
            .right_margin = 0,
            .top_margin = 0,
            .bottom_margin = 0,
            .perturb_x_sigma = 0,
            .perturb_y_sigma = 0,
            .perturb_theta_sigma = 0,
            .ink_depth_sigma = 0,
            .fill = {128, 128, 128, 255}};
}

GrayImage alpha_of(const RgbaImage& canvas, std::uint8_t least = 0) {
    GrayImage alpha(canvas.width, canvas.height);
    std::ranges::transform(canvas.pixels, alpha.pixels.begin(),
                           [&](Rgba pixel) { return pixel.a >= least ? pixel.a : 0; });
    return alpha;
}

/// The centre of mass of the ink, and the slope of its long axis.
struct InkShape {
    double x = 0, y = 0, slope = 0;
};

InkShape shape_of(const RgbaImage& canvas) {
    double mass = 0, sum_x = 0, sum_y = 0, sum_xx = 0, sum_xy = 0;
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        for (std::uint32_t x = 0; x < canvas.width; ++x) {
            const double alpha = canvas.at(x, y).a;
            mass += alpha;
            sum_x += alpha * x;
            sum_y += alpha * y;
            sum_xx += alpha * x * x;
            sum_xy += alpha * x * y;
        }
    }
    return {sum_x / mass, sum_y / mass,
            (sum_xy * mass - sum_x * sum_y) / (sum_xx * mass - sum_x * sum_x)};
}

Parameters shaky() {
    Parameters parameters = steady();
    parameters.perturb_x_sigma = parameters.perturb_y_sigma = 3;
    parameters.perturb_theta_sigma = 0.2f;
    return parameters;
}

/// A bar whose centre is (40, 30) when it is put at (20, 29).
const GrayImage kBar(41, 3, 255);

void expect_bar_moved(const RgbaImage& canvas, float dx, float dy, float angle) {
    const InkShape shape = shape_of(canvas);
    EXPECT_NEAR(shape.x, 40 + dx, 0.5);
    EXPECT_NEAR(shape.y, 30 + dy, 0.5);
    EXPECT_NEAR(shape.slope, -std::tan(angle), 0.02);
}

TEST(TextInk, WithoutIrregularityCoverageBecomesInkAndNothingIsDrawnByChance) {
    const GrayImage mask = mask_of({{0, 40, 255}, {0, 0, 0}, {128, 0, 1}});
    InkCoverage coverage = mask;
    RgbaImage canvas(3, 3);
    Rng rng(kSeed);
    must(apply_text_ink(coverage, canvas, steady(), rng, {}));
    EXPECT_EQ(alpha_of(canvas), mask);
    EXPECT_EQ(coverage, InkCoverage(3, 3));
    EXPECT_EQ(rng.next_u32(), Rng(kSeed).next_u32());
}

/// The owner of each pixel of a band, by the digit of its piece; '.' for none.
std::string owners_of(const std::vector<std::string>& picture) {
    // 'S' is solid, 'f' faint, anything else empty.
    InkCoverage coverage(static_cast<std::uint32_t>(picture[0].size()),
                         static_cast<std::uint32_t>(picture.size()));
    for (std::uint32_t y = 0; y < coverage.height; ++y) {
        for (std::uint32_t x = 0; x < coverage.width; ++x)
            coverage.at(x, y) = picture[y][x] == 'S' ? 200 : picture[y][x] == 'f' ? 60 : 0;
    }
    const InkPieces pieces = must(
        InkPieces::find(coverage, {0, 0, coverage.width - 1, coverage.height - 1}, CancelFlag{}));
    std::string owners;
    for (std::uint32_t y = 0; y < coverage.height; ++y) {
        for (std::uint32_t x = 0; x < coverage.width; ++x) {
            const auto owner = pieces.owner(x, y);
            owners += owner ? static_cast<char>('0' + *owner) : '.';
        }
        owners += '\n';
    }
    return owners;
}

TEST(InkPieces, SolidInkJoinsThroughSidesAndTheNearestPieceTakesTheFaintEdge) {
    // A piece reached only by turning back up, two pieces meeting at a corner, a faint pixel
    // between two pieces that goes to the first, and faint paths from two pieces that meet
    // halfway, where the piece found first wins the tie.
    EXPECT_EQ(owners_of({"S.S.ff.S", "S.S.S..S", "SSSf.S.f", ".f....Sf", "ffffff.f", "..f....S"}),
              "0.0.22.1\n"
              "0.0.2..1\n"
              "0000.3.1\n"
              ".0....44\n"
              "000044.4\n"
              "..0....5\n");
}

/// A band of solid and faint pixels in turn, in which every solid pixel is a piece of its own.
InkCoverage checkerboard(std::uint32_t size) {
    InkCoverage coverage(size, size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x)
            coverage.at(x, y) = (x + y) % 2 != 0 ? 200 : 60;
    }
    return coverage;
}

/// The bytes that the program has allocated and not yet freed.
std::size_t in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A thread keeps memory between bands: little of a band as large as a page, and what it keeps of
// one band leaves the next labelled as on a fresh thread.
TEST(InkPieces, AThreadKeepsLittleOfALargeBandAndLabelsTheNextAfresh) {
    const auto pieces_in = [](const InkCoverage& coverage) {
        const PixelBox band{0, 0, coverage.width - 1, coverage.height - 1};
        return must(InkPieces::find(coverage, band, CancelFlag{})).pieces().size();
    };
    const InkCoverage large = checkerboard(2000);
    const std::size_t before = in_use();
    EXPECT_EQ(pieces_in(large), 2'000'000u);
    EXPECT_LT(in_use(), before + (std::size_t{8} << 20));

    // Beside the grid's border, a piece at the end of a row and a faint pixel that no piece
    // reaches at the start of the next.
    std::vector<std::string> picture(40, std::string(60, '.'));
    picture[20].back() = 'S';
    picture[21].front() = 'f';
    std::string fresh;
    std::thread([&] { fresh = owners_of(picture); }).join();
    // Faint pixels that no piece takes stay in the grid that the thread keeps.
    EXPECT_EQ(pieces_in(InkCoverage(1000, 1000, 60)), 0u);
    EXPECT_EQ(owners_of(picture), fresh);
}

// A thread that goes idle gives back the grid and the patch that it kept for its next band, and
// draws as before once it works again.
TEST(TextInk, AThreadGivesBackWhatItKeptBetweenBandsWithItsPages) {
    const auto draw = [] {
        InkCoverage coverage(900, 900, 200);
        RgbaImage canvas(900, 900);
        Rng rng(kSeed);
        must(apply_text_ink(coverage, canvas, shaky(), rng, {}));
        return canvas;
    };
    std::size_t before = 0;
    std::size_t kept = 0;
    std::size_t released = 0;
    RgbaImage first;
    RgbaImage again;
    std::thread([&] {
        before = in_use();
        first = draw();
        kept = in_use() - first.pixels.capacity() * sizeof(Rgba);
        imaging::release_page_memory();
        released = in_use() - first.pixels.capacity() * sizeof(Rgba);
        again = draw();
    }).join();
    EXPECT_GT(kept, before + (std::size_t{3} << 20));
    EXPECT_LT(released, before + (std::size_t{64} << 10));
    EXPECT_EQ(again, first);
}

TEST(TextInk, EachPieceGetsOneShadeAndItsOwnFaintEdge) {
    InkCoverage coverage =
        mask_of({{200, 50, 200, 200, 0, 0, 0, 0, 50}, {0, 0, 0, 0, 200, 50, 50, 0, 0}});
    // Per pixel: the piece that it belongs to, or -1 for the unshaded fill.
    const std::pair<int, int> owners[] = {{0, 0},  {1, 0},  {2, 1},  {3, 1},
                                          {13, 2}, {14, 2}, {15, 2}, {8, -1}};
    Parameters parameters = steady();
    parameters.ink_depth_sigma = 30;
    RgbaImage canvas(9, 2);
    Rng rng(kSeed);
    must(apply_text_ink(coverage, canvas, parameters, rng, {}));

    Rng replay(kSeed);
    std::array<std::uint8_t, 3> shades{};
    for (auto& shade : shades)
        shade = saturate_cast<std::uint8_t>(128 + normal_sample(replay, 30));
    for (const auto& [pixel, piece] : owners)
        EXPECT_EQ(canvas.pixels[pixel].r, piece < 0 ? 128 : shades[piece]) << pixel;
}

TEST(TextInk, APieceIsShiftedAndThenTurnedByItsDraws) {
    // Bounds on the sideways shift and on the turn stop larger draws at them, and take nothing
    // else.
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    for (const auto& [max_shift_x, max_turn] :
         {std::pair{kUnbounded, kUnbounded}, std::pair{1.0f, 0.04f}}) {
        for (const auto apply : {apply_text_ink, apply_component_ink}) {
            InkCoverage coverage(80, 60);
            coverage.blit_max(kBar, 20, 29);
            RgbaImage canvas(80, 60);
            Rng rng(kSeed);
            must(apply(coverage, canvas, shaky(), rng, {}, max_shift_x, max_turn));

            Rng replay(kSeed);
            const float dx = std::clamp(normal_sample(replay, 3), -max_shift_x, max_shift_x);
            const float dy = normal_sample(replay, 3);
            const float angle = std::clamp(normal_sample(replay, 0.2f), -max_turn, max_turn);
            expect_bar_moved(canvas, dx, dy, angle);
            EXPECT_EQ(coverage, InkCoverage(80, 60));
            EXPECT_FALSE(apply(coverage, canvas, shaky(), rng, test::cancelled_flag(), max_shift_x,
                               max_turn));
        }
    }
}

TEST(TextInk, ATurnedPieceLandsWhereverItsInkCanReachAtAnyAngle) {
    // An L with a faint edge: one piece, whose solid pixels reach from (12, 12) to (37, 45).
    InkCoverage shape(28, 36);
    for (std::uint32_t y = 0; y < shape.height; ++y) {
        for (std::uint32_t x = 0; x < shape.width; ++x) {
            const bool stroke = (x >= 2 && x < 8 && y >= 2) || (y >= 28 && y < 34 && x >= 2);
            const bool edge = x >= 1 && y >= 1 && x < 27 && y < 35;
            shape.at(x, y) = stroke ? 255 : edge ? 60 : 0;
        }
    }
    Parameters parameters = shaky();
    parameters.perturb_theta_sigma = 1000;
    for (const float turn : {0.05f, 0.9f, 1.35f, 1.57f, 2.2f, 3.1f}) {
        InkCoverage coverage(80, 80);
        coverage.blit_max(shape, 10, 10);
        RgbaImage canvas(80, 80);
        Rng rng(kSeed);
        must(apply_text_ink(coverage, canvas, parameters, rng, {}, 1000, turn));

        Rng replay(kSeed);
        const double dx = normal_sample(replay, 3);
        const double dy = normal_sample(replay, 3);
        const double angle = std::clamp(normal_sample(replay, 1000), -turn, turn);
        const double center_x = 10 + (2 + 27) / 2.0;
        const double center_y = 10 + (2 + 35) / 2.0;
        for (std::uint32_t y = 0; y < canvas.height; ++y) {
            for (std::uint32_t x = 0; x < canvas.width; ++x) {
                const double across = x - center_x - dx;
                const double down = y - center_y - dy;
                const double u = across * std::cos(angle) - down * std::sin(angle) + center_x - 10;
                const double v = across * std::sin(angle) + down * std::cos(angle) + center_y - 10;
                // Summed along the row rather than computed, a point can round the other way.
                EXPECT_NEAR(canvas.at(x, y).a, to_alpha(shape, u, v), 1)
                    << "turn " << turn << " at " << x << ", " << y;
            }
        }
    }
}

TEST(TextInk, PiecesThrownOffThePageAreClippedAndStrayFaintInkStays) {
    Parameters parameters = steady();
    parameters.perturb_x_sigma = parameters.perturb_y_sigma = parameters.perturb_theta_sigma =
        10000;
    InkCoverage coverage = mask_of({{255, 0, 255, 0, 255, 0, 60}});
    RgbaImage canvas(7, 1);
    Rng rng(kSeed);
    must(apply_text_ink(coverage, canvas, parameters, rng, {}));
    EXPECT_EQ(alpha_of(canvas), mask_of({{0, 0, 0, 0, 0, 0, 60}}));
}

TEST(RigidStroke, TheTurnIsDrawnBeforeTheShiftEvenWhenUpright) {
    // Bounds stop larger draws at them, as they do for pieces of text.
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    for (const auto& [max_shift_x, max_turn] :
         {std::pair{kUnbounded, kUnbounded}, std::pair{1.0f, 0.04f}}) {
        for (const auto draw : {draw_rigid_stroke, draw_rigid_stroke_nearest}) {
            for (const bool upright : {false, true}) {
                RgbaImage canvas(80, 60);
                std::vector<std::uint32_t> profile(80);
                Rng rng(kSeed);
                must(draw(canvas,
                          {.coverage = kBar,
                           .x = 20,
                           .y = 29,
                           .column_profile = profile,
                           .upright = upright,
                           .max_shift_x = max_shift_x,
                           .max_turn = max_turn},
                          shaky(), rng, {}));

                Rng replay(kSeed);
                const float angle = std::clamp(normal_sample(replay, 0.2f), -max_turn, max_turn);
                const float dx = std::clamp(normal_sample(replay, 3), -max_shift_x, max_shift_x);
                expect_bar_moved(canvas, dx, normal_sample(replay, 3), upright ? 0 : angle);
                EXPECT_GT(canvas.at(40, profile[40] - 1).a, 0);
                EXPECT_EQ(canvas.at(40, profile[40]).a, 0);
            }
        }
    }
}

TEST(RigidStroke, StaysInsideTheWritingAreaOrInPlaceIfItCannot) {
    Parameters parameters = shaky();
    parameters.perturb_x_sigma = parameters.perturb_y_sigma = 500;
    parameters.top_margin = parameters.bottom_margin = 10;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        Rng rng(seed);
        const RigidPlacement placement = place_rigid_stroke({kBar, 0, 12}, 30, 28, parameters, rng);
        EXPECT_EQ(placement.angle, 0);
        EXPECT_EQ(placement.dx, 0);
        EXPECT_GE(placement.dy, -2);
        EXPECT_LE(placement.dy, 3);

        Rng replay(seed);
        for (int draw = 0; draw < 3; ++draw)
            normal_sample(replay, 1);
        EXPECT_EQ(rng.next_u32(), replay.next_u32());
    }
}

TEST(RigidStroke, AThinDiagonalWireStaysConnected) {
    GrayImage wire(30, 30);
    for (std::size_t i = 0; i < 30; ++i)
        wire.at(i, i) = 140;
    for (std::uint64_t seed = 0; seed < 10; ++seed) {
        const auto solid_groups = [&](auto draw, bool bridging) {
            RgbaImage canvas(70, 70);
            Rng rng(seed);
            must(draw(canvas, {.coverage = wire, .x = 20, .y = 20, .bridging = bridging}, shaky(),
                      rng, {}));
            return imaging::label_components(alpha_of(canvas, 128)).count;
        };
        EXPECT_EQ(solid_groups(draw_rigid_stroke, true), 1) << seed;
        EXPECT_EQ(solid_groups(draw_rigid_stroke_nearest, false), 1) << seed;
    }
}

}  // namespace
}  // namespace talvine::render::ink
