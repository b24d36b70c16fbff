#pragma once

#include "prepare/text/text.hpp"

// Where linear text needs parentheses or quotes to keep the structure that the formula had.
namespace talvine::prepare {

/// The text in parentheses, unless it is one character or one bracketed group already.
Utf16 groupOperand(Utf16View text);

/// How an operand that takes up `start` to `end` of a row's text is written, so that a slash next
/// to it keeps dividing all of it.
Utf16 groupDivisionOperand(Utf16View plain, std::size_t start, std::size_t end, Utf16View operand);

/// Whether the brackets by which the engine splits a marker all close, and in order.
bool bracketsNest(Utf16View text);

/// The text as a JSON string literal, which is how a marker quotes its cells and labels.
Utf16 jsonQuoted(Utf16View text);

/// A field of a marker as the engine reads it back: as it stands, or quoted when it would split.
Utf16 markerField(Utf16View field);

/// The engine refuses a marker with a longer content, or with a control character in it.
inline constexpr std::size_t kMaxMarkerLength = 16'000;
bool hasControlCharacter(Utf16View text);

}  // namespace talvine::prepare
