#include "pdf/reader/stream_data.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "base/deflate.hpp"
#include "base/numeric.hpp"

namespace talvine::pdf {
namespace {

/// Appends the data of a stream that is deflated and nothing else, as most content is, until
/// `out` is one byte longer than `limit`, or gives false, appending nothing. Poppler's own
/// inflating takes several times as long; where the data is not whole and valid, it is left to
/// Poppler, which reads such data in its own way.
bool inflate_into(std::string& out, Stream& stream, std::uint64_t limit) {
    if (stream.getKind() != strFlate) return false;
    Stream* const under = stream.getNextStream();
    if (!under || static_cast<Stream*>(under->getBaseStream()) != under) return false;
    Dict* const entries = stream.getDict();
    if (!entries || !entries->lookup("DecodeParms").isNull() || !entries->lookup("DP").isNull()) {
        return false;
    }
    // The data is read piece by piece as far as the stream reaches, never taken whole: a stream
    // may claim any length, and one short stream may be drawn many times.
    constexpr std::size_t kFirstPiece = 4096;
    constexpr std::size_t kLargestPiece = 64 * 1024;
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestPiece);
    std::size_t wanted = kFirstPiece;
    BaseStream& data = *under->getBaseStream();
    data.reset();
    const bool inflated = inflate_zlib(
        [&] {
            const int read = data.doGetChars(static_cast<int>(wanted), piece.get());
            wanted = std::min(2 * wanted, kLargestPiece);
            return ByteSpan(piece.get(), saturate_cast<std::size_t>(read));
        },
        saturate_cast<std::size_t>(saturating_add(limit, 1)), out);
    data.close();
    return inflated;
}

}  // namespace

MemStream* new_stream(std::string_view bytes) {
    return new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
}

void decode_into(std::string& out, Stream& stream, std::uint64_t limit) {
    constexpr std::size_t kChunk = 4096;
    std::array<unsigned char, kChunk> chunk{};
    if (out.size() > limit || inflate_into(out, stream, limit)) return;
    stream.reset();
    while (out.size() <= limit) {
        const std::uint64_t wanted = std::min<std::uint64_t>(kChunk, limit - out.size() + 1);
        const int read = stream.doGetChars(static_cast<int>(wanted), chunk.data());
        if (read <= 0) break;
        out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(read));
    }
    stream.close();
}

}  // namespace talvine::pdf
