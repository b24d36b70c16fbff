/*
 * Stores which active rules a host declares it applied to an export, and pages through the
 * published exports recorded for a rule. record_applications filters the declared ids, writes a
 * report row followed by a row per accepted rule, and returns the report that host_report_text
 * puts into words. applications_page reads those rule rows back, newest seq first.
 */
#include "mcp/experience/application.hpp"

#include <fmt/format.h>

#include "base/json/record.hpp"
#include "base/strings.hpp"
#include "base/uuid.hpp"
#include "mcp/narrow.hpp"
#include "mcp/paging.hpp"

namespace talvine::mcp::experience::application {
namespace {

constexpr std::size_t kMaxDeclaredIds = 16;
constexpr std::size_t kPageSize = 20;

// Shared by the count and the page so that both see the same rows. The rule id must be bound
// first, and further conditions can follow with AND.
constexpr std::string_view kFromPublishedApplications =
    "FROM experience_applications a JOIN export_files e ON e.id=a.export_id "
    "WHERE a.rule_id=? AND e.published=1";

Result<std::vector<std::string>> active_rules_among(sqlite::Database& db,
                                                    std::span<const std::string> ids) {
    std::vector<std::string> active;
    // A list that is too long is ignored whole, not cut: 17 ids give no applied rule and an
    // ignored count of 17.
    if (ids.size() > kMaxDeclaredIds) return active;
    for (const std::string& id : ids) {
        // Malformed ids and repeats are passed over without a query.
        if (!Uuid::parse(id) || is_one_of(id, active)) continue;
        const bool is_active = TRY(db.query_one<bool>(
            "SELECT EXISTS(SELECT 1 FROM experience_rules WHERE id=? AND status='active')", {id}));
        if (is_active) active.push_back(id);
    }
    return active;
}

}  // namespace

json::Record<Report> describe(json::Tag<Report>) {
    return json::record("Report", json::required("basis", &Report::basis),
                        json::required("recorded", &Report::recorded),
                        json::required("applied_experience_ids", &Report::applied_experience_ids),
                        json::required("ignored_count", &Report::ignored_count));
}

json::Record<Application> describe(json::Tag<Application>) {
    return json::record("Application", json::required("seq", &Application::seq),
                        json::required("export_id", &Application::export_id),
                        json::required("draft_id", &Application::draft_id),
                        json::required("revision", &Application::revision));
}

json::Record<Applications> describe(json::Tag<Applications>) {
    return json::record("Applications", json::required("basis", &Applications::basis),
                        json::required("reported_exports", &Applications::reported_exports),
                        json::required("items", &Applications::items),
                        json::optional("next_after", &Applications::next_after));
}

Result<Report> record_applications(sqlite::Database& db, std::string_view export_id,
                                   std::span<const std::string> declared_ids) {
    Report report;
    report.applied_experience_ids = TRY(active_rules_among(db, declared_ids));
    // Repeats count as ignored: an active id given twice and an inactive one make 1 applied and 2
    // ignored.
    report.ignored_count = declared_ids.size() - report.applied_experience_ids.size();
    // An empty declaration is recorded, as a statement that no rule was applied. A list from which
    // nothing was accepted is not.
    report.recorded = declared_ids.empty() || !report.applied_experience_ids.empty();
    if (!report.recorded) return report;

    // No transaction is opened here; the rows are kept or dropped together only within one held by
    // the caller.
    TRY(db.execute(
        "INSERT INTO experience_application_reports(export_id,ignored_count) VALUES(?,?)",
        {export_id, report.ignored_count}));
    for (const std::string& rule_id : report.applied_experience_ids) {
        TRY(db.execute("INSERT INTO experience_applications(export_id,rule_id) VALUES(?,?)",
                       {export_id, rule_id}));
    }
    return report;
}

std::string host_report_text(const Report& report) {
    const std::vector<std::string>& ids = report.applied_experience_ids;
    if (!report.recorded) {
        return fmt::format("作业经验采用声明未入档，忽略 {} 项。", report.ignored_count);
    }
    // A recorded report without ids comes from an empty declaration.
    if (ids.empty()) return "已记录宿主声明本次未采用作业经验。";
    return fmt::format("已记录宿主声明采用的 {} 条作业经验，忽略 {} 项。经验 ID {}。", ids.size(),
                       report.ignored_count, fmt::join(ids, ", "));
}

Result<Applications> applications_page(sqlite::Database& db, std::string_view rule_id,
                                       std::optional<std::uint64_t> after) {
    Applications page;
    // Counted without the cursor, so the total does not shrink from page to page.
    page.reported_exports = TRY(db.query_one<std::int64_t>(
        fmt::format("SELECT count(*) {}", kFromPublishedApplications), {rule_id}));

    // Without a cursor the largest value starts at the newest row. A cursor too big for a signed
    // 64-bit integer is an error.
    const auto cursor = TRY(narrow<std::int64_t>(after.value_or(INT64_MAX)));
    // Asks for one row beyond the page, 21 for 20, to learn whether more follow.
    TRY(db.for_each_row(fmt::format("SELECT a.seq,a.export_id,e.draft,e.revision {} AND a.seq<? "
                                    "ORDER BY a.seq DESC LIMIT ?",
                                    kFromPublishedApplications),
                        {rule_id, cursor, kPageSize + 1}, [&](const sqlite::Row& row) {
                            Application& item = page.items.emplace_back();
                            return row.read_into(item.seq, item.export_id, item.draft_id,
                                                 item.revision);
                        }));
    // The cursor is the last item kept, and the query takes strictly smaller ones, so the next
    // page neither repeats nor skips a row.
    if (cut_to_page(page.items, kPageSize)) page.next_after = page.items.back().seq;
    return page;
}

}  // namespace talvine::mcp::experience::application
