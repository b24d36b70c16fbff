/*
 * Turns a finished preview into a receipt in the database and adds the receipt's ID to the reply.
 * The images are reduced to their receipts first; then a single write transaction loads the task
 * again, files a page review if there is one, checks the limit and inserts the receipt. Every
 * refusal returns before the commit.
 */
#include "mcp/rsi/evidence.hpp"

#include "base/sha256.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/rsi/store.hpp"

namespace talvine::mcp::rsi::evidence {
namespace {

constexpr std::int64_t kMaxReceiptsPerTask = 64;

std::vector<json::Value> collect_preview_receipts(const std::vector<json::Value>& content) {
    std::vector<json::Value> images;
    for (const json::Value& item : content) {
        if (auto image = review::image_attachment(item)) images.push_back(*std::move(image));
    }
    return images;
}

/// The task's receipts other than `evidence_id`.
Result<std::int64_t> count_task_previews(sqlite::Database& db, std::string_view task_id,
                                         std::string_view evidence_id) {
    return db.query_one<std::int64_t>("SELECT count(*) FROM rsi_previews WHERE task=? AND id<>?",
                                      {task_id, evidence_id});
}

// A page review becomes a reply by being filed through `db`, and so inside the transaction that
// the caller has open. Any other output is a reply already.
Result<ToolResult> finish_reply(sqlite::Database& db, review::PreviewOutput output) {
    if (auto* page_review = std::get_if<review::PageReview>(&output)) {
        return review::file_observation(std::move(*page_review), db);
    }
    return std::get<ToolResult>(std::move(output));
}

}  // namespace

Result<ToolResult> record_preview_evidence(const std::filesystem::path& database, const Task& task,
                                           std::uint32_t revision, const json::Value& request,
                                           review::PreviewOutput output) {
    // Hashed before the write lock is taken.
    const std::vector<json::Value> images =
        std::visit([](const auto& made) { return collect_preview_receipts(made.content); }, output);

    sqlite::Database db = TRY(drafts::connect(database));
    // Takes SQLite's write lock at once, so no other writer can advance the task or add receipts
    // between the checks below and the insert.
    auto transaction = TRY(db.begin_immediate());
    const Task current = TRY(load_task(db, task.task_id));
    // Rendering ran without the lock, so the task may have moved on, and the receipt would name a
    // step that is over.
    if (current.step != task.step || current.status != kActive) {
        return refuse("Task advanced while rendering; review the current task");
    }
    ToolResult reply = TRY(finish_reply(db, std::move(output)));
    if (!reply.structured_content) return refuse("Preview did not return evidence");
    json::Value& evidence = *reply.structured_content;

    // The metadata is hashed before `evidence_id` is added to it below, so this digest covers the
    // evidence without that field. The receipt's own ID is likewise taken before the ID goes into
    // the receipt.
    json::Value receipt{
        {"task_id", task.task_id}, {"step", task.step},
        {"revision", revision},    {"draft_id", task.draft_id},
        {"request", request},      {"review_id", json::member(evidence, "review_id")},
        {"images", images},        {"metadata_sha256", sha256_hex(json::dump(evidence))}};
    const std::string evidence_id = "preview-" + sha256_hex(json::dump(receipt));
    receipt["evidence_id"] = evidence_id;
    // Leaving this receipt out of the count lets a repeat through at the limit: with 64 stored,
    // repeating one counts 63, while a new one counts 64 and is refused.
    if (TRY(count_task_previews(db, task.task_id, evidence_id)) >= kMaxReceiptsPerTask) {
        return refuse("Task preview limit reached; cite the existing evidence or stop");
    }
    TRY(db.execute("INSERT OR IGNORE INTO rsi_previews(id,task,revision,receipt) VALUES(?,?,?,?)",
                   {evidence_id, task.task_id, revision, json::dump(receipt)}));
    TRY(transaction.commit());

    evidence["evidence_id"] = evidence_id;
    reply.content.push_back(text_item("Task preview evidence_id: " + evidence_id));
    return reply;
}

}  // namespace talvine::mcp::rsi::evidence
