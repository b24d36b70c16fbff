#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "mcp/inputs/paper_layout.hpp"
#include "mcp/inputs/style.hpp"

namespace talvine::mcp::experience {

/// The fixed vocabulary by which homework rules are found. Any other tag is an extra tag.
inline constexpr std::array<std::string_view, 9> kTopicTags{
    "homework", "imported-paper", "photographed-paper", "ruled-paper", "grid-paper",
    "table",    "flowchart",      "illustration",       "formula"};

/// The topic tags that apply to a section, in the vocabulary's order.
std::vector<std::string_view> detect_topic_tags(const inputs::Style& style,
                                                const std::optional<PaperLayout>& paper,
                                                std::string_view prepared, std::string_view source);

/// Whether a section holds a formula, judging by its Markdown source and its prepared text.
bool has_formula(std::string_view source, std::string_view prepared);

}  // namespace talvine::mcp::experience
