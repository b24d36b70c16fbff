/*
 * Checks the origins allowed by default for a bound address: the address itself and localhost,
 * both over http, with port 80 left out, 443 written, and an IPv6 address in brackets.
 */
#include "engine/config.hpp"

#include <gmock/gmock.h>

namespace talvine::engine {
namespace {

TEST(Config, DefaultOriginsAreWrittenAsABrowserWritesThem) {
    const std::pair<http::SocketAddress, std::vector<std::string>> cases[] = {
        {{"127.0.0.1", 80}, {"http://127.0.0.1", "http://localhost"}},
        {{"::1", 443}, {"http://[::1]:443", "http://localhost:443"}},
    };
    for (const auto& [bound, origins] : cases) {
        const auto config = Config::from_env({}, bound);
        ASSERT_TRUE(config) << config.error().debug_form();
        EXPECT_EQ(config->allowed_origins, origins);
        EXPECT_TRUE(config->validate());
    }
}

}  // namespace
}  // namespace talvine::engine
