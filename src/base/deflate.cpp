#include "base/deflate.hpp"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

namespace talvine {
namespace {

constexpr std::size_t kOutputStep = 64 * 1024;
/// Reserved for the output at most. Memory that is reserved and never written costs nothing, where
/// growing a buffer of megabytes step by step touches fresh memory at every step.
constexpr std::uint64_t kMaxReservedOutput = std::uint64_t{32} << 20;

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

// ISA-L's level-1 compressor (2.30, on x86-64) hashes the third byte of a stream from a register
// that still holds the address of its state (bits 16 to 47), in place of the bytes themselves,
// and notes position 2 in that bucket. The output then depends on where the state lies. Where
// that bucket is one of the first three bytes', the third byte is found as a match of the second,
// or the first match looked up in the bucket later on starts 2 bytes off: so a state is placed
// where the bucket is none of theirs. Anywhere else, a bucket holds only the low 16 bits of a
// position, and 64 KiB on, the 2 left in it reads as a position just behind: a word first looked
// up there may match the bytes at that position, where a state elsewhere finds none. So the
// bucket is emptied once the first bytes are compressed, which gives the bytes of a state whose
// bucket nothing looks up. Pieces of a few dozen bytes, such as the rows of an image narrower
// than 32 pixels, are held in the state until the stream ends, and may still compress to bytes
// that depend on where it lies.

/// The hash of a position, from its four bytes as a little-endian word: their CRC-32C from 0 and
/// without a final inversion, as the processor's instruction gives it.
std::uint32_t position_hash(std::uint32_t word) {
    constexpr std::uint32_t kReflectedPolynomial = 0x82F63B78;
    std::uint32_t crc = word;
    for (int bit = 0; bit < 32; ++bit)
        crc = (crc >> 1) ^ ((crc & 1) != 0 ? kReflectedPolynomial : 0);
    return crc;
}

/// Whether the compressor that ISA-L picks here is one of those: it picks them by SSE 4.2.
bool has_stray_bucket() {
#if defined(__x86_64__)
    static const bool picked = __builtin_cpu_supports("sse4.2") != 0;
    return picked;
#else
    return false;
#endif
}

constexpr int kAddressShift = 16;
constexpr std::uint16_t kStrayPosition = 2;

std::uint32_t stray_bucket(const isal_zstream& stream, std::uint32_t mask) {
    return position_hash(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&stream) >>
                                                    kAddressShift)) &
           mask;
}

/// The buckets of the stream, as many as a stream whose first piece is `first` hashes into.
std::uint32_t bucket_mask(ByteSpan first, bool whole) {
    // A stream given whole at once hashes into no more buckets than twice its bytes.
    std::uint64_t buckets = IGZIP_LVL1_HASH_SIZE;
    if (whole) buckets = std::min(buckets, std::bit_floor(std::uint64_t{2} * first.size()));
    return static_cast<std::uint32_t>(buckets - 1);
}

/// Whether a stream whose state lies in `stream` and whose first piece is `first` compresses its
/// first bytes as one whose stray bucket nothing looks up.
bool starts_apart(const isal_zstream& stream, ByteSpan first, std::uint32_t mask) {
    constexpr std::size_t kPositions = 3;
    constexpr std::size_t kWordBytes = 4;
    if (!has_stray_bucket() || first.size() < kPositions - 1 + kWordBytes) return true;
    const std::uint32_t stray = stray_bucket(stream, mask);
    for (std::size_t at = 0; at < kPositions; ++at) {
        std::uint32_t word = 0;
        for (std::size_t byte = kWordBytes; byte > 0; --byte)
            word = (word << 8) | first[at + byte - 1];
        if ((position_hash(word) & mask) == stray) return false;
    }
    return true;
}

/// Where the level-1 hash table lies in a level buffer: a stream whose count starts at a known
/// value first sets every bucket to it.
std::optional<std::size_t> find_hash_table() {
    constexpr std::uint16_t kStart = 0x5a5a;
    constexpr std::uint8_t kFill = 0xee;
    Bytes level(ISAL_DEF_LVL1_DEFAULT, kFill);
    Bytes out(kOutputStep);
    std::uint8_t byte = 0;
    const auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    stream->level = 1;
    stream->level_buf = level.data();
    stream->level_buf_size = static_cast<std::uint32_t>(level.size());
    stream->total_in = kStart;
    // Too little to compress: the buckets are set, and none is filled.
    stream->next_in = &byte;
    stream->avail_in = 1;
    stream->next_out = out.data();
    stream->avail_out = static_cast<std::uint32_t>(out.size());
    if (isal_deflate(stream.get()) != COMP_OK) return std::nullopt;
    constexpr std::size_t kTableBytes = IGZIP_LVL1_HASH_SIZE * sizeof(std::uint16_t);
    for (std::size_t at = 0; at + kTableBytes <= level.size(); at += sizeof(std::uint16_t)) {
        std::size_t run = 0;
        for (; run < kTableBytes; run += sizeof(std::uint16_t)) {
            std::uint16_t value = 0;
            std::memcpy(&value, level.data() + at + run, sizeof value);
            if (value != kStart) break;
        }
        if (run == kTableBytes) return at;
        at += run;
    }
    return std::nullopt;
}

/// Empties the stray bucket, where the first bytes were compressed and it still holds what the
/// compressor put there in place of the third byte.
void empty_stray_bucket(const isal_zstream& stream, Bytes& level_memory, std::uint32_t mask) {
    if (!has_stray_bucket()) return;
    static const std::optional<std::size_t> table = find_hash_table();
    if (!table) return;
    std::uint8_t* bucket = level_memory.data() + *table +
                           std::size_t{stray_bucket(stream, mask)} * sizeof(std::uint16_t);
    std::uint16_t value = 0;
    std::memcpy(&value, bucket, sizeof value);
    if (value != kStrayPosition) return;
    value = 0;
    std::memcpy(bucket, &value, sizeof value);
}

}  // namespace

Result<Bytes> deflate_pieces(DeflateFormat format, std::size_t count, const PieceSource& piece) {
    Bytes level_memory(ISAL_DEF_LVL1_DEFAULT);
    const ByteSpan first = count > 0 ? piece(0) : ByteSpan();
    const std::uint32_t mask = bucket_mask(first, count == 1);
    // A state that lies where the stream would not start apart is held, so that the next one
    // lies elsewhere: it is larger than the 64 KiB that its address is shifted by.
    constexpr std::size_t kMaxStatesHeld = 8;
    auto stream = std::make_unique<isal_zstream>();
    std::vector<std::unique_ptr<isal_zstream>> held;
    while (!starts_apart(*stream, first, mask) && held.size() < kMaxStatesHeld) {
        held.push_back(std::move(stream));
        stream = std::make_unique<isal_zstream>();
    }
    isal_deflate_init(stream.get());
    stream->gzip_flag = format == DeflateFormat::Zlib ? IGZIP_ZLIB : IGZIP_DEFLATE;
    stream->level = 1;
    stream->level_buf = level_memory.data();
    stream->level_buf_size = static_cast<std::uint32_t>(level_memory.size());

    Bytes compressed;
    // As much as the input, when the pieces are alike in size: rarely more is needed.
    compressed.reserve(static_cast<std::size_t>(
        std::min(kMaxReservedOutput, std::uint64_t{first.size()} * count + kOutputStep)));
    Bytes step(kOutputStep);
    bool started = false;
    for (std::size_t next = 0; stream->internal_state.state != ZSTATE_END;) {
        if (stream->avail_in == 0 && next < count) {
            const ByteSpan bytes = next == 0 ? first : piece(next);
            ++next;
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
        if (!started && stream->internal_state.has_hist != IGZIP_NO_HIST) {
            empty_stray_bucket(*stream, level_memory, mask);
            started = true;
        }
    }
    return compressed;
}

namespace {

/// Zlib data read through ISA-L, which takes its output where it is asked to.
class ZlibReader {
public:
    explicit ZlibReader(const NextPiece& next) : next_(next) {}

    /// Takes the header. False unless it is a plain one.
    bool start() {
        constexpr std::size_t kHeaderSize = 2;
        std::array<std::uint8_t, kHeaderSize> header{};
        for (std::size_t taken = 0; taken < kHeaderSize;) {
            piece_ = next_();
            if (piece_.empty()) return false;
            const std::size_t part = std::min(kHeaderSize - taken, piece_.size());
            std::copy_n(piece_.begin(), part, header.begin() + static_cast<std::ptrdiff_t>(taken));
            piece_ = piece_.subspan(part);
            taken += part;
        }
        if (!is_plain_zlib_header(header)) return false;
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_ZLIB_NO_HDR_VER;
        state_->avail_in = 0;
        return true;
    }

    enum class Step { More, Finished, Failed };

    /// Inflates into `room`, of less than 4 GiB, and says how many bytes it wrote there.
    Step inflate(std::span<std::uint8_t> room, std::size_t& written) {
        if (state_->avail_in == 0 && !input_ended_) {
            if (piece_.empty()) piece_ = next_();
            input_ended_ = piece_.empty();
            // ISA-L only reads its input, but does not declare it const.
            state_->next_in = const_cast<std::uint8_t*>(piece_.data());
            state_->avail_in = static_cast<std::uint32_t>(piece_.size());
            piece_ = {};
        }
        state_->next_out = room.data();
        state_->avail_out = static_cast<std::uint32_t>(room.size());
        const int status = isal_inflate(state_.get());
        written = room.size() - state_->avail_out;
        if (status != ISAL_DECOMP_OK) return Step::Failed;
        if (state_->block_state == ISAL_BLOCK_FINISH) return Step::Finished;
        // The data ended before its last block.
        if (input_ended_ && state_->avail_out > 0) return Step::Failed;
        return Step::More;
    }

private:
    const NextPiece& next_;
    ByteSpan piece_;
    bool input_ended_ = false;
    std::unique_ptr<inflate_state> state_ = std::make_unique_for_overwrite<inflate_state>();
};

}  // namespace

bool inflate_zlib(const NextPiece& next, std::size_t max_size, std::string& out) {
    // Content streams are mostly small, and many are empty; larger ones double their room.
    constexpr std::size_t kFirstRoom = 4096;
    ZlibReader reader(next);
    if (!reader.start()) return false;
    const std::size_t start = out.size();
    if (start >= max_size) return true;
    std::size_t written = start;
    while (true) {
        if (written == out.size()) {
            if (written >= max_size) return true;
            const std::size_t room = std::max(kFirstRoom, written - start);
            out.resize(std::min(
                {max_size, written + room, written + std::numeric_limits<std::uint32_t>::max()}));
        }
        std::size_t step = 0;
        const auto outcome = reader.inflate(
            std::span(reinterpret_cast<std::uint8_t*>(out.data()) + written, out.size() - written),
            step);
        written += step;
        if (outcome == ZlibReader::Step::Failed) break;
        if (outcome == ZlibReader::Step::Finished) {
            out.resize(written);
            return true;
        }
    }
    out.resize(start);
    return false;
}

std::optional<std::uint64_t> inflated_size(const NextPiece& next, std::uint64_t max_size) {
    ZlibReader reader(next);
    if (!reader.start()) return std::nullopt;
    const auto room = std::make_unique_for_overwrite<std::uint8_t[]>(kOutputStep);
    std::uint64_t size = 0;
    while (size <= max_size) {
        std::size_t step = 0;
        const auto outcome = reader.inflate(std::span(room.get(), kOutputStep), step);
        size += step;
        if (outcome == ZlibReader::Step::Failed) return std::nullopt;
        if (outcome == ZlibReader::Step::Finished) return size;
    }
    return size;
}

}  // namespace talvine
