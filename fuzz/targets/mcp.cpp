// Request lines for an MCP server, each sent once the one before is answered. mcp/client.hpp says
// what the server's home holds, and which placeholders a line may use.

#include <algorithm>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "mcp/call_mutator.hpp"
#include "mcp/client.hpp"
#include "target.hpp"

using namespace talvine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::McpClient client;
    client.restart();
    for (const std::string_view line : split_lines(as_text({data, size}))) {
        const std::string replies = client.send(std::string(line));
        fuzz::require(is_valid_utf8(replies), "replies are UTF-8");
        fuzz::require(!contains(replies, R"("text":"task panicked)"), "no tool throws");
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
    // Changed bytes try the framing and the parser.
    constexpr unsigned kBytesOneIn = 8;
    if (seed % kBytesOneIn == 0) return LLVMFuzzerMutate(data, size, max_size);

    const std::string lines = fuzz::mutate_calls(as_text({data, size}), seed);
    if (lines.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::ranges::copy(lines, data);
    return lines.size();
}
