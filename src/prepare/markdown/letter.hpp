#pragma once

#include "prepare/text/text.hpp"

// A personal letter in the Chinese manner: indented paragraphs, signature and date flush right.
namespace talvine::prepare {

struct LetterParts {
    Utf16 body;
    Utf16 date;
    Utf16 signature;

    bool operator==(const LetterParts&) const = default;
};

/// Guesses which of a text's last lines are the signature and the date.
LetterParts extractLetterEnding(Utf16View text);

Utf16 formatLetter(Utf16View body, Utf16View signature, Utf16View date);

}  // namespace talvine::prepare
