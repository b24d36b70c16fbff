#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"

/// The arguments of the tools that work on homework experience rules.
namespace talvine::mcp::experience {

/// The arguments of `search_homework_experience`.
struct Search {
    std::vector<std::string> tags;
    std::optional<std::string> query;
    std::uint32_t offset = 0;
};

/// A filed review, cited as evidence.
struct SourceReview {
    std::uint32_t revision = 0;
    std::string review_id;

    bool operator==(const SourceReview&) const = default;
};

/// One lesson.
struct Rule {
    std::vector<std::string> tags;
    std::string scope;
    std::string action;
    std::string reason;
    std::vector<SourceReview> reviews;
};

/// The arguments of `record_homework_experience`.
struct Record {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::string export_id;
    std::vector<Rule> rules;
};

/// The arguments of `read_homework_experience`.
struct Read {
    std::string rule_id;
    std::uint64_t after = 0;
    std::optional<std::uint64_t> applications_after;
};

/// The kind of case that a rule was tried on.
enum class Kind { Positive, Boundary };

/// The arguments of `validate_homework_experience`.
struct Validate {
    std::string rule_id;
    Kind kind{};
    bool passed = false;
    std::string reason;
    std::string draft_id;
    std::uint32_t revision = 0;
    std::string export_id;
    std::vector<SourceReview> reviews;
};

/// The arguments of `retire_homework_experience`.
struct Retire {
    std::string rule_id;
    std::string reason;
};

json::Record<Search> describe(json::Tag<Search>);
json::Record<SourceReview> describe(json::Tag<SourceReview>);
json::Record<Rule> describe(json::Tag<Rule>);
json::Record<Record> describe(json::Tag<Record>);
json::Record<Read> describe(json::Tag<Read>);
json::Enumeration<Kind> describe(json::Tag<Kind>);
json::Record<Validate> describe(json::Tag<Validate>);
json::Record<Retire> describe(json::Tag<Retire>);

}  // namespace talvine::mcp::experience
