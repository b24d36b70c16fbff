#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json/fwd.hpp"
#include "mcp/inputs/feedback_origin.hpp"
#include "mcp/inputs/paper.hpp"
#include "mcp/inputs/style.hpp"
#include "mcp/inputs/tex_package_tools.hpp"

/// The arguments of the tools that create, list, read and correct the text of drafts.
namespace talvine::mcp::inputs {

/// The arguments of `list_drafts`.
struct List {
    std::optional<std::uint32_t> offset;
    std::optional<std::string> before_draft_id;
};

enum class ReadView { Review, Trajectory, Excerpt, Summary, Source };
enum class LastPage { Last };

/// A page number, or "last".
using ReviewPage = std::variant<std::uint32_t, LastPage>;

/// The arguments of `read_section`.
struct Read {
    std::optional<ReviewPage> page;
    std::optional<std::string> before_text;
    std::optional<std::string> review_id;
    std::optional<std::string> cursor;
    std::optional<FeedbackOrigin> feedback_origin;
    std::optional<ReadView> view;
    std::string draft_id;
    std::optional<std::uint32_t> revision;
    std::optional<std::uint32_t> section;
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> limit;
};

/// The arguments of `save_section`.
struct Save {
    std::optional<std::string> rsi_decision_id;
    std::optional<std::filesystem::path> paper_path;
    std::optional<PaperMode> paper_mode;
    std::optional<PaperScene> paper_scene;
    std::optional<std::vector<Guide>> paper_guides;
    std::string markdown;
    std::optional<std::string> draft_id;
    std::optional<std::uint32_t> expected_revision;
    std::optional<std::uint32_t> section;
    std::optional<std::string> title;
    /// None selects the default packages; an empty list selects none at all.
    std::optional<std::vector<markdown::TexPackageChoice>> tex_packages;
    std::optional<CreationStyle> style;
};

/// The arguments of `replace_section_text`.
struct ReplaceText {
    std::optional<std::string> rsi_decision_id;
    std::string draft_id;
    std::uint32_t expected_revision = 0;
    std::uint32_t section = 0;
    std::string old_text;
    std::string new_text;
    bool retry_plain = false;
};

json::Record<List> describe(json::Tag<List>);
json::Enumeration<ReadView> describe(json::Tag<ReadView>);
json::Enumeration<LastPage> describe(json::Tag<LastPage>);
json::Choice<ReviewPage> describe(json::Tag<ReviewPage>);
json::Record<Read> describe(json::Tag<Read>);
json::Record<Save> describe(json::Tag<Save>);
json::Record<ReplaceText> describe(json::Tag<ReplaceText>);

}  // namespace talvine::mcp::inputs
