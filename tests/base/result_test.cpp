/*
 * Checks how TRY passes on a value or leaves early with an error, and that copies of a cancel flag
 * share one state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "support/results.hpp"

namespace talvine {
namespace {

Result<std::unique_ptr<int>> boxed(int value) {
    if (value < 0) return fail("invalid_parameter", "negative");
    return std::make_unique<int>(value);
}

Result<int> doubled(int value, const CancelFlag& cancel) {
    TRY(check_cancelled(cancel));
    // TRY yields the box and the star opens it. Cancellation was checked first, so it hides the
    // negative value's error.
    return 2 * *TRY(boxed(value));
}

TEST(Result, TryYieldsTheValueOrReturnsTheFirstError) {
    const CancelFlag cancel;
    EXPECT_EQ(doubled(4, cancel), 8);
    EXPECT_EQ(test::outcome(doubled(-1, cancel)), "invalid_parameter: negative");

    CancelFlag(cancel).request_cancel();  // Through a copy, which shares the flag.
    EXPECT_EQ(test::outcome(doubled(-1, cancel)), "cancelled: 任务已取消");
}

}  // namespace
}  // namespace talvine
