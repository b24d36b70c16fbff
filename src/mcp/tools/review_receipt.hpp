#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mcp/drafts/section_text.hpp"
#include "mcp/server/tool_result.hpp"

/// What `read_section` says of a filed review. The words claim no more than the records prove: a
/// review filed after a later edit does not show that the page was checked before that edit.
namespace talvine::mcp::tools {

/// The page whose review is asked for.
struct ReceiptPage {
    std::uint32_t section = 0;
    std::uint32_t page = 0;
    /// The page was asked for as the last one, and counted just now.
    bool repaginated = false;
    /// The revision was asked for as the one before this addition.
    std::optional<drafts::Addition> before_text_match;
};

/// Whether the page has a review at the revision of `settings`, and when that was filed.
Result<ToolResult> review_receipt(const drafts::DraftSettings& settings, const ReceiptPage& page);

/// A review by its id, with a warning if it is not of the `requested_revision`.
Result<ToolResult> review_by_id(const drafts::DraftSettings& settings, std::string_view review_id,
                                std::optional<std::uint32_t> requested_revision);

}  // namespace talvine::mcp::tools
