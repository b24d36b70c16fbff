/*
 * Hands a page's buffer back and checks by its address that the next image on the same thread is
 * drawn in it, fully repainted.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/imaging/page_memory.hpp"

namespace talvine::imaging {
namespace {

TEST(PageMemory, APageIsDrawnInTheMemoryOfAnEarlierOneWithNothingLeftOfIt) {
    RgbaImage earlier(300, 200, kOpaqueBlack);
    const Rgba* memory = earlier.pixels.data();
    keep_page_memory(std::move(earlier));
    EXPECT_TRUE(earlier.empty());

    // Another thread keeps memory of its own.
    std::thread([&] {
        EXPECT_NE(reused_image(100, 50, kOpaqueWhite).pixels.data(), memory);
    }).join();

    const RgbaImage page = reused_image(100, 50, kOpaqueWhite);
    EXPECT_EQ(page.pixels.data(), memory);
    EXPECT_EQ(page, RgbaImage(100, 50, kOpaqueWhite));
    // Leaves nothing kept on this thread for the tests that follow.
    release_page_memory();
}

}  // namespace
}  // namespace talvine::imaging
