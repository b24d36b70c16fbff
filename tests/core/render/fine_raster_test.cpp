/*
 * Verifies that a glyph's inked image does not depend on what was inked before it on the same
 * thread. The reference comes from a new thread, where nothing has been inked yet; then other
 * glyphs, the other pen, a cancelled call or a failed allocation go first, and the same glyph must
 * come out equal in coverage, position and id. To make an allocation fail at a chosen point, the
 * program's `operator new` is replaced by one that a counter of the calling thread can trip.
 */
#include "core/render/fine_raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

#include "support/images.hpp"
#include "support/results.hpp"

namespace {

/// Counts down the allocations of this thread, and fails the one that reaches zero.
thread_local int allocations_before_failure = -1;

}  // namespace

// Every allocation of this program passes here; it fails only where a test arms the count. The
// forms that free are replaced too, so that a checked build sees them paired.
void* operator new(std::size_t size) {
    // At -1 the count is off. A count of 2 lets two allocations pass and fails the third, and the
    // same decrement takes it back to -1, so arming it once causes one failure.
    if (allocations_before_failure >= 0 && allocations_before_failure-- == 0) {
        throw std::bad_alloc();
    }
    // `malloc(0)` may return null, which would look like a lack of memory, while `new` must return
    // a block even for size 0.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Goes through the throwing form, so these allocations are counted too.
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace talvine::render::fine {
namespace {

using fine_edit::FineGlyphImage;
using test::must;

constexpr int kBaseline = 200;

/// A ring with soft edges, which the ink cuts into pieces, shifts and turns.
PlacedGlyph ring(int size) {
    PlacedGlyph placed;
    placed.glyph.bitmap = InkCoverage(size, size);
    const double centre = (size - 1) / 2.0;
    // For size 40 the centre is 19.5 and `outer` is 18, so the full stroke runs from 9 to 18 px
    // from the centre, with a softer pixel of 90 on either side.
    const double outer = size / 2.0 - 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double from_stroke = std::abs(std::hypot(x - centre, y - centre) - outer * 0.75);
            const double half_stroke = outer * 0.25;
            placed.glyph.bitmap.at(x, y) = from_stroke <= half_stroke       ? 255
                                           : from_stroke <= half_stroke + 1 ? 90
                                                                            : 0;
        }
    }
    placed.glyph.inked = true;
    placed.glyph.top = -size;
    placed.x = 30;
    placed.text_index = 5;
    return placed;
}

PlacedGlyph rigid(PlacedGlyph placed) {
    placed.rigid = true;
    return placed;
}

/// The default hand's shifts, turns and shades.
Parameters wavering() {
    Parameters params;
    params.font_size = 60;
    params.seed = 11;
    return params;
}

std::vector<FineGlyphImage> rastered(const PlacedGlyph& placed, bool hard = false) {
    return must(render_fine_unit(placed, kBaseline, wavering(), hard, {}));
}

void expect_same(const std::vector<FineGlyphImage>& images,
                 const std::vector<FineGlyphImage>& expected, const std::string& after) {
    // Ends the helper when the counts differ, as the loop indexes both lists.
    ASSERT_EQ(images.size(), expected.size()) << after;
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].coverage, expected[i].coverage) << after;
        EXPECT_EQ(images[i].x, expected[i].x) << after;
        EXPECT_EQ(images[i].y, expected[i].y) << after;
        EXPECT_EQ(images[i].id, expected[i].id) << after;
    }
}

TEST(FineRaster, AGlyphIsInkedAsItIsAloneWhateverWasInkedBeforeIt) {
    for (const bool hard : {false, true}) {
        const PlacedGlyph glyph = ring(40);
        std::vector<FineGlyphImage> alone;
        std::thread([&] { alone = rastered(glyph, hard); }).join();
        ASSERT_EQ(alone.size(), 1u);

        // Cropped to its ink, with the margin blank.
        const InkCoverage& coverage = alone[0].coverage;
        const auto column_has_ink = [&](std::uint32_t x) {
            for (std::uint32_t y = 0; y < coverage.height; ++y)
                if (coverage.at(x, y) != 0) return true;
            return false;
        };
        const auto row_has_ink = [&](std::uint32_t y) {
            return std::ranges::any_of(coverage.row(y), [](std::uint8_t v) { return v != 0; });
        };
        const std::uint32_t margin = kImageMargin;
        for (std::uint32_t i = 0; i < margin; ++i) {
            EXPECT_FALSE(row_has_ink(i) || row_has_ink(coverage.height - 1 - i));
            EXPECT_FALSE(column_has_ink(i) || column_has_ink(coverage.width - 1 - i));
        }
        // Ink right behind the margin on all four sides shows that the crop is tight, not merely
        // that the border is blank.
        EXPECT_TRUE(row_has_ink(margin) && row_has_ink(coverage.height - 1 - margin));
        EXPECT_TRUE(column_has_ink(margin) && column_has_ink(coverage.width - 1 - margin));

        // All of these run on this one thread, and leftovers of a ring of 130 px would stand out
        // around one of 40.
        const std::vector<std::pair<std::string, std::function<void()>>> before = {
            {"a larger glyph", [&] { rastered(ring(130), hard); }},
            {"a rigid one", [&] { rastered(rigid(ring(130)), hard); }},
            {"the other pen", [&] { rastered(ring(130), !hard); }},
            {"one cancelled",
             [&] {
                 EXPECT_FALSE(render_fine_unit(ring(130), kBaseline, wavering(), hard,
                                               test::cancelled_flag()));
             }},
            {"itself", [&] { rastered(glyph, hard); }},
            {"one without pixels, by a pen that leaves it no border",
             [&] {
                 PlacedGlyph empty = ring(40);
                 empty.glyph.bitmap = InkCoverage();
                 // Without shifts and turns no room is kept around the bitmap, and with an empty
                 // bitmap the call succeeds but gives no images.
                 Parameters still = wavering();
                 still.perturb_x_sigma = still.perturb_y_sigma = still.perturb_theta_sigma = 0;
                 EXPECT_TRUE(must(render_fine_unit(empty, kBaseline, still, hard, {})).empty());
             }},
        };
        for (const auto& [name, raster] : before) {
            raster();
            expect_same(rastered(glyph, hard), alone, name + (hard ? ", hard" : ""));
        }
    }
}

TEST(FineRaster, AGlyphAfterOneThatRanOutOfMemoryIsInkedAsOnAFreshThread) {
    const PlacedGlyph glyph = ring(40);
    for (const PlacedGlyph& failing : {ring(130), rigid(ring(130))}) {
        for (const bool hard : {false, true}) {
            std::vector<FineGlyphImage> alone;
            std::thread([&] { alone = rastered(glyph, hard); }).join();
            // Each allocation in turn fails, from the first of the inking to the last.
            std::thread([&] {
                // Ends at the first count that one inking does not use up, when the call returns
                // without a throw. The exception is caught inside the thread, because one that
                // left it would end the program.
                for (int failure = 0;; ++failure) {
                    allocations_before_failure = failure;
                    bool failed = false;
                    try {
                        (void)render_fine_unit(failing, kBaseline, wavering(), hard, {});
                    } catch (const std::bad_alloc&) {
                        failed = true;
                    }
                    // A call that finished without failing leaves the count armed, and it would
                    // then trip some later allocation on this thread.
                    allocations_before_failure = -1;
                    if (!failed) break;
                    // Inked on the very thread where the allocation failed, so anything left half
                    // set up there would change the result.
                    expect_same(rastered(glyph, hard), alone,
                                "allocation " + std::to_string(failure) +
                                    (failing.rigid ? " of a rigid glyph" : "") +
                                    (hard ? ", hard" : ""));
                }
            }).join();
        }
    }
}

}  // namespace
}  // namespace talvine::render::fine
