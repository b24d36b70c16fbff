/*
 * Checks the tokens that carry a reader from one page of a trajectory to the next. A request is
 * opened against a snapshot of the store, moved on by a number of entries, encoded as base64 JSON,
 * and opened again from that token. What the token holds must agree with both the new request and
 * the current store, otherwise a message refuses it.
 */
#include "mcp/inputs/cursor.hpp"

#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "mcp/error.hpp"
#include "support/results.hpp"

namespace talvine::mcp::trajectory {
namespace {

using test::must;

constexpr Snapshot kStore{.revision = 3, .review_seq = 10, .feedback_rowid = 5};

std::string token_of(std::string_view text) {
    return base64_encode(as_bytes(text), Base64::UrlSafeUnpadded);
}

TEST(Cursor, TheNextPageKeepsTheSnapshotAndTheFilters) {
    const Cursor first = must(open_cursor({.draft_id = "d", .section = 2, .offset = 1}, kStore));
    const std::string token = encode_cursor(next_cursor(first, 12).value());
    // The offset is 1 + 12 = 13.
    EXPECT_EQ(token, token_of(R"({"draft_id":"d","revision":3,"review_seq":10,"feedback_rowid":5,)"
                              R"("section":2,"feedback_origin":null,"offset":13})"));

    const Snapshot later{.revision = 4, .review_seq = 11, .feedback_rowid = 6};
    const Cursor expected{"d", 3, 10, 5, 2, std::nullopt, 13};
    // The store has moved on to 4, 11 and 6, but the token keeps 3, 10 and 5, so later pages
    // continue the listing that the first one began.
    EXPECT_EQ(must(open_cursor({.draft_id = "d", .token = token}, later)), expected);
    // Repeating the revision and section is allowed as long as they equal those in the token.
    EXPECT_EQ(must(open_cursor({"d", token, 3, 2}, later)), expected);
}

// The last offset is 4294967295, the largest 32-bit value. One more entry reaches it exactly; two
// would pass it, so there is no next cursor.
TEST(Cursor, NoneIsIssuedPastTheLastOffset) {
    EXPECT_TRUE(next_cursor({.offset = 4'294'967'294}, 1));
    EXPECT_FALSE(next_cursor({.offset = 4'294'967'294}, 2));
}

// The good token is for revision 2 with no filters, so naming revision 3 or a section contradicts
// it. An offset is refused even when it is 0, because its presence counts. The last two tokens go
// beyond the store, with review 11 where 10 is the latest, or below zero.
TEST(Cursor, ATokenMustFitTheRequestAndTheStore) {
    const std::string good = token_of(R"(["d",2,10,5,null,null,12])");
    const std::string_view mismatch = "Cursor belongs to a different draft, revision or filter";
    const std::string_view bounds = "Invalid trajectory snapshot bounds";
    const std::pair<CursorRequest, std::string_view> cases[] = {
        {{"d", good + "=="}, "Invalid trajectory cursor: not URL-safe base64 without padding"},
        {{"d", token_of("7")},
         "Invalid trajectory cursor: invalid type: integer `7`, expected struct Cursor at line 1 "
         "column 1"},
        {{.draft_id = "other", .token = good, .offset = 0}, "Omit offset when continuing a cursor"},
        {{"other", good}, mismatch},
        {{.draft_id = "d", .token = good, .revision = 3}, mismatch},
        {{.draft_id = "d", .token = good, .section = 1}, mismatch},
        {{.draft_id = "d", .token = good, .feedback_origin = inputs::FeedbackOrigin::UserQuote},
         mismatch},
        {{.draft_id = "d", .revision = 4}, "Unknown revision (latest: 3)"},
        {{"d", token_of(R"(["d",0,0,0,null,null,0])")}, "Unknown revision (latest: 3)"},
        {{"d", token_of(R"(["d",1,11,0,null,null,0])")}, bounds},
        {{"d", token_of(R"(["d",1,0,-1,null,null,0])")}, bounds},
    };
    for (const auto& [request, message] : cases) {
        const Result<Cursor> cursor = open_cursor(request, kStore);
        // Stops here on an unexpected success, since the next line needs an error to read.
        ASSERT_FALSE(cursor) << message;
        EXPECT_EQ(error_text(cursor.error()), message);
    }
}

}  // namespace
}  // namespace talvine::mcp::trajectory
