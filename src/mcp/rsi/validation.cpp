/*
 * Measures a policy version on closed tasks and stores the outcome as a report. It first gathers
 * the drafts and starting cases behind the version and its ancestors, because a task on any of
 * them is refused as a trial. The remaining tasks are measured together. If baseline tasks are
 * given, they pass the same checks under the parent policy and are paired with the candidates by
 * case. One immediate transaction covers it all, so the report describes a single state of the
 * database.
 */
#include "mcp/rsi/validation.hpp"

#include <algorithm>
#include <set>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/rsi/metrics.hpp"
#include "mcp/rsi/policy.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::rsi::policy {
namespace {

constexpr std::size_t kMaxConclusionLength = 3000;

/// What a policy and its ancestors were learnt from.
struct Sources {
    // Both sets are needed: the same case can be started from another draft, and a task without a
    // fingerprint can be recognised only by its draft.
    std::set<std::string> drafts;
    std::set<std::string> cases;
};

/// Tasks with the same key started from the same homework.
const std::string& case_key(const Task& task) {
    // Falling back to the draft keeps tasks without a fingerprint from all sharing the empty key
    // and passing for one case.
    return task.case_fingerprint.empty() ? task.draft_id : task.case_fingerprint;
}

/// The walk ends, since a parent is stored before its child and never changes.
Result<Sources> collect_sources(sqlite::Database& db, Policy version) {
    Sources sources;
    while (true) {
        for (const std::string& task_id : version.source_task_ids) {
            const Task task = TRY(load_task(db, task_id));
            sources.drafts.insert(task.draft_id);
            // An empty fingerprint must stay out of the set, or every validation task without one
            // would look like a source case.
            if (!task.case_fingerprint.empty()) sources.cases.insert(task.case_fingerprint);
        }
        // Tested only after this version's tasks have been added, so the sources of the topmost
        // ancestor are included too.
        if (!version.parent_policy_id) return sources;
        version = TRY(load_policy(db, *version.parent_policy_id));
    }
}

/// Loads tasks that are each an independent trial of `policy_id`.
Result<std::vector<Task>> check_validation_tasks(sqlite::Database& db,
                                                 std::span<const std::string> task_ids,
                                                 const std::string& policy_id,
                                                 const Sources& sources) {
    std::vector<Task> tasks;
    for (const std::string& task_id : task_ids) {
        Task task = TRY(load_task(db, task_id));
        if (!is_evidence_for(task, policy_id)) {
            return refuse("Validation requires closed tasks citing evidence on policy " +
                          policy_id);
        }
        if (sources.drafts.contains(task.draft_id) ||
            sources.cases.contains(task.case_fingerprint)) {
            return refuse(
                "Validation cases must be separate from policy source drafts and their starting "
                "cases");
        }
        // Either match makes a repeat: one draft under two fingerprints, or two drafts with the
        // same fingerprint. Otherwise a single case would weigh twice in the figures.
        const bool repeats = std::ranges::any_of(tasks, [&](const Task& earlier) {
            return earlier.draft_id == task.draft_id || case_key(earlier) == case_key(task);
        });
        if (repeats) return refuse("Validation tasks must use distinct evaluation cases");
        tasks.push_back(std::move(task));
    }
    return tasks;
}

/// The tasks of two policies that started from the same cases, index by index.
struct Pairs {
    std::vector<Task> baseline;
    std::vector<Task> candidate;
    /// Pairs whose tasks each had a draft of their own.
    std::size_t isolated = 0;
};

Pairs pair_by_case(std::span<const Task> baselines, std::span<const Task> candidates) {
    Pairs pairs;
    for (const Task& candidate : candidates) {
        // Keys are distinct within each list, as check_validation_tasks has made sure, so the
        // first match is the only one. Baselines A and B with candidates B and C give one pair, B.
        const auto baseline = std::ranges::find(baselines, case_key(candidate), case_key);
        if (baseline == baselines.end()) continue;
        pairs.baseline.push_back(*baseline);
        pairs.candidate.push_back(candidate);
        // A pair on one shared draft is still compared, but reported apart: 3 pairs with 2
        // isolated leave 1 shared.
        if (baseline->draft_id != candidate.draft_id) ++pairs.isolated;
    }
    return pairs;
}

Result<json::Value> paired_comparison(sqlite::Database& db, const Policy& version,
                                      const Sources& sources,
                                      const std::vector<std::string>& baseline_ids,
                                      std::span<const Task> candidates) {
    // The built-in policy has no parent, so it can be validated only without baseline tasks.
    if (!version.parent_policy_id) return refuse("Paired validation requires a parent policy");
    TRY(check_distinct_ids(baseline_ids, kMaxReferences));
    // Baselines must have run under the parent, yet are held against the sources of the newer
    // version. Those include the parent's own, so both sides avoid the same cases.
    const auto baselines =
        TRY(check_validation_tasks(db, baseline_ids, *version.parent_policy_id, sources));
    const Pairs pairs = pair_by_case(baselines, candidates);
    const std::size_t count = pairs.candidate.size();
    if (count == 0) {
        return refuse(
            "Baseline and candidate tasks must share at least one held-out case for paired "
            "comparison");
    }

    // Only paired tasks are measured, so a case tried on one side alone does not affect the delta.
    // The candidate figures can therefore differ from those under observed in the report.
    const Observed baseline = TRY(task_metrics(db, pairs.baseline));
    const Observed candidate = TRY(task_metrics(db, pairs.candidate));
    // The listed baseline IDs are all those cited, which can be more than the number of pairs.
    return json::Value{{"origin", kLedgerOrigin},
                       {"parent_policy_id", *version.parent_policy_id},
                       {"baseline_task_ids", baseline_ids},
                       {"pairing_key", "case_fingerprint"},
                       {"paired_case_count", count},
                       {"isolated_draft_pairs", pairs.isolated},
                       {"shared_draft_pairs", count - pairs.isolated},
                       {"baseline", json::to_value(baseline)},
                       {"candidate", json::to_value(candidate)},
                       {"delta", metrics_delta(baseline, candidate)}};
}

}  // namespace

Result<json::Value> validate_policy(const std::filesystem::path& database,
                                    const Validate& validate) {
    TRY(check_distinct_ids(validate.task_ids, kMaxReferences));
    // The check for distinct IDs accepts an empty list, so this case needs its own refusal.
    if (validate.task_ids.empty()) return refuse("Cite at least one validation task");
    TRY(check_text_length("conclusion", validate.conclusion, kMaxConclusionLength));

    sqlite::Database db = TRY(drafts::connect(database));
    auto transaction = TRY(db.begin_immediate());
    const Policy version = TRY(load_policy(db, validate.policy_id));
    const Sources sources = TRY(collect_sources(db, version));
    const auto tasks =
        TRY(check_validation_tasks(db, validate.task_ids, version.policy_id, sources));

    // The conclusion is the host's own statement, hence this origin; the measured figures added
    // below carry an origin of their own.
    json::Value report{{"origin", "host_report"},
                       {"task_ids", validate.task_ids},
                       {"conclusion", validate.conclusion}};
    report["observed"] = json::to_value(TRY(task_metrics(db, tasks)));
    if (!validate.baseline_task_ids.empty()) {
        report["paired_comparison"] =
            TRY(paired_comparison(db, version, sources, validate.baseline_task_ids, tasks));
    }
    // A report with the same text as one stored for this policy adds no row, so repeating a
    // validation does not raise its count. The caller gets the report either way.
    TRY(db.execute("INSERT OR IGNORE INTO rsi_validations(policy,report) VALUES(?,?)",
                   {version.policy_id, json::dump(report)}));
    TRY(transaction.commit());
    return report;
}

}  // namespace talvine::mcp::rsi::policy
