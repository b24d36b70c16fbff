#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/import.hpp"
#include "core/document/pdf_page.hpp"

/// A PDF of a few kilobytes can keep its reader busy for minutes and take gigabytes, so each import
/// runs `talvine-pdf`, which lies beside the running program, under limits on both. That program
/// takes a `Request` as its argument and the file as its input, and prints its reply.
namespace talvine::document::pdf {

/// The most memory that the reader may map. It sets this limit itself, where no sanitizer runs, so
/// that it is bounded also where it runs alone.
inline constexpr std::uint64_t kMaxReaderAddressSpace = std::uint64_t{2} << 30;

struct PageRequest {
    std::uint64_t index = 0;
    /// Leaves the returned lines in the background.
    bool keep_text = false;
};

/// Both fail with `invalid_document` when the reader dies or exceeds a limit.
Result<ImportedDocument> import_pdf_text(ByteSpan bytes, const ResourceLimits& limits);
Result<pdf_page::ImportedPdfPage> import_page(ByteSpan bytes, const PageRequest& page,
                                              const ResourceLimits& limits);

// The other end of the exchange.

struct Request : ResourceLimits {
    /// Nothing asks for the text of the whole document.
    std::optional<PageRequest> page;
};

Result<Request> read_request(std::string_view argument);

std::string write_reply(Result<ImportedDocument> result);
std::string write_reply(Result<pdf_page::ImportedPdfPage> result);

}  // namespace talvine::document::pdf
