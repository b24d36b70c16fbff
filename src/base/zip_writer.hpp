#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace talvine {

/// Writes a ZIP archive front to back, never seeking, with ZIP64 records where sizes or counts
/// need them. Every entry is dated 1980-01-01 00:00:00, so equal entries give equal archives.
/// Every failure is `encode_failed`; one of the sink keeps the sink's message.
class ZipWriter {
public:
    using Sink = std::function<Result<>(ByteSpan)>;

    enum class Method : std::uint16_t { Stored = 0, Deflated = 8 };

    explicit ZipWriter(Sink sink) : sink_(std::move(sink)) {}

    /// Appends one file. `name` is UTF-8.
    Result<> add(std::string_view name, ByteSpan content, Method method);

    /// Writes the central directory; without it the output is no archive.
    Result<> finish();

private:
    Result<> write(ByteSpan bytes);

    Sink sink_;
    std::uint64_t offset_ = 0;
    std::uint64_t entry_count_ = 0;
    Bytes directory_;
};

}  // namespace talvine
