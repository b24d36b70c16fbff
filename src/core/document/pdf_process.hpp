#pragma once

#include <chrono>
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
/// The most processor time that the reader may use, which it also sets itself. No file that it is
/// meant to read comes near it; what costs more is refused as too complex.
inline constexpr std::chrono::seconds kMaxReaderProcessorTime{3};

/// The code of a reader killed by a signal: the fault of the machine or of the reader, not of the
/// file.
inline constexpr std::string_view kReaderFailed = "pdf_reader_failed";

struct PageRequest {
    std::uint64_t index = 0;
    /// Leaves the returned lines in the background.
    bool keep_text = false;
};

/// Both fail with `invalid_document` when the reader refuses the file or cannot answer, with
/// `archive_limit` when it runs out of time and with `kReaderFailed` when it is killed. The last
/// two are worth a line in the log: `reader_stopped` tells them.
Result<ImportedDocument> import_pdf_text(ByteSpan bytes, const ResourceLimits& limits);
Result<pdf_page::ImportedPdfPage> import_page(ByteSpan bytes, const PageRequest& page,
                                              const ResourceLimits& limits);

/// Whether `error` says that the reader was stopped before it answered, by a signal or for time.
[[nodiscard]] bool reader_stopped(const CoreError& error);

// The other end of the exchange.

struct Request : ResourceLimits {
    /// Nothing asks for the text of the whole document.
    std::optional<PageRequest> page;
};

Result<Request> read_request(std::string_view argument);

std::string write_reply(Result<ImportedDocument> result);
std::string write_reply(Result<pdf_page::ImportedPdfPage> result);

}  // namespace talvine::document::pdf
