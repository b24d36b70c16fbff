#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json/value.hpp"
#include "mcp/inputs/paper.hpp"

namespace talvine::mcp::inputs {

/// The arguments of `tune_handwriting`.
struct Tune {
    std::optional<std::string> rsi_decision_id;
    std::vector<std::string> readback_variation;
    bool preserve_local_adjustments = false;
    /// None leaves the guides alone; an empty list restores the calibration of the import.
    std::optional<std::vector<Guide>> paper_guides;
    std::optional<std::filesystem::path> font_path;
    std::optional<std::string> note;
    std::string draft_id;
    std::uint32_t expected_revision = 0;
    /// Controls, or groups of them, by name and as yet unchecked.
    json::Value::object_t changes;
};

/// The arguments of `describe_controls`.
struct Describe {
    std::optional<std::string> draft_id;
    std::optional<std::uint32_t> revision;
    std::optional<std::string> group;
};

json::Record<Tune> describe(json::Tag<Tune>);
json::Record<Describe> describe(json::Tag<Describe>);

}  // namespace talvine::mcp::inputs
