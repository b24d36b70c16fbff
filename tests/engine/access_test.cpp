/*
 * Checks the rules by which the engine admits a request: where it comes from, which token it
 * carries and how many came before it. The first three tests are tables of input and expected
 * result, and the last passes its own times to the rate table, so five minutes go by without
 * waiting.
 */
#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "engine/access/guard.hpp"
#include "engine/http/url.hpp"

namespace talvine::engine::access {
namespace {

using namespace std::chrono_literals;

// The second column holds an origin or, for a URL that has none, the error text. A port is dropped
// only when it is the default of its own scheme, so 80 goes from http but stays with https. A
// backslash ends the host as a slash does, and what stands before an @ is no host.
TEST(Origins, AreSerialisedAsABrowserDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP://Example.ORG:80/a?b#c", "http://example.org"},
        {"https://example.org:0080", "https://example.org:80"},
        {"http://good.org@evil.org/", "http://evil.org"},
        {"http://evil.org\\@good.org/", "http://evil.org"},
        {"http://0x7f.1:5006", "http://127.0.0.1:5006"},
        {"http://[0:0::1]:1", "http://[::1]:1"},
        {"http://[::ffff:1.2.3.4]", "http://[::ffff:102:304]"},
        {"file:///etc/passwd", "null"},
        {"", "relative URL without a base"},
        {"http://", "empty host"},
        {"http://a:65536", "invalid port number"},
        {"http://1.2.3.256", "invalid IPv4 address"},
        {"http://a%2fb", "invalid domain character"},
    };
    for (const auto& [url, expected] : cases) {
        const auto origin = http::origin_of(url);
        EXPECT_EQ(origin ? *origin : origin.error(), expected) << url;
    }
}

// True means foreign. An allowed origin outweighs a cross-site mark, but not a foreign referer or
// a host that is not allowed. A request with none of these headers passes.
TEST(Access, TellsForeignRequestsFromOurOwn) {
    const std::vector<std::string> allowed{"http://127.0.0.1:5006", "https://app.example"};
    const std::pair<http::Headers, bool> cases[] = {
        {{}, false},
        {{{"Host", "127.0.0.1:5006"}, {"sec-fetch-site", "same-origin"}}, false},
        {{{"host", "app.example"}, {"referer", "https://app.example/page"}}, false},
        {{{"origin", "https://app.example"}, {"sec-fetch-site", "cross-site"}}, false},
        {{{"sec-fetch-site", "cross-site"}}, true},
        {{{"origin", "null"}}, true},
        {{{"origin", "https://app.example"}, {"referer", "https://app.example.evil/"}}, true},
        {{{"referer", "/relative"}}, true},
        {{{"origin", "http://127.0.0.1:5006"}, {"host", "rebound.example:5006"}}, true},
    };
    for (const auto& row : cases) {
        // Headers do not print well, so a failure names the row's index, counted from 0. This
        // needs `row` to be a reference into the array.
        EXPECT_EQ(check_origin(row.first, allowed), row.second) << "case " << &row - cases;
    }
}

TEST(Access, TakesTheTokenAsBearerOrAsPassword) {
    const auto basic = [](std::string_view text) {
        return "Basic " + base64_encode(as_bytes(text));
    };
    // The password is all that follows the first colon: "user:se:cret" gives "se:cret", while
    // "se:cret" alone gives user "se" and password "cret", and is refused. "Bearer" must match in
    // case and be followed by one space.
    const std::pair<std::string, bool> cases[] = {
        {"Bearer se:cret", true},  {basic("user:se:cret"), true},  {basic(":se:cret"), true},
        {"bearer se:cret", false}, {"Bearer  se:cret", false},     {"Bearer se:cre", false},
        {basic("se:cret"), false}, {basic("\xff:se:cret"), false}, {"Basic OnNlOmNyZXQ", false},
    };
    for (const auto& [value, passes] : cases) {
        EXPECT_EQ(check_token({{"authorization", value}}, "se:cret"), passes) << value;
    }
}

TEST(RateLimit, CountsClientsAndClassesApartInFixedWindows) {
    RateTable table;
    // The first request opens a window of 300 seconds. Its 200 requests use up the limit that
    // three of the paths share, so the next is refused at 299 s and admitted at 300 s. The task
    // path and the other client have counts of their own.
    const RateTable::Instant start;
    for (int count = 0; count < 200; ++count) {
        ASSERT_FALSE(table.rate_limit("::1", "/api/generate_handwriting", start));
    }
    EXPECT_TRUE(table.rate_limit("::1", "/api/textfileprocess", start + 299s));
    EXPECT_TRUE(table.rate_limit("::1", "/api/pdfpageprocess", start + 299s));
    EXPECT_FALSE(table.rate_limit("::1", "/api/generate_handwriting/task/1", start + 299s));
    EXPECT_FALSE(table.rate_limit("127.0.0.1", "/api/pdfpageprocess", start + 299s));
    EXPECT_FALSE(table.rate_limit("::1", "/api/pdfpageprocess", start + 300s));
}

}  // namespace
}  // namespace talvine::engine::access
