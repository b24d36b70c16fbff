/*
 * Compares two filed reviews of one page and lists the edits made between their revisions.
 * `compare_reviews` checks the request, then reads both reviews and the actions within one
 * transaction. `comparison_fields` needs no database: it first collects reasons why the
 * measurements cannot be compared, and computes differences only if there are none. A missing
 * review is therefore a limitation in the answer rather than an error. Helpers walk both documents
 * in step through `ValuePair`, where an absent value is null and makes its difference null.
 */
#include "mcp/drafts/comparison.hpp"

#include <utility>
#include <vector>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "base/numeric.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/edit_actions.hpp"
#include "mcp/drafts/observations.hpp"
#include "mcp/error.hpp"
#include "mcp/narrow.hpp"

namespace talvine::mcp::observations {
namespace {

// The refusal text in `compare_reviews` spells out this bound as 1..50, so the two must change
// together.
constexpr std::uint32_t kMaxActions = 50;
constexpr std::size_t kThirds = 3;
/// Fewer samples of a ruling give no median worth comparing.
constexpr std::uint64_t kMinRidgeSupport = 3;

constexpr std::string_view kGuidance =
    "Deltas are after minus before. Check support, visible ink and attributed feedback before "
    "judging placement or aesthetics. Actions show what changed; concurrent edits do not isolate a "
    "cause. Request view=image with a revision to see a fresh rendering.";

/// The values that stand in the same place of two reviews; null where one has none.
struct ValuePair {
    json::Value before;
    json::Value after;

    [[nodiscard]] ValuePair member(std::string_view key) const {
        return {json::member(before, key), json::member(after, key)};
    }

    // A list that is missing or too short gives null on its side, so reviews with fewer entries
    // still yield a complete result.
    [[nodiscard]] ValuePair element(std::size_t index) const {
        const auto of = [index](const json::Value& list) {
            return list.is_array() && index < list.size() ? list[index] : json::Value();
        };
        return {of(before), of(after)};
    }

    [[nodiscard]] bool equal() const { return json::identical(before, after); }

    /// Null unless both are integers.
    [[nodiscard]] json::Value difference() const {
        const auto from = json::as_i64(before);
        const auto to = json::as_i64(after);
        // With 12 before and 9 after the result is -3. Saturation keeps extreme values from
        // overflowing the signed subtraction.
        return from && to ? json::Value(saturating_sub(*to, *from)) : json::Value();
    }
};

// Both sides need enough samples before their medians are subtracted. Counts of 5 and 2 give
// `insufficient_ridge_support` and a null median, while the changed pixels are still compared and
// [5, 2] is reported.
json::Value compare_ridge_thirds(const ValuePair& evidence, std::size_t third) {
    const ValuePair ridge = evidence.member("nearby_dark_ridge_by_image_third").element(third);
    const ValuePair samples = ridge.member("supported_samples");
    // A missing or unusable count becomes 0, which falls below the minimum and so counts as
    // unsupported.
    const std::uint64_t before = json::as_u64(samples.before).value_or(0);
    const std::uint64_t after = json::as_u64(samples.after).value_or(0);
    const bool supported = before >= kMinRidgeSupport && after >= kMinRidgeSupport;
    return {
        {"changed_pixels",
         evidence.member("changed_pixels_by_image_third").element(third).difference()},
        {"limitation", supported ? json::Value() : "insufficient_ridge_support"},
        {"median_abs_dy_px", supported ? ridge.member("median_abs_dy_px").difference() : nullptr},
        {"supported_before_after", {before, after}},
    };
}

json::Value evidence_delta(const ValuePair& evidence) {
    json::Value thirds = json::Value::array();
    for (std::size_t third = 0; third < kThirds; ++third) {
        thirds.push_back(compare_ridge_thirds(evidence, third));
    }
    // Visibility is passed on from both sides as it is, for the reader to compare, because it is
    // not reduced to one number.
    const ValuePair visibility = evidence.member("visibility");
    return {
        {"by_image_third", std::move(thirds)},
        {"changed_pixels_outside_each_reference",
         evidence.member("changed_pixels_outside_reference").difference()},
        {"global_ink_settings_equal", evidence.member("global_ink").equal()},
        {"max_rgb_delta", evidence.member("max_rgb_delta").difference()},
        {"visibility_after", visibility.after},
        {"visibility_before", visibility.before},
    };
}

/// Measurements compare only when the same method measured the same content at the same size.
std::vector<std::string_view> limitations_of(const ValuePair& reviews) {
    std::vector<std::string_view> reasons;
    const auto require_same = [&](std::string_view key, const char* unknown, const char* differs) {
        const ValuePair values = reviews.member(key);
        // Null is tested before equality, so two reviews that both lack the value are reported as
        // unknown instead of passing as the same.
        if (values.before.is_null() || values.after.is_null()) {
            reasons.emplace_back(unknown);
        } else if (!values.equal()) {
            reasons.emplace_back(differs);
        }
    };
    require_same("algorithm", "unknown_algorithm", "different_algorithms");
    require_same("page_content_sha256", "unknown_page_content",
                 "page_content_changed_or_repaginated");
    // Thirds of the image and pixel counts cover different areas once the dimensions differ.
    if (!reviews.member("evidence").member("photo_size").equal()) {
        reasons.emplace_back("different_image_dimensions");
    }
    return reasons;
}

// An explicit id that cannot be read, or that belongs elsewhere, is refused; without an id the
// newest review at the earlier revision is looked up.
Result<std::optional<json::Value>> before_review(sqlite::Database& db,
                                                 const drafts::DraftSettings& settings,
                                                 const ComparisonRequest& request,
                                                 std::uint32_t page) {
    if (!request.before_review_id) {
        return latest_review(db, settings, request.compare_revision, request.section, page);
    }
    auto review = read_review(db, *request.before_review_id, settings.draft_id, settings.revision);
    if (!review) return refuse("Cannot resolve before_review_id", review.error());
    // The lookup by id is not given the earlier revision, section or page, so the document itself
    // must prove that it is the requested counterpart.
    if (json::member(*review, "revision") != request.compare_revision ||
        json::member(*review, "section") != request.section ||
        json::member(*review, "page") != page) {
        return refuse(
            "before_review_id must match compare_revision, section and page in this draft");
    }
    return std::make_optional(*std::move(review));
}

/// Up to one more than the limit, which shows that another page follows.
Result<json::Value> actions_between(sqlite::Database& db, const drafts::DraftSettings& settings,
                                    const ComparisonRequest& request) {
    // The earlier revision is excluded and the current one included: comparing 3 with 6 lists the
    // actions of revisions 4, 5 and 6. The outer query leaves ?1, the draft id, to the inner SQL.
    const std::string sql = "SELECT action, revision, section, details FROM (" +
                            std::string(drafts::kEditActionsSql) +
                            ") WHERE revision>?2 AND revision<=?3 ORDER BY revision, section "
                            "LIMIT ?4 OFFSET ?5";
    // `limit + 1` cannot overflow because `compare_reviews` has already capped the limit.
    const auto rows = TRY(db.query_all<std::string, std::uint32_t, std::optional<std::uint32_t>,
                                       std::optional<std::string>>(
        sql, {settings.draft_id, request.compare_revision, settings.revision, request.limit + 1,
              request.offset}));
    json::Value actions = json::Value::array();
    for (const auto& [action, revision, section, note] : rows) {
        // An action without a note becomes JSON null. Text that does not parse fails the whole
        // request.
        json::Value details = TRY(json::parse(note.value_or("null")));
        actions.push_back({{"action", action},
                           {"details", std::move(details)},
                           {"revision", revision},
                           {"section", json::to_value(section)}});
    }
    return actions;
}

}  // namespace

Result<json::Value> compare_reviews(const drafts::DraftSettings& settings,
                                    const ComparisonRequest& request) {
    // At revision 5 this accepts 1 to 4; a draft at revision 1 has nothing to compare with.
    if (request.compare_revision < 1 || request.compare_revision >= settings.revision) {
        return refuse("compare_revision must identify an earlier revision");
    }
    if (request.section < 1 || request.page < 1 || request.limit < 1 ||
        request.limit > kMaxActions) {
        return refuse("Use a one-based section/page and 1..50 edit actions");
    }
    // The request holds a 64-bit page while the lookups take 32 bits, so a page that does not fit
    // is an error instead of being cut to another page's number.
    const std::uint32_t page = TRY(narrow<std::uint32_t>(request.page));

    sqlite::Database db = TRY(drafts::connect(settings.database));
    // `snapshot` is not named again but must live until the reads are done. It keeps both reviews
    // and the actions at one state of the database while other connections write.
    const auto snapshot = TRY(db.begin());
    const auto before = TRY(before_review(db, settings, request, page));
    const auto after = TRY(latest_review(db, settings, settings.revision, request.section, page));
    json::Value actions = TRY(actions_between(db, settings, request));
    std::optional<std::uint32_t> next_offset;
    // With offset 40 and limit 20, a 21st row is dropped and `next_offset` becomes 60. Exactly 20
    // rows mean the end, and `next_offset` stays null.
    if (actions.size() > request.limit) {
        actions.erase(request.limit);
        next_offset = checked_add(request.offset, request.limit);
    }
    return json::Value{
        {"actions", std::move(actions)},
        {"after", after.value_or(nullptr)},
        {"before", before.value_or(nullptr)},
        {"compare_revision", request.compare_revision},
        {"comparison", comparison_fields(before, after)},
        {"draft_id", settings.draft_id},
        {"guidance", kGuidance},
        {"next_offset", json::to_value(next_offset)},
        {"page", page},
        {"revision", settings.revision},
        {"section", request.section},
    };
}

json::Value comparison_fields(const std::optional<json::Value>& before,
                              const std::optional<json::Value>& after) {
    std::vector<std::string_view> limitations;
    json::Value delta;
    if (!before) limitations.emplace_back("missing_before_review");
    if (!after) limitations.emplace_back("missing_after_review");
    if (before && after) {
        const ValuePair reviews{*before, *after};
        // Replacing the list loses nothing, since neither missing-review reason can have been
        // added when both reviews exist.
        limitations = limitations_of(reviews);
        // The delta stays null as soon as one limitation is present; no partial differences are
        // given.
        if (limitations.empty()) delta = evidence_delta(reviews.member("evidence"));
    }
    return {{"delta", std::move(delta)}, {"limitations", limitations}};
}

}  // namespace talvine::mcp::observations
