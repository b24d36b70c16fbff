#include "base/deflate.hpp"

#include <isa-l/igzip_lib.h>

#include <memory>

#include <fmt/format.h>

namespace talvine {
namespace {

constexpr std::size_t kOutputStep = 64 * 1024;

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

}  // namespace talvine
