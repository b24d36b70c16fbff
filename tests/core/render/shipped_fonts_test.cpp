#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "support/render/sample_job.hpp"

namespace talvine::render {
namespace {

TEST(ShippedFonts, WriteAccentedLettersInTheDefaultHand) {
    const RenderJob job = test::sample_job("", {});
    for (const char32_t c : CodePoints("éçñüßāŁ")) {
        EXPECT_TRUE(fonts::has_visible_glyph(job.fonts.primary(), c)) << to_utf8({&c, 1});
    }
}

}  // namespace
}  // namespace talvine::render
