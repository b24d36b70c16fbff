#include "pdf/reader/stream_data.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "base/deflate.hpp"
#include "base/numeric.hpp"

namespace talvine::pdf {
namespace {

/// The data of a stream that is deflated and nothing else, as most content is. Poppler's own
/// inflating takes several times as long; where the data is not whole and valid, it is left to
/// Poppler, which reads such data in its own way.
BaseStream* only_deflated(Stream& stream) {
    if (stream.getKind() != strFlate) return nullptr;
    Stream* const under = stream.getNextStream();
    if (!under || static_cast<Stream*>(under->getBaseStream()) != under) return nullptr;
    Dict* const entries = stream.getDict();
    if (!entries || !entries->lookup("DecodeParms").isNull() || !entries->lookup("DP").isNull()) {
        return nullptr;
    }
    return under->getBaseStream();
}

/// Gives the data piece by piece as far as the stream reaches, never taken whole: a stream may
/// claim any length, and one short stream may be drawn many times.
class Pieces {
public:
    explicit Pieces(BaseStream& data) : data_(data) { data_.reset(); }
    ~Pieces() { data_.close(); }
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    ByteSpan operator()() {
        const int read = data_.doGetChars(static_cast<int>(wanted_), piece_.get());
        wanted_ = std::min(2 * wanted_, kLargestPiece);
        return ByteSpan(piece_.get(), saturate_cast<std::size_t>(read));
    }

private:
    static constexpr std::size_t kFirstPiece = 4096;
    static constexpr std::size_t kLargestPiece = 64 * 1024;

    BaseStream& data_;
    std::unique_ptr<std::uint8_t[]> piece_ =
        std::make_unique_for_overwrite<std::uint8_t[]>(kLargestPiece);
    std::size_t wanted_ = kFirstPiece;
};

/// Appends the data of a stream that is deflated and nothing else until `out` is one byte longer
/// than `limit`, or gives false, appending nothing.
bool inflate_into(std::string& out, Stream& stream, std::uint64_t limit) {
    BaseStream* const data = only_deflated(stream);
    if (!data) return false;
    Pieces pieces(*data);
    return inflate_zlib(std::ref(pieces), saturate_cast<std::size_t>(saturating_add(limit, 1)),
                        out);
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

std::uint64_t decoded_size(Stream& stream, std::uint64_t limit) {
    if (BaseStream* const data = only_deflated(stream)) {
        Pieces pieces(*data);
        if (const auto size = inflated_size(std::ref(pieces), limit)) return *size;
    }
    constexpr int kChunk = 1 << 16;
    const auto chunk = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
    std::uint64_t size = 0;
    stream.reset();
    while (size <= limit) {
        const int read = stream.doGetChars(kChunk, chunk.get());
        if (read <= 0) break;
        size += saturate_cast<std::uint64_t>(read);
    }
    stream.close();
    return size;
}

}  // namespace talvine::pdf
