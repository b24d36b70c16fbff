/*
 * Describes in JSON the arguments for finding, recording, reading, testing and retiring homework
 * rules. Record contains Rule entries, and each Rule contains SourceReview entries as its
 * evidence; Validate cites the same SourceReview type for a later trial. The rule_id key links
 * reading, validating and retiring to one rule. The separate namespace lets this Read exist beside
 * the Read of the draft tools.
 */
#include "mcp/inputs/experience_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::experience {

// The tags act as a filter and the query ranks what is left. By the text, a rule's own tags must
// all match, so a rule tagged table and formula is not found with table alone. An empty tags list
// asks for the vocabulary, which offset can page too.
json::Record<Search> describe(json::Tag<Search>) {
    return json::record(
        "Search",
        json::defaulted("tags", &Search::tags,
                        {.doc = "Task topics in either language. Use [] for active vocabulary. "
                                "Canonical examples: homework, photographed-paper, ruled-paper, "
                                "formula, table, flowchart, illustration."}),
        json::optional(
            "query", &Search::query,
            {.doc = "Use the user's own homework description, including Chinese, to rank active "
                    "rules by BM25.\n"
                    "Optional nonempty tags keep the existing all-rule-tags-must-match filter."}),
        json::defaulted("offset", &Search::offset,
                        {.doc = "Result offset; also pages the vocabulary on a miss."}));
}

// Rule and Validate both use this record, so a change reaches both tools. The revision belongs to
// the review: a lesson recorded for revision 5 may cite a review of revision 3.
json::Record<SourceReview> describe(json::Tag<SourceReview>) {
    return json::record(
        "SourceReview",
        json::required(
            "revision", &SourceReview::revision,
            {.doc = "Exact revision of this native full-page review. May precede delivery."}),
        json::required("review_id", &SourceReview::review_id));
}

// Tags come in two sorts: canonical ones are matched when validations are offered, and extra ones
// are left to the host to check. Search lists many of the same canonical words, so keep the two
// texts in step.
json::Record<Rule> describe(json::Tag<Rule>) {
    return json::record(
        "Rule",
        json::required(
            "tags", &Rule::tags,
            {.doc = "Canonical topics: homework, imported-paper, photographed-paper, ruled-paper, "
                    "grid-paper, table, flowchart, illustration, formula.\n"
                    "All tags must apply. Extra domain tags describe narrower scope: validation "
                    "offers match canonical topics, then hosts check the extra tags."}),
        json::required("scope", &Rule::scope,
                       {.doc = "Observable conditions under which this one action helps."}),
        json::required("action", &Rule::action,
                       {.doc = "Specific instruction the next host can execute and check."}),
        json::required(
            "reason", &Rule::reason,
            {.doc =
                 "Cite specific marks, symbols or locations visible in the referenced reviews."}),
        json::required("reviews", &Rule::reviews));
}

// Record is the argument struct and json::Record the descriptor template; the qualifier keeps them
// apart. The rules key must be present, but its text allows an empty list.
json::Record<Record> describe(json::Tag<Record>) {
    return json::record(
        "Record", json::required("draft_id", &Record::draft_id),
        json::required("revision", &Record::revision),
        json::required(
            "export_id", &Record::export_id,
            {.doc = "Published export_handwriting receipt for this exact draft and revision."}),
        json::required("rules", &Record::rules,
                       {.doc = "Zero or more independent lessons. Each cites a review at delivery "
                               "and optionally earlier failed attempts."}));
}

// The two cursors page different lists. Both are exclusive, so after=7 continues behind entry 7.
// The member applications_after is optional because its presence limits the reply to applications,
// which a default of 0 would hide.
json::Record<Read> describe(json::Tag<Read>) {
    return json::record(
        "Read", json::required("rule_id", &Read::rule_id),
        json::defaulted("after", &Read::after,
                        {.doc = "Exclusive evidence sequence cursor from a previous read."}),
        json::optional("applications_after", &Read::applications_after,
                       {.doc = "Exclusive host-reported application cursor from "
                               "applications.next_after. Pages only\n"
                               "applications, newest first; counts are declarations, not evidence "
                               "or search ranking."}));
}

// The third string describes each value to the caller; Boundary covers cases that the rule should
// leave unharmed.
json::Enumeration<Kind> describe(json::Tag<Kind>) {
    return json::enumeration<Kind>(
        "Kind", {{Kind::Positive, "positive", "The action helped an in-scope homework."},
                 {Kind::Boundary, "boundary",
                  "An independent out-of-scope or already-correct case remained unharmed."}});
}

// Every key is required, so passed=false in the struct never stands for an omitted result, and a
// failed trial needs a reason too.
json::Record<Validate> describe(json::Tag<Validate>) {
    return json::record(
        "Validate", json::required("rule_id", &Validate::rule_id),
        json::required("kind", &Validate::kind), json::required("passed", &Validate::passed),
        json::required(
            "reason", &Validate::reason,
            {.doc = "Host observation explaining the benefit, boundary behavior or failure."}),
        json::required("draft_id", &Validate::draft_id),
        json::required("revision", &Validate::revision),
        json::required("export_id", &Validate::export_id),
        json::required("reviews", &Validate::reviews));
}

json::Record<Retire> describe(json::Tag<Retire>) {
    return json::record("Retire", json::required("rule_id", &Retire::rule_id),
                        json::required("reason", &Retire::reason));
}

}  // namespace talvine::mcp::experience
