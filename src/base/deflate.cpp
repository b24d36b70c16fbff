#include "base/deflate.hpp"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include <fmt/format.h>

namespace talvine {
namespace {

constexpr std::size_t kOutputStep = 64 * 1024;

/// The two bytes before the deflate data: the method, a window of at most 32 KiB, no preset
/// dictionary, and a check that makes them a multiple of 31.
bool is_plain_zlib_header(ByteSpan header) {
    constexpr std::uint8_t kDeflateMethod = 8;
    constexpr std::uint8_t kLargestWindow = 7;
    constexpr std::uint8_t kPresetDictionary = 0x20;
    constexpr unsigned kCheckDivisor = 31;
    if (header.size() < 2) return false;
    const std::uint8_t method = header[0];
    const std::uint8_t flags = header[1];
    return (method & 0x0f) == kDeflateMethod && (method >> 4) <= kLargestWindow &&
           (flags & kPresetDictionary) == 0 && ((method << 8) + flags) % kCheckDivisor == 0;
}

}  // namespace

Result<Bytes> deflate_pieces(DeflateFormat format, std::size_t count, const PieceSource& piece) {
    Bytes level_memory(ISAL_DEF_LVL1_DEFAULT);
    const auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    stream->gzip_flag = format == DeflateFormat::Zlib ? IGZIP_ZLIB : IGZIP_DEFLATE;
    stream->level = 1;
    stream->level_buf = level_memory.data();
    stream->level_buf_size = static_cast<std::uint32_t>(level_memory.size());

    Bytes compressed;
    Bytes step(kOutputStep);
    for (std::size_t next = 0; stream->internal_state.state != ZSTATE_END;) {
        if (stream->avail_in == 0 && next < count) {
            const ByteSpan bytes = piece(next++);
            // ISA-L only reads its input, but does not declare it const.
            stream->next_in = const_cast<std::uint8_t*>(bytes.data());
            stream->avail_in = static_cast<std::uint32_t>(bytes.size());
        }
        stream->end_of_stream = next == count;
        stream->next_out = step.data();
        stream->avail_out = kOutputStep;
        if (const int status = isal_deflate(stream.get()); status != COMP_OK) {
            return fail("encode_failed", fmt::format("Compression failed with status {}", status));
        }
        append(compressed, ByteSpan(step).first(kOutputStep - stream->avail_out));
    }
    return compressed;
}

bool inflate_zlib(const NextPiece& next, std::size_t max_size, std::string& out) {
    constexpr std::size_t kHeaderSize = 2;
    // Content streams are mostly small, and many are empty; larger ones double their room.
    constexpr std::size_t kFirstRoom = 4096;
    std::array<std::uint8_t, kHeaderSize> header{};
    ByteSpan piece;
    for (std::size_t taken = 0; taken < kHeaderSize;) {
        piece = next();
        if (piece.empty()) return false;
        const std::size_t part = std::min(kHeaderSize - taken, piece.size());
        std::copy_n(piece.begin(), part, header.begin() + static_cast<std::ptrdiff_t>(taken));
        piece = piece.subspan(part);
        taken += part;
    }
    if (!is_plain_zlib_header(header)) return false;
    const std::size_t start = out.size();
    if (start >= max_size) return true;
    const auto state = std::make_unique_for_overwrite<inflate_state>();
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_ZLIB_NO_HDR_VER;
    state->avail_in = 0;
    bool input_ended = false;
    std::size_t written = start;
    while (true) {
        if (state->avail_in == 0 && !input_ended) {
            if (piece.empty()) piece = next();
            input_ended = piece.empty();
            // ISA-L only reads its input, but does not declare it const.
            state->next_in = const_cast<std::uint8_t*>(piece.data());
            state->avail_in = static_cast<std::uint32_t>(piece.size());
            piece = {};
        }
        if (written == out.size()) {
            if (written >= max_size) return true;
            const std::size_t room = std::max(kFirstRoom, written - start);
            out.resize(std::min(
                {max_size, written + room, written + std::numeric_limits<std::uint32_t>::max()}));
        }
        state->next_out = reinterpret_cast<std::uint8_t*>(out.data()) + written;
        state->avail_out = static_cast<std::uint32_t>(out.size() - written);
        const int status = isal_inflate(state.get());
        written = out.size() - state->avail_out;
        if (status != ISAL_DECOMP_OK) break;
        if (state->block_state == ISAL_BLOCK_FINISH) {
            out.resize(written);
            return true;
        }
        if (input_ended && state->avail_out > 0) break;  // the data ended before its last block
    }
    out.resize(start);
    return false;
}

}  // namespace talvine
