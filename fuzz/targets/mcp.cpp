// Request lines for an MCP server with an empty home, each sent once the one before is answered.
// Ids are random, so "$draft_id" and its like stand for the latest one that a reply held.

#include <fmt/core.h>

#include <array>
#include <cstdlib>
#include <map>
#include <sstream>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "mcp/server/session.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"
#include "target.hpp"

using namespace talvine;

namespace {

constexpr std::string_view kHandshake =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})";
constexpr std::array kIdKeys{"draft_id", "review_id", "export_id", "plan_id", "rule_id"};

class Client {
public:
    Client() {
        setenv("TALVINE_MCP_HOME", (folder_ / "home").c_str(), 1);
        setenv("TALVINE_MCP_RSI", "1", 1);
        server_ = test::must(mcp::start_server());
    }

    void send(std::string line) {
        for (const auto& [placeholder, id] : ids_)
            line = replace_all(line, placeholder, id);
        const std::string replies = exchange(line);
        fuzz::require(is_valid_utf8(replies), "replies are UTF-8");
        fuzz::require(replies.find(R"("text":"task panicked)") == std::string::npos,
                      "no tool throws");
        remember_ids(replies);
    }

private:
    std::string exchange(std::string_view line) {
        static const mcp::ToolRegistry tools = mcp::tool_router(true);
        const auto requests = folder_.write("requests", fmt::format("{}\n{}\n", kHandshake, line));
        const auto replies = folder_ / "replies";
        test::must(mcp::serve(*server_, tools, platform::File::open(requests).value(),
                              platform::File::create(replies).value()));
        return test::slurp(replies);
    }

    void remember_ids(std::string_view replies) {
        for (const char* key : kIdKeys) {
            if (const auto found = split_once(replies, fmt::format(R"("{}":")", key)))
                ids_[fmt::format("${}", key)] = found->second.substr(0, found->second.find('"'));
        }
    }

    test::TempDir folder_;
    std::unique_ptr<mcp::McpServer> server_;
    std::map<std::string, std::string> ids_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Client client;
    std::istringstream lines{std::string(as_text({data, size}))};
    for (std::string line; std::getline(lines, line);)
        client.send(line);
    return 0;
}
