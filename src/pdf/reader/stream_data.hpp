#pragma once

#include <Object.h>
#include <Stream.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace talvine::pdf {

/// A stream over `bytes`, which must outlive it.
MemStream* new_stream(std::string_view bytes);

/// Appends a stream's data until `out` is one byte longer than `limit`.
void decode_into(std::string& out, Stream& stream, std::uint64_t limit);

/// Counts a stream's data, without keeping it, until the count passes `limit`.
std::uint64_t decoded_size(Stream& stream, std::uint64_t limit);

}  // namespace talvine::pdf
