/*
 * Checks what a client is told after a delivery: how far the exported pages are covered by
 * reviews, whether the file itself is embedded, and what is suggested for recording or testing
 * experience. A shared set of five pages, each in a different state of review, feeds the coverage
 * reports and also supplies the tagged page for the validation offer. The results are read both as
 * structured JSON and as the text shown to the user.
 */
#include "base/strings.hpp"
#include "mcp/delivery/file_transfer.hpp"
#include "mcp/delivery/follow_up.hpp"
#include "mcp/delivery/review_coverage.hpp"
#include "mcp/experience/opportunity.hpp"
#include "mcp/export/exports_fixture.hpp"
#include "mcp/review/pixel_digest.hpp"

namespace talvine::mcp::delivery {
namespace {

using engine::ExportPageChecks;

const RgbaImage kPage(2, 2, kOpaqueWhite);

/// Page 1 matches its review, 2 does not, the review of 3 has no digest, 4 is translucent and 5 was
/// never reviewed.
ExportPageChecks check_five_pages(ExportPageChecks checks) {
    // Page 1 counts as matching because its review carries the digest of the very image that is
    // checked.
    const std::string digest = review::pixel_sha256(kPage);
    checks.review_summary = {{{1, 1}, {"r1", digest}},
                             {{1, 2}, {"r2", "other", false, 3}},
                             {{1, 3}, {"r3"}},
                             {{1, 4}, {"r4", digest}}};
    checks.section_tags = {{1, {"homework", "table"}}};
    checks.check_translucency = true;
    // Page 4 has the right digest too, but its image is not opaque, so it is left out of the
    // comparison instead of being reported as different.
    for (std::uint32_t page = 1; page <= 5; ++page) {
        checks.check(1, page, page == 4 ? RgbaImage(2, 2) : kPage);
    }
    return checks;
}

std::string last_text(const ToolResult& result) {
    return result.content.back()["text"];
}

TEST(ReviewCoverage, AccountsForEveryPage) {
    const ExportPageChecks checks = check_five_pages({.collect_reference_pages = true});
    EXPECT_EQ(checks.reference_pages.size(), 3u);
    EXPECT_EQ(checks.tagged_reference_pages.size(), 1u);
    EXPECT_FALSE(checks.all_pages_match());

    // Four of the five pages have a review. Page 5 has none, page 2 differs, page 3 has no digest
    // and page 4 is translucent, so just page 1 is counted as matching below.
    const ReviewCoverage coverage = review_coverage(checks, {.photo_or_plain = true});
    EXPECT_EQ(coverage.summary,
              R"(该版已有 4/5 页复盘证据。未复盘页的局部墨迹可见性尚未核验。)"
              R"( 未建整页检查单的节内页码：[{"page":5,"section":1}]。)"
              R"( PDF 中这些页的像素与该版最近一次整页检查单不一致：[{"page":2,"section":1}]。)"
              R"( 1 页的检查单没有像素摘要，无法比对。)"
              R"( PDF 不保留透明底纸的透明度，未比对这些页：[{"page":4,"section":1}]。)");
    EXPECT_EQ(coverage.review["pdf_pixels"]["pages_matching_latest_review"], 1);
    // The 3 comes from the review of page 2, the only one given a count of flagged cells.
    EXPECT_EQ(coverage.review["pages_with_ruled_row_flags"][0]["flagged_cells"], 3);
    EXPECT_TRUE(coverage.ruled_row_warning.starts_with("\n本版有 1 页"));
}

TEST(ReviewCoverage, DoesNotVouchForPixelsThatTheFileDoesNotHave) {
    // Blurring changes the exported pixels, so no page can be cited as tagged evidence, not even
    // the one whose digest matched before.
    const ExportPageChecks blurred = check_five_pages({.blurred = true});
    EXPECT_TRUE(blurred.tagged_reference_pages.empty());
    const ReviewCoverage zip = review_coverage(blurred, {.zip = true, .blur = UniformBlur{0.5}});
    EXPECT_EQ(zip.review["zip_pixels"]["status"], "not_compared_after_export_blur");
    EXPECT_EQ(zip.review["zip_pixels"]["export_blur_px"], 0.5);
    EXPECT_TRUE(contains(zip.summary, " 柔化前这些页"));
    EXPECT_FALSE(zip.visibility_in_doubt);

    // With the comparison skipped, the four reviewed pages are reported as not compared, rather
    // than as matching or different.
    const ReviewCoverage pdf = review_coverage(check_five_pages({.skip_pixel_comparison = true}),
                                               {.global_text_ink_zero = true});
    EXPECT_EQ(pdf.review["pdf_pixels"], (json::Value{{"status", "not_compared_transparent_preview"},
                                                     {"reviewed_pages_not_compared", 4}}));
    EXPECT_TRUE(contains(pdf.summary, "墨迹可见性需要复查。"));
}

TEST(FileTransfer, EmbedsUpTo512KiB) {
    const test::TempDir dir;
    const auto status_of = [](platform::File file) {
        ToolResult result = json_tool_result(json::Value::object());
        file_transfer(result, std::move(file), "a.pdf", false);
        const std::string status = (*result.structured_content)["file_transfer"]["status"];
        // An embedded file adds one content item more than a file that is only reported.
        EXPECT_EQ(result.content.size(), status == "included" ? 3u : 2u);
        return status;
    };
    const auto file_of = [&](std::size_t size) {
        return *platform::File::open(dir.write("a.pdf", std::string(size, 'x')));
    };
    // 512 KiB is 512 * 1024 = 524288 bytes and is still included; one byte more is too large. A
    // default File stands for one that could not be opened.
    EXPECT_EQ(status_of(file_of(524'288)), "included");
    EXPECT_EQ(status_of(file_of(524'289)), "too_large");
    EXPECT_EQ(status_of({}), "unavailable");
}

TEST(Reflection, TheReceiptNamesReworkedPagesFirst) {
    ToolResult result = json_tool_result(json::Value::object());
    // Without reference pages there is nothing to reflect on, so the receipt names no tool.
    experience_reflection(result, {"draft", 1, "export"}, {}, 0);
    EXPECT_TRUE(last_text(result).ends_with("保留零条经验。"));
    EXPECT_FALSE((*result.structured_content)["experience_reflection"].contains("tool"));

    std::vector<json::Value> references;
    // Null means that a page has no earlier review. As long as that holds for all six, the text
    // asks for a lesson only if there is a reusable one.
    for (int page = 1; page <= 6; ++page) {
        references.push_back({{"page", page}, {"earlier_reference", nullptr}});
    }
    experience_reflection(result, {"draft", 2, "export"}, references, 6);
    EXPECT_TRUE(contains(last_text(result), "仅在确有可复用做法时"));

    // Page 6 now has two versions to compare, which changes the opening of the text and moves the
    // page to the front. The others keep their order, and four are listed: 6, 1, 2 and 3, with 2
    // omitted.
    references[5]["earlier_reference"] = {{"revision", 1}};
    experience_reflection(result, {"draft", 2, "export"}, references, 6);
    EXPECT_TRUE(last_text(result).starts_with("交付前请根据同页两版检查单复盘。"));
    EXPECT_TRUE(last_text(result).ends_with(
        "scope。\n"
        R"({"draft_id":"draft","export_id":"export","omitted_page_reviews":2,"page_reviews":[)"
        R"({"earlier_reference":{"revision":1},"page":6},{"page":1},{"page":2},{"page":3}],)"
        R"("revision":2})"));
}

using ValidationOpportunity = ExportsTest;

TEST_F(ValidationOpportunity, IsThePendingRuleThatThePagesCanTestIndependently) {
    const std::string export_id = must(write()).id;
    std::vector pages = check_five_pages({.export_revision = 1}).tagged_reference_pages;
    // Captures pages by reference, so the earlier review that is added further down reaches the
    // next call.
    const auto find = [&] {
        return must(
            experience::opportunity::validation_opportunity(database, id, 1, export_id, pages));
    };
    // The page is tagged "homework" and "table". The first rule is too general, the second needs a
    // formula that the page lacks, and the third is no longer pending.
    add_rule('1', "pending", {"homework"});
    add_rule('2', "pending", {"table", "formula"});
    add_rule('3', "active", {"table"});
    EXPECT_FALSE(find());

    const std::string rule = add_rule('4', "pending", {"table", "wide", "homework"});
    json::Value offer = find().value();
    EXPECT_EQ(offer["read_candidate"]["arguments"]["rule_id"], rule);
    EXPECT_EQ(offer["matched_tags"], json::Value::array({"homework", "table"}));
    EXPECT_EQ(offer["extra_tags"], json::Value::array({"wide"}));
    EXPECT_EQ(offer["validation"]["possible_kinds"], json::Value::array({"boundary"}));

    // Files a review of the same page with other pixels. Linked as the earlier reference, it shows
    // that the page changed, so the rule may now be tested as a positive case as well.
    const json::Value earlier = must(observations::file_review(
        db, {id, 1, 1, 1, "algorithm", "other pixels", "content", json::Value::object()}));
    pages[0]["earlier_reference"] = {{"review_id", earlier["review_id"]}};
    offer = find().value();
    EXPECT_EQ(offer["validation"]["possible_kinds"], json::Value::array({"positive", "boundary"}));
    EXPECT_EQ(offer["validation"]["evidence"]["reviews"].size(), 2u);

    // Makes this draft a source of the rule. Its pages are then no longer independent evidence,
    // and the offer disappears.
    must(db.execute("INSERT INTO experience_cases VALUES(1,?,'source',?,1,'','','[]',1,'')",
                    {rule, id}));
    EXPECT_FALSE(find());
}

}  // namespace
}  // namespace talvine::mcp::delivery
