#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/imaging/image.hpp"
#include "mcp/drafts/observations.hpp"

namespace talvine::mcp::engine {

/// Compares each page of an export with the newest review of that page at the exported revision.
/// Every entry of its lists is a JSON object that has at least "section" and "page".
struct ExportPageChecks {
    using Pages = std::vector<json::Value>;

    // What the export sets beforehand.

    std::uint32_t export_revision = 0;
    observations::PageReviewSummaries review_summary;
    /// The reviews saw transparent pages, and the export has paper.
    bool skip_pixel_comparison = false;
    /// The file will drop the alpha of the pages.
    bool check_translucency = false;
    /// The pages are blurred after they are checked.
    bool blurred = false;
    bool collect_reference_pages = false;
    std::map<std::uint32_t, std::vector<std::string_view>> section_tags;

    // What `check` finds.

    std::uint64_t pages_checked = 0;
    std::uint64_t pages_with_visibility_flags = 0;
    std::uint64_t pages_matching_latest_review = 0;
    Pages unreviewed_pages;
    Pages different_pages;
    Pages not_compared_translucent_pages;
    Pages pages_with_ruled_row_flags;
    /// The first few pages whose review has pixels, which new experience can cite.
    Pages reference_pages;
    /// The first few that also match it and have enough topic tags to validate a candidate rule.
    Pages tagged_reference_pages;

    /// `page` counts from 1 within the section.
    void check(std::uint32_t section, std::uint32_t page, const RgbaImage& image);

    std::uint64_t reviewed_pages() const { return pages_checked - unreviewed_pages.size(); }
    bool all_pages_match() const {
        return pages_checked != 0 && pages_matching_latest_review == pages_checked;
    }
};

}  // namespace talvine::mcp::engine
