#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace talvine {

enum class DeflateFormat {
    Raw,   ///< As in a ZIP entry.
    Zlib,  ///< With a header and a checksum, as in PNG and PDF.
};

/// Gives one piece of the input, of less than 4 GiB, which need only stay valid until the next
/// call.
using PieceSource = std::function<ByteSpan(std::size_t index)>;

/// One stream of all pieces, compressed as they are made, so that the raw input need never be held
/// whole. Favours speed over size. Fails with `encode_failed`.
Result<Bytes> deflate_pieces(DeflateFormat format, std::size_t count, const PieceSource& piece);

/// Gives the next piece of an input, of less than 4 GiB, which need only stay valid until the next
/// call; an empty piece ends the input.
using NextPiece = std::function<ByteSpan()>;

/// Appends what zlib data holds to `out` until its last block ends or `out` holds `max_size`
/// bytes. False, with `out` as it was, where the data is not such a stream, whole: a header of the
/// deflate method without a preset dictionary, valid blocks to the last one, and the checksum of
/// what they hold. Asks for pieces only as far as the stream reaches, and takes memory for output
/// as it is made, so that its cost is bounded by what it decodes and by what it reads.
bool inflate_zlib(const NextPiece& next, std::size_t max_size, std::string& out);

/// How many bytes zlib data holds, counted as `inflate_zlib` would make them but not kept, so that
/// the count costs no memory however large. It stops once the count passes `max_size`, and a count
/// beyond it says only that the data holds more. Nothing where the data, as far as it is read, is
/// not such a stream.
std::optional<std::uint64_t> inflated_size(const NextPiece& next, std::uint64_t max_size);

}  // namespace talvine
