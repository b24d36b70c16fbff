#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/drafts/revisions.hpp"
#include "mcp/inputs/draft_tools.hpp"

/// Finding drafts and sections, and reading their text. The refusals tell the client what to ask
/// or pass next.
namespace talvine::mcp::drafts {

/// The section to read: the given one if it exists, else the draft's only one.
Result<std::uint32_t> require_section(const DraftSettings& settings,
                                      std::optional<std::uint32_t> section);

/// "section=N" and the first words, for the first few sections.
Result<std::vector<std::string>> section_previews(const std::filesystem::path& database,
                                                  std::string_view draft_id,
                                                  std::uint32_t revision);

/// Where and when a passage entered a draft.
struct Addition {
    std::uint32_t section = 0;
    std::uint32_t revision = 0;
};

/// The one save that added `passage`; never the first revision, so there is one before it.
Result<Addition> locate_before_text(const std::filesystem::path& database,
                                    std::string_view draft_id, std::string_view passage);

/// One page of drafts, newest first.
Result<json::Value> list_drafts(const std::filesystem::path& database, const inputs::List& list);

/// A stretch of a section's source, in code points.
struct SourceWindow {
    std::uint32_t offset = 0;
    std::uint32_t limit = 0;
};

/// The summary or the exact source of a section; any other view gives the excerpt, which leaves
/// out inline pictures.
Result<json::Value> read_source(const std::filesystem::path& database, std::string_view draft_id,
                                std::uint32_t revision, std::uint32_t section, SourceWindow window,
                                inputs::ReadView view);

/// Adds to an `invalid_page` error where the pages go on. Any other error is returned as it is.
CoreError next_section(const DraftSettings& settings, std::uint32_t section, CoreError error);

/// The text with the word "attachment" in place of each inline payload.
std::string replace_inline_attachments(std::string_view text);

}  // namespace talvine::mcp::drafts
