/*
 * Checks which command an MCP client is told to start for an installed desk, and which texts pass
 * as an engine address. The installation is a map from path to content, so no real files are
 * touched. From the versioned executable path the code looks for the server beside it, and for the
 * launcher and its marker files at the installation's root.
 */
#include "desk/services/mcp_connection.hpp"

#include <gtest/gtest.h>

#include "desk/model/json_literal.hpp"

namespace talvine::desk {
namespace {

using Files = std::map<std::string, std::string>;

/// The configuration's entry as compact JSON, or "none".
std::string entryFor(const Files& files) {
    // The map's `at` throws for an absent path, so a file may be read only after the exists check
    // has found it.
    const auto config =
        installedMcpConfig("/opt/T/Versions/1.2.0-7/talvine_desk",
                           {[&](const auto& path) { return files.contains(path); },
                            [&](const auto& path) { return std::optional(files.at(path)); }});
    if (!config) return "none";
    return json::dump(test::jsonOf(config->toStdString())["mcpServers"]["talvine"]);
}

TEST(McpConnection, NamesTheLauncherOnlyOfACompleteInstallation) {
    const std::string server = "/opt/T/Versions/1.2.0-7/backend/talvine-mcp";
    const std::string plain = R"({"command":")" + server + "\"}";
    const std::string marker = "/opt/T/talvine-install.json";
    // Launcher and marker are both present, yet the server is still named directly, since
    // active.json is missing. That file only has to exist; its content is empty here.
    Files files{{server, ""}, {"/opt/T/talvine_desk", ""}, {marker, R"({"mcp_launcher":true})"}};
    EXPECT_EQ(entryFor(files), plain);
    files["/opt/T/active.json"] = "";
    EXPECT_EQ(entryFor(files), R"({"command":"/opt/T/talvine_desk","args":["--mcp"]})");

    // The number 1 is not the boolean true, and "{" is broken JSON. Either way the entry falls
    // back to the server.
    for (const char* content : {R"({"mcp_launcher":1})", "{"}) {
        files[marker] = content;
        EXPECT_EQ(entryFor(files), plain);
    }
    // The marker is still unreadable, so the server was the only choice left; without it there is
    // no configuration.
    files.erase(server);
    EXPECT_EQ(entryFor(files), "none");
}

TEST(EngineAddress, IsAServerAndNothingMore) {
    for (const char* text : {"http://127.0.0.1:5006/", "https://example.org:8443"}) {
        EXPECT_TRUE(isEngineAddress(text)) << text;
    }
    // A single closing slash is accepted above, but a path, a query or a fragment is not, even
    // when nothing follows the "?" or "#". Another scheme, a missing host and a missing scheme are
    // refused too.
    for (const char* text : {"ftp://a", "http://", "http://a/api", "http://a?", "http://a#", "a"}) {
        EXPECT_FALSE(isEngineAddress(text)) << text;
    }
}

}  // namespace
}  // namespace talvine::desk
