#pragma once

#include <optional>

#include "prepare/text/text.hpp"

// The characters that formulas are handwritten with.
namespace talvine::prepare {

/// The plainer form, if there is one, of a symbol that handwriting fonts lack.
Utf16View handwrittenSymbol(Utf16View symbol);

/// "½" for 1 and 2.
std::optional<char16_t> vulgarFraction(Utf16View numerator, Utf16View denominator);
bool isVulgarFraction(Utf16View text);

/// Raised characters where all of them exist, else "^(text)".
Utf16 superscript(Utf16View text);
/// Lowered characters where all of them exist, else "_(text)".
Utf16 subscript(Utf16View text);
/// Turns raised characters back into plain ones.
Utf16 fromSuperscript(Utf16View text);
/// Whether the text holds a script in its parenthesised form.
bool hasScriptGroup(Utf16View text);

/// Whether `after` opens with a root that would take the end of `before` for its index.
bool readsAsRootIndex(Utf16View before, Utf16View after);

/// The combining mark of an accent; empty for one that is not written.
std::optional<Utf16View> accentMark(Utf16View label);

/// Nothing unless the text consists of the capitals A to Z.
std::optional<Utf16> doubleStruckCapitals(Utf16View text);
std::optional<Utf16> calligraphicCapitals(Utf16View text);

}  // namespace talvine::prepare
