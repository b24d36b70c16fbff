#pragma once

#include <cstdint>
#include <functional>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace talvine::exporting {

/// Gives the bytes of row `y`, which need only stay valid until the next call.
using RowSource = std::function<ByteSpan(std::uint32_t y)>;

/// One zlib stream of all rows, compressed as they are made, so that the raw picture is never
/// held a second time. Fails with `encode_failed`.
Result<Bytes> compress_rows(std::uint32_t row_count, const RowSource& row);

}  // namespace talvine::exporting
