/*
 * Feeds rows one at a time through an ISA-L deflate stream at level 1 and gathers the output in
 * steps of 64 KiB. A row is fetched only when the one before is used up, so a row source may reuse
 * one buffer.
 */
#include "core/export/zlib_rows.hpp"

#include <isa-l/igzip_lib.h>

#include <memory>

#include <fmt/format.h>

namespace talvine::exporting {
namespace {

constexpr std::size_t kOutputStep = 64 * 1024;

}  // namespace

Result<Bytes> compress_rows(std::uint32_t row_count, const RowSource& row) {
    Bytes level_memory(ISAL_DEF_LVL1_DEFAULT);
    const auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    stream->gzip_flag = IGZIP_ZLIB;
    stream->level = 1;
    stream->level_buf = level_memory.data();
    stream->level_buf_size = static_cast<std::uint32_t>(level_memory.size());

    Bytes compressed;
    Bytes step(kOutputStep);
    // Ends on the stream's state, not on the row count: output may still be pending when the last
    // row has been taken in.
    for (std::uint32_t y = 0; stream->internal_state.state != ZSTATE_END;) {
        if (stream->avail_in == 0 && y < row_count) {
            const ByteSpan bytes = row(y++);
            // ISA-L only reads its input, but does not declare it const.
            stream->next_in = const_cast<std::uint8_t*>(bytes.data());
            stream->avail_in = static_cast<std::uint32_t>(bytes.size());
        }
        // Set in the same pass that hands over the last row; with no rows it is set at once.
        stream->end_of_stream = y == row_count;
        stream->next_out = step.data();
        stream->avail_out = kOutputStep;
        if (const int status = isal_deflate(stream.get()); status != COMP_OK) {
            return fail("encode_failed", fmt::format("Compression failed with status {}", status));
        }
        append(compressed, ByteSpan(step).first(kOutputStep - stream->avail_out));
    }
    return compressed;
}

}  // namespace talvine::exporting
