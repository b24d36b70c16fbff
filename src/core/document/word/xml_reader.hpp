#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/document/word/element.hpp"

/// Builds element trees. They are at most 256 deep, so that walks may recurse over them.
namespace talvine::document::word_xml {

/// The longest UTF-8 sequence, which turns a limit on characters into one on bytes.
inline constexpr std::uint64_t kMaxBytesPerChar = 4;

/// The root of a content part. Text and table cells that could not fit `max_text_chars` are refused
/// as they are read.
Result<XmlElement> read_document(ByteSpan bytes, std::uint64_t max_text_chars);

/// The root of a relationships part, or nothing when that has no element.
Result<std::optional<XmlElement>> read_relationships_part(ByteSpan bytes);

}  // namespace talvine::document::word_xml
