#include "base/deflate.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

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

/// Hands the data over in pieces of `piece_size` bytes.
NextPiece pieces_of(ByteSpan& data, std::size_t piece_size) {
    return [&data, piece_size] {
        const ByteSpan piece = data.first(std::min(piece_size, data.size()));
        data = data.subspan(piece.size());
        return piece;
    };
}

bool inflate(ByteSpan data, std::size_t max_size, std::string& out,
             std::size_t piece_size = std::numeric_limits<std::uint32_t>::max()) {
    return inflate_zlib(pieces_of(data, piece_size), max_size, out);
}

std::optional<std::uint64_t> size_of(ByteSpan data, std::uint64_t max_size,
                                     std::size_t piece_size = 1000) {
    return inflated_size(pieces_of(data, piece_size), max_size);
}

TEST(Deflate, GivesTheSameBytesWhereverItsStateLies) {
    // Rows of a picture as a PNG filters them: the filter, then a byte over and over. The
    // compressor takes its state from the heap; a block held after each round sends the next
    // round's state elsewhere.
    constexpr int kRounds = 8;
    constexpr std::size_t kRowBytes = 64;
    constexpr std::size_t kHeldBytes = 64 << 10;
    std::vector<std::unique_ptr<std::uint8_t[]>> held;
    std::vector<Bytes> first;
    for (int round = 0; round < kRounds; ++round) {
        for (int value = 0; value < 256; ++value) {
            Bytes row(kRowBytes, static_cast<std::uint8_t>(value));
            row.front() = 2;
            const Bytes deflated = must(
                deflate_pieces(DeflateFormat::Zlib, 1, [&](std::size_t) { return ByteSpan(row); }));
            if (round == 0) {
                first.push_back(deflated);
            } else {
                EXPECT_EQ(deflated, first[value]) << "round " << round << ", byte " << value;
            }
        }
        held.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kHeldBytes));
    }
}

/// Blank rows, and in every 64 KiB a word first seen across the end of one repeat and the start
/// of the next, at 2 bytes past the multiple of 64 KiB, and shown again soon after: a compressor
/// that remembers positions by their low 16 bits, and that has a stale 2 in the word's bucket,
/// finds the copy there.
Bytes words_past_every_64_kib(std::size_t windows) {
    constexpr std::size_t kWindow = 64 << 10;
    constexpr std::size_t kAt = 2;
    constexpr std::size_t kWordBytes = 4;
    std::minstd_rand draw(1);
    const auto put_fresh = [&](std::uint8_t* at, std::size_t count) {
        for (std::size_t byte = 0; byte < count; ++byte)
            at[byte] = static_cast<std::uint8_t>(1 + draw() % 255);
    };
    Bytes data(kWindow * (windows + 1));
    for (std::size_t window = 1; window <= windows; ++window) {
        std::uint8_t* place = data.data() + window * kWindow + kAt;
        std::uint8_t* head = place - 3000;
        std::uint8_t* tail = place - 2000;
        put_fresh(head, kWordBytes);
        put_fresh(tail, kWordBytes);
        // Repeats of both, meeting at the place: the word there is in no bucket of its own.
        std::copy_n(head, kWordBytes, place - 2);
        std::copy_n(tail, kWordBytes, place + 2);
        std::copy_n(place, kWordBytes, place + 500);
        put_fresh(place + 500 + kWordBytes, 1);
    }
    return data;
}

TEST(Deflate, GivesTheSameBytesWhereverItsStateLiesPast64KiB) {
    // Each round's state lies 64 KiB further on the heap than the last, and so notes the stray
    // position in another bucket; one of them in every few dozen is a bucket that the fixture
    // looks up.
    constexpr int kRounds = 512;
    constexpr std::size_t kWindows = 256;
    constexpr std::size_t kRowBytes = 4096;
    constexpr std::size_t kHeldBytes = 64 << 10;
    const Bytes data = words_past_every_64_kib(kWindows);
    const auto deflate = [&] {
        return must(deflate_pieces(
            DeflateFormat::Zlib, data.size() / kRowBytes,
            [&](std::size_t row) { return ByteSpan(data).subspan(row * kRowBytes, kRowBytes); }));
    };
    std::vector<std::unique_ptr<std::uint8_t[]>> held;
    const Bytes first = deflate();
    int differing = 0;
    for (int round = 1; round < kRounds; ++round) {
        held.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kHeldBytes));
        differing += deflate() != first ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << kRounds - 1 << " rounds";
}

TEST(Inflate, GivesWhatWasDeflatedUpToTheLimit) {
    const std::string text = content_like(20'000);
    const Bytes deflated = zlib(text);
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{1000}, deflated.size()}) {
        for (const std::size_t limit : {text.size(), text.size() + 1, std::size_t{100}}) {
            std::string out = "kept ";
            EXPECT_TRUE(inflate(deflated, limit + 5, out, piece_size))
                << limit << " " << piece_size;
            EXPECT_EQ(out, "kept " + text.substr(0, limit)) << limit << " " << piece_size;
        }
    }
}

TEST(Inflate, CountsWhatWasDeflatedUpToTheLimitWithoutKeepingIt) {
    // Much more than the room that the count inflates into, which the copies reach back across.
    const std::string text = content_like(20'000);
    const Bytes deflated = zlib(text);
    for (const std::size_t piece_size : {std::size_t{1}, deflated.size()}) {
        EXPECT_EQ(size_of(deflated, text.size(), piece_size), text.size()) << piece_size;
        EXPECT_EQ(size_of(deflated, 1 << 30, piece_size), text.size()) << piece_size;
        // The count stops once it passes the limit.
        const auto beyond = size_of(deflated, 100, piece_size);
        ASSERT_TRUE(beyond);
        EXPECT_GT(*beyond, 100);
        EXPECT_LT(*beyond, text.size());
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
    ASSERT_TRUE(inflate(headed(whole[0], whole[1] & 0xc0), 1 << 20, remade));
    for (const Bytes& data : cases) {
        std::string out = "kept";
        EXPECT_FALSE(inflate(data, 1 << 20, out)) << data.size();
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(size_of(data, 1 << 20), std::nullopt) << data.size();
    }
}

TEST(Inflate, RefusesDataThatFailsJustAsItsOutputReachesTheLimit) {
    constexpr std::size_t kLimit = 1000;
    const std::string text(kLimit, 'a');
    // A stored block of exactly the limit, after the header of zlib's default compression.
    const auto stored = [&](bool last) {
        Bytes bytes{0x78, 0x9c, static_cast<std::uint8_t>(last ? 1 : 0)};
        const auto size = static_cast<std::uint16_t>(text.size());
        for (const std::uint16_t half : {size, static_cast<std::uint16_t>(~size)}) {
            bytes.push_back(static_cast<std::uint8_t>(half & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(half >> 8));
        }
        append(bytes, as_bytes(text));
        return bytes;
    };
    Bytes whole = stored(true);
    append(whole, ByteSpan(zlib(text)).last(4));
    Bytes reserved_block = stored(false);
    reserved_block.push_back(0x07);  // the last block, of the type that deflate leaves unused
    Bytes wrong_checksum = whole;
    wrong_checksum.back() ^= 1;

    std::string out = "kept";
    ASSERT_TRUE(inflate(whole, 4 + kLimit, out));
    EXPECT_EQ(out, "kept" + text);
    for (const Bytes& data : {reserved_block, wrong_checksum}) {
        out = "kept";
        EXPECT_FALSE(inflate(data, 4 + kLimit, out)) << data.size();
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
}  // namespace talvine
