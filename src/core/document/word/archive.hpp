#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"

struct zip;

namespace talvine::document {

/// A ZIP archive in memory. Its failures are `invalid_document`, in libzip's words.
class ZipArchive {
public:
    /// `bytes` must outlive the archive.
    static Result<ZipArchive> open(ByteSpan bytes);

    [[nodiscard]] std::uint64_t entry_count() const;
    /// The index of the entry with exactly this name.
    [[nodiscard]] std::optional<std::uint64_t> find(const std::string& name) const;

    /// The unpacked size that an entry claims. Fails if it is encrypted or cannot be unpacked.
    Result<std::uint64_t> declared_size(std::uint64_t index);
    /// An entry's bytes; nothing as soon as they exceed `limit`, whatever size it claims.
    Result<std::optional<Bytes>> unpack(std::uint64_t index, std::uint64_t limit);

private:
    explicit ZipArchive(zip* handle);

    std::unique_ptr<zip, void (*)(zip*)> handle_;
};

/// An XML part of a Word package, or nothing when there is none of this name.
Result<std::optional<Bytes>> read_docx_part(ZipArchive& archive, const std::string& name,
                                            std::uint64_t limit);

}  // namespace talvine::document
