#pragma once

#include <optional>
#include <vector>

#include "prepare/text/text.hpp"

// Finding code in a text: as Markdown writes it, and as literal spans, which the engine writes
// character for character.
namespace talvine::prepare {

/// Invisible. Inside a literal span it is doubled.
inline constexpr Utf16View kLiteralSeparator = u"\u2063";
inline constexpr Utf16View kLiteralOpener = u"\u2063\u2060";
inline constexpr Utf16View kLiteralCloser = u"\u2063\u2064";

inline constexpr std::size_t kMinFenceLength = 3;

/// The literal span that holds `code`.
Utf16 encodePreparedCode(Utf16View code);
/// The code that the body of a literal span stands for.
Utf16 decodePreparedBody(Utf16View body);
std::size_t preparedSeparatorCount(Utf16View text);

struct CodeSpan {
    /// With the markers, backticks or fence lines.
    TextRange whole;
    TextRange body;
    /// Whether it is a fenced block.
    bool block = false;
    /// Of the opening fence.
    std::size_t indent = 0;

    /// For a span found in a piece of text that starts at `offset`.
    CodeSpan shifted(std::size_t offset) const {
        return {whole.shifted(offset), body.shifted(offset), block, indent};
    }
};

std::vector<CodeSpan> preparedCodeSpans(Utf16View text);

/// Each run of backticks pairs with the next one of the same length, if there is one.
std::vector<CodeSpan> inlineCodeSpans(Utf16View text);
/// Closed fences, and the backtick spans between them.
std::vector<CodeSpan> editableCodeSpans(Utf16View text);

/// Whether a backtick span's body has a space at each end that only sets it off from the backticks.
bool isPadded(Utf16View body);

/// The non-empty stretches outside code of either kind.
std::vector<TextRange> illustrationTextRanges(Utf16View text);

/// A line of up to three spaces and at least three backticks or tildes.
struct FenceLine {
    std::size_t indent;
    Utf16View run;
    Utf16View rest;

    static std::optional<FenceLine> of(Utf16View line);

    bool opens() const { return run[0] == u'~' || !contains(rest, u"`"); }
    bool isClosedBy(Utf16View line) const;
};

}  // namespace talvine::prepare
