#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/parameters.hpp"

namespace talvine::fine_edit {

/// Selects one of the twenty (0..19) generations of the text and glyph rules. Glyph ids only mean
/// something within one generation, so a job with stored edits is laid out at their level.
using FineLevel = std::uint8_t;

struct FineKeys {
    /// Ties edits to a layout: a digest of the level, the text and the settings that move glyphs.
    std::string key;
    /// The key of the same job at level 1, under which older edits may be stored.
    std::optional<std::string> rollback_key;

    bool operator==(const FineKeys&) const = default;
};

// `text` is always the job's text as it was received, before any preparation.

/// The level of the job's stored edits if their key is found, else the level its text calls for.
FineLevel select_fine_level(std::string_view text, const Parameters& parameters);

/// The level for preparation, parsing and glyphs: 18 and 19 only add layout rules to a base level.
FineLevel refine_fine_level(FineLevel level, std::string_view text, const Parameters& parameters);

/// 64 lower-case hexadecimal digits.
std::string compute_fine_key(std::string_view text, const Parameters& parameters, FineLevel level);

std::string fine_key_for_job(std::string_view text, const Parameters& parameters);
FineKeys fine_layout_key(std::string_view text, const Parameters& parameters);

}  // namespace talvine::fine_edit
