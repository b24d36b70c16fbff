/*
 * Turns the page checks of an export into a JSON review and matching sentences for the reply.
 * Pixel comparison and ink visibility are worked out separately, then joined with the counts of
 * reviewed pages. The export kind changes how the same findings are worded and under which key
 * they appear, not the counts themselves.
 */
#include "mcp/delivery/review_coverage.hpp"

#include <fmt/core.h>

#include "mcp/engine/control_mapping.hpp"

namespace talvine::mcp::delivery {
namespace {

using engine::ExportPageChecks;

struct PixelComparison {
    json::Value object;
    /// Each sentence starts with a space.
    std::string sentences;
};

// Page numbers are printed as a JSON array, the form they also have in the review object.
std::string listed(const ExportPageChecks::Pages& pages) {
    return json::dump(json::Value(pages));
}

PixelComparison compare_pixels(const ExportPageChecks& checks, const ExportKind& kind) {
    const std::uint64_t reviewed = checks.reviewed_pages();
    // This case ends the comparison before digests or blur are considered. With no reviewed page
    // there is nothing to call uncompared, so the ordinary counts follow instead.
    if (checks.skip_pixel_comparison && reviewed > 0) {
        return {{{"status", "not_compared_transparent_preview"},
                 {"reviewed_pages_not_compared", reviewed}},
                " PDF 含底纸。已有检查单来自透明预览，本次未比对像素。"};
    }

    const auto& different = checks.different_pages;
    const auto& translucent = checks.not_compared_translucent_pages;
    // Reviewed pages that fall into no other group lack a digest: 10 reviewed, 2 different, 6
    // matching and 1 translucent leave 1. The groups must not overlap or exceed the reviewed
    // total, since the unsigned subtraction would wrap.
    const std::uint64_t without_digest =
        reviewed - different.size() - checks.pages_matching_latest_review - translucent.size();
    json::Value counts{{"pages_matching_latest_review", checks.pages_matching_latest_review},
                       {"different_pages", different},
                       {"reviewed_pages_without_digest", without_digest}};
    std::string sentences;
    if (!different.empty()) {
        // Blur is tested before the file format, because the comparison then concerns the pages as
        // they were before blurring.
        const std::string_view where = kind.blur ? "柔化前" : kind.zip ? "ZIP 中" : "PDF 中";
        sentences += fmt::format(" {}这些页的像素与该版最近一次整页检查单不一致：{}。", where,
                                 listed(different));
    }
    if (without_digest > 0) {
        sentences += fmt::format(" {} 页的检查单没有像素摘要，无法比对。", without_digest);
    }
    if (!translucent.empty()) {
        counts["not_compared_translucent_pages"] = translucent;
        sentences +=
            fmt::format(" PDF 不保留透明底纸的透明度，未比对这些页：{}。", listed(translucent));
    }
    if (!kind.blur) return {std::move(counts), std::move(sentences)};

    // The counts move under `before_blur`, so that a match is not read as a statement about the
    // blurred PNG files.
    json::Value blurred{{"status", "not_compared_after_export_blur"}, {"before_blur", counts}};
    controls::write_export_blur_json(*kind.blur, blurred);
    sentences += " 此次导出的 PNG 已按所选参数柔化。检查单的像素摘要对应柔化前的页面。";
    return {std::move(blurred), std::move(sentences)};
}

// Gives the most serious doubt only: flagged pages or fully transparent ink come before pages that
// were merely not reviewed. An empty result means no doubt, and `review_coverage` derives
// `visibility_in_doubt` from that.
std::string_view visibility_sentence(const ExportPageChecks& checks, const ExportKind& kind) {
    if (checks.pages_with_visibility_flags > 0 || kind.global_text_ink_zero) {
        return "墨迹可见性需要复查。";
    }
    // Transparent PNG pages have no paper that the ink could vanish into.
    const bool paper_matters = kind.photo_or_plain && !(kind.transparent_preview && kind.zip);
    if (paper_matters && !checks.unreviewed_pages.empty()) {
        return "未复盘页的局部墨迹可见性尚未核验。";
    }
    return {};
}

}  // namespace

ReviewCoverage review_coverage(const ExportPageChecks& checks, const ExportKind& kind) {
    const PixelComparison pixels = compare_pixels(checks, kind);
    const std::string_view visibility = visibility_sentence(checks, kind);
    const auto& unreviewed = checks.unreviewed_pages;

    ReviewCoverage coverage{.visibility_in_doubt = !visibility.empty()};
    coverage.review = {{"pages_with_evidence", checks.reviewed_pages()},
                       {"pages_with_visibility_flags", checks.pages_with_visibility_flags},
                       {"global_text_ink_zero", kind.global_text_ink_zero},
                       {"pages_without_visibility_evidence", unreviewed.size()},
                       {"unreviewed_pages", unreviewed},
                       {kind.zip ? "zip_pixels" : "pdf_pixels", pixels.object}};
    // The pixel sentences and the list of unreviewed pages bring their own leading space, so they
    // can be appended without a separator.
    coverage.summary = fmt::format("该版已有 {}/{} 页复盘证据。{}", checks.reviewed_pages(),
                                   checks.pages_checked, visibility);
    if (!unreviewed.empty()) {
        coverage.summary += fmt::format(" 未建整页检查单的节内页码：{}。", listed(unreviewed));
    }
    coverage.summary += pixels.sentences;

    // The key is added only when there are flagged pages, and the warning stays out of `summary`
    // for the caller to place.
    if (const auto& flagged = checks.pages_with_ruled_row_flags; !flagged.empty()) {
        coverage.review["pages_with_ruled_row_flags"] = flagged;
        coverage.ruled_row_warning = fmt::format(
            "\n本版有 {} 页的检查单提示墨迹紧邻或跨过横线，或多行文字落入同一格。"
            "按 review_id 查看具体位置并核对原图。",
            flagged.size());
    }
    return coverage;
}

}  // namespace talvine::mcp::delivery
