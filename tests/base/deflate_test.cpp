#include "base/deflate.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/results.hpp"

namespace talvine {
namespace {

using test::must;

/// Text that deflates to a small part of its size, as content streams do.
std::string content_like(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text +=
            fmt::format("BT /F1 10 Tf 72 {} Td (line {} of the page) Tj ET\n", 700 - line, line);
    }
    return text;
}

Bytes zlib(std::string_view text) {
    const ByteSpan bytes = as_bytes(text);
    return must(deflate_pieces(DeflateFormat::Zlib, 1, [&](std::size_t) { return bytes; }));
}

TEST(Inflate, GivesWhatWasDeflatedUpToTheLimit) {
    const std::string text = content_like(20'000);
    const Bytes deflated = zlib(text);
    for (const std::size_t limit : {text.size(), text.size() + 1, std::size_t{100}}) {
        std::string out = "kept ";
        EXPECT_TRUE(inflate_zlib(deflated, limit + 5, out)) << limit;
        EXPECT_EQ(out, "kept " + text.substr(0, limit)) << limit;
    }
}

TEST(Inflate, RefusesDataThatIsNotAWholeStream) {
    const Bytes whole = zlib(content_like(100));
    // The same blocks after another header, whose check is made to hold unless asked otherwise.
    const auto headed = [&](std::uint8_t method, std::uint8_t flags, bool check_holds = true) {
        Bytes bytes = whole;
        bytes[0] = method;
        bytes[1] = flags;
        while (check_holds && ((bytes[0] << 8) + bytes[1]) % 31 != 0)
            ++bytes[1];
        return bytes;
    };
    const Bytes cases[] = {
        Bytes(whole.begin(), whole.end() - 20),  // cut inside the blocks
        Bytes(whole.begin(), whole.end() - 2),   // without all of its checksum
        [&] {
            Bytes bytes = whole;
            bytes.back() ^= 1;
            return bytes;
        }(),                                    // another checksum
        headed(0x77, 0),                        // another method
        headed(0x88, 0),                        // a window larger than 32 KiB
        headed(0x78, 0x20),                     // a preset dictionary
        headed(whole[0], whole[1] ^ 1, false),  // a header that fails its check
        {},
    };
    std::string remade;
    ASSERT_TRUE(inflate_zlib(headed(whole[0], whole[1] & 0xc0), 1 << 20, remade));
    for (const Bytes& data : cases) {
        std::string out = "kept";
        EXPECT_FALSE(inflate_zlib(data, 1 << 20, out)) << data.size();
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
}  // namespace talvine
