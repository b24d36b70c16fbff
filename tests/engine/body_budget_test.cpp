#include "engine/http/body_budget.hpp"

#include <gmock/gmock.h>

#include <optional>

namespace talvine::engine::http {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kLimit = 128 * kMiB;

TEST(BodyBudget, ChargesWhatIsHeldAndAlwaysTakesASmallBody) {
    struct Case {
        std::uint64_t held_by_others;
        std::uint64_t held_before;
        std::uint64_t growth;
        bool admitted;
    };
    const Case cases[] = {
        {0, 0, 200 * kMiB, true},                  // alone, a body may exceed the budget
        {kLimit - kMiB, 0, kMiB, true},            // up to the limit
        {kLimit - kMiB, 0, kMiB + 1, false},       // a large body stops at the limit
        {kLimit, 0, 300, true},                    // a form, with large bodies holding it all
        {kLimit, kMiB - 300, 300, true},           // up to the size of a small body
        {kLimit, kMiB - 300, 301, false},          // past it, a body is large
        {kLimit + 31 * kMiB, 0, kMiB, true},       // small bodies have a reserve of their own,
        {kLimit + 31 * kMiB + 1, 0, kMiB, false},  // which also bounds them
    };
    for (const auto& [others, before, growth, admitted] : cases) {
        BodyBudget budget(kLimit);
        std::optional<BodyBudget::Share> other;
        if (others > 0) {
            ASSERT_TRUE(other.emplace(budget).grow(others));
        }
        BodyBudget::Share share(budget);
        ASSERT_TRUE(share.grow(before));
        EXPECT_EQ(share.grow(growth), admitted) << others << " " << before << " " << growth;
    }
}

TEST(BodyBudget, GivesBackWhatAShareHeld) {
    BodyBudget budget(kLimit);
    BodyBudget::Share held(budget);
    ASSERT_TRUE(held.grow(kLimit / 2));
    {
        BodyBudget::Share ended(budget);
        ASSERT_TRUE(ended.grow(kLimit / 2));
    }
    BodyBudget::Share next(budget);
    EXPECT_TRUE(next.grow(kLimit / 2));
    EXPECT_FALSE(next.grow(kMiB));
}

}  // namespace
}  // namespace talvine::engine::http
