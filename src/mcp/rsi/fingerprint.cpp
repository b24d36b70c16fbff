/*
 * Hashes one JSON array of the draft's look and its sections as of the given revision, so neither
 * the draft's ID nor the revision number enters the digest.
 */
#include "mcp/rsi/fingerprint.hpp"

#include "base/json/record.hpp"
#include "base/sha256.hpp"

namespace talvine::mcp::rsi {
namespace {

// ?1 the draft, ?2 the revision.
constexpr std::string_view kSectionSources = R"(
SELECT number,source FROM sections
JOIN (SELECT number,max(revision) AS revision FROM sections
      WHERE draft=?1 AND revision<=?2 GROUP BY number) USING (number,revision)
WHERE draft=?1 ORDER BY number
)";

json::Value without_seed(json::Value object) {
    object.erase("seed");
    return object;
}

}  // namespace

Result<std::string> case_fingerprint(sqlite::Database& db, const drafts::DraftSettings& settings) {
    const json::Value look{
        {"style", without_seed(json::to_value(settings.style))},
        {"controls", without_seed(settings.controls)},
        {"paper", settings.paper_layout ? json::to_value(*settings.paper_layout) : json::Value()}};
    // Reads each section's newest row up to the revision: with rows at 1 and 4, revision 3 takes
    // the row of 1. Sorting by number keeps the digest independent of storage order.
    const auto sections = TRY(db.query_all<std::uint32_t, std::string>(
        kSectionSources, {settings.draft_id, settings.revision}));
    return sha256_hex(json::dump(json::Value::array({look, sections})));
}

}  // namespace talvine::mcp::rsi
