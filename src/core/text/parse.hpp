#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/item.hpp"

/// The page level of the notation: fences, circuit blocks, page breaks and lines. Parsing never
/// fails; notation that is not understood stays plain characters.
namespace talvine::text {

/// The generation of the circuit label language. Old ones are kept so that a page with stored
/// fine edits is laid out as it was when they were made.
enum class NotationMode : std::uint8_t {
    Original = 0,
    Units = 1,       ///< Adds `\qty`, `\unit` and the micro and ohm signs.
    MathLabels = 2,  ///< Adds `$\mathrm{\mu A}$` without a space.
};

/// Whether scripts that follow a fraction belong to its denominator (`a/b²`).
enum class ParseMode : std::uint8_t { ScriptsFollowFraction = 0, ScriptsInDenominator = 1 };

/// Parses a prepared text, writing its literal spans exactly as typed. The usual entry.
ItemList parse_with_literals(std::string_view text,
                             NotationMode notation = NotationMode::MathLabels,
                             ParseMode mode = ParseMode::ScriptsInDenominator);

/// Parses a prepared text, reading literal-span markers as ordinary characters.
ItemList parse_text(std::string_view text, NotationMode notation, ParseMode mode);

}  // namespace talvine::text
