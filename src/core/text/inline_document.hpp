#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/resource_limits.hpp"
#include "base/result.hpp"
#include "core/text/literal.hpp"

/// A text may carry its pictures inline, as Markdown images whose target is a base64 data URI.
namespace talvine::inline_document {

/// The data URIs of the well-formed inline pictures outside code, URLs and paths, in text order.
std::vector<text::ByteRange> scan_inline_spans(std::string_view text);

struct DocumentSize {
    std::uint64_t text_chars = 0;   ///< Code points, leaving out the base64 payloads.
    std::uint64_t image_bytes = 0;  ///< All payloads, decoded.
};

/// Measures a text, failing with `upload_limit` or `text_limit` at the first limit it exceeds.
Result<DocumentSize> check_limits(std::string_view text, const ResourceLimits& limits);

/// `check_limits` for a text that is about to be parsed; it also refuses payloads that the parser
/// would read as an overlong text.
Result<void> validate_text(std::string_view text, const ResourceLimits& limits);

}  // namespace talvine::inline_document
