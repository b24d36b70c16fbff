#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "prepare/formula/math_segments.hpp"
#include "prepare/text/text.hpp"

// What must come through the cleaning unchanged is swapped for short tokens and put back
// afterwards.
namespace talvine::prepare {

/// One table of tokens, each a prefix, a number and a suffix.
class MarkdownPlaceholders {
public:
    MarkdownPlaceholders(Utf16 prefix, char16_t suffix)
        : prefix_(std::move(prefix)), suffix_(suffix) {}

    /// Records a text and returns its token. Earlier tokens in the text are put back first, since
    /// `restore` does not look into what it restores.
    Utf16 save(Utf16View text);
    /// Puts this table's tokens back and leaves all others.
    Utf16 restore(Utf16View text) const;

private:
    Utf16 prefix_;
    char16_t suffix_;
    std::vector<Utf16> values_;
};

struct ProtectedText {
    Utf16 text;
    MarkdownPlaceholders placeholders;
};

/// Makes sure that no text of the input has the shape of a token; `unescapeTokenMarks` undoes it.
Utf16 escapeTokenMarks(Utf16View text);
Utf16 unescapeTokenMarks(Utf16View text);

/// Hides all but the start of each long Base64 payload. No rule changes a payload, but each would
/// copy its megabytes.
ProtectedText shortenImagePayloads(Utf16View text);

/// Hides the literal spans.
ProtectedText protectPreparedCode(Utf16View text);

struct CodeProtection {
    /// Applied to each non-empty piece of code before it is recorded.
    std::function<Utf16(Utf16View)> encodeLiteral{};
    /// Whether backtick spans are hidden as well as fences.
    bool inlineSpans = true;
    /// Tokens that may stand inside a LaTeX table.
    bool texSafeToken = false;
};

/// Hides Markdown code. What comes back is the code alone, without its backticks or fences.
ProtectedText protectMarkdownCode(Utf16View text, const CodeProtection& options = {});

/// Replaces each segment of the math scan for which `replace`, given its source, returns a text.
Utf16 replaceSegments(
    Utf16View text,
    const std::function<std::optional<Utf16>(Utf16View source, const MathSegment&)>& replace);

}  // namespace talvine::prepare
