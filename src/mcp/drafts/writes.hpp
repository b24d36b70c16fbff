#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/drafts/revisions.hpp"
#include "mcp/inputs/draft_tools.hpp"

/// The three changes of a draft. Each is one transaction that raises the revision by one and, when
/// the change names an improvement-task decision, fulfils that decision or rolls back.
namespace talvine::mcp::drafts {

struct StoredPaper {
    PaperLayout layout;
    Bytes image;
};

/// What a new draft starts with. Leave it empty to save into an existing draft.
struct DraftCreation {
    /// Present exactly when the save creates a draft.
    std::optional<inputs::Style> style;
    std::optional<StoredPaper> paper;
    /// A font file, kept under the style's `font` value.
    std::optional<Bytes> font;
    /// The package snapshot, as the text of a JSON array.
    std::optional<std::string> tex_packages;
};

/// Refuses a save that was written against another revision than the head.
Result<> check_expected_revision(std::uint32_t head, std::uint32_t expected);

/// `Replace` is the save of `replace_section_text`, which may not append.
enum class SaveMode { Save, Replace };

/// Saves `save.markdown` and its `prepared` text as one section. The reply has "draft_id",
/// "revision", "section", "sections", "prepared_chars", "source_format" and, with a paper, "paper".
Result<json::Value> save_sections(const std::filesystem::path& database, const inputs::Save& save,
                                  std::string_view prepared, const DraftCreation& creation,
                                  SaveMode mode, SourceFormat format);

struct StoredFont {
    std::string handle;
    Bytes bytes;
};

struct SettingsChange {
    /// The whole new control map.
    json::Value controls = json::Value::object();
    /// No glyph moves, so the glyph edits stay in force.
    bool layout_unchanged = false;
    std::optional<PaperLayout> paper_layout;
    std::optional<StoredFont> font;
    /// The edit note. Its "rsi_decision_id", if any, names the decision to fulfil.
    json::Value details = json::Value::object();
};

/// Commits on top of the revision that `settings` was read at, and returns the new one.
Result<std::uint32_t> commit_settings(const DraftSettings& settings, const SettingsChange& change);

/// Likewise, the whole set of a section's glyph adjustments; `details` is the edit note.
Result<std::uint32_t> commit_glyph_edits(const DraftSettings& settings, std::uint32_t section,
                                         std::uint32_t source_revision,
                                         const Adjustments& adjustments,
                                         const json::Value& details);

struct SavedSection {
    std::string source;
    std::string prepared;
    SourceFormat source_format = SourceFormat::Markdown;
};

/// The section at the expected head. Refuses one whose glyph adjustments a new text would lose.
Result<SavedSection> load_section_for_replace(const std::filesystem::path& database,
                                              const inputs::ReplaceText& replace);

/// Refuses when a new layout would stop applying any glyph adjustments.
Result<> check_reflow(const DraftSettings& settings);

}  // namespace talvine::mcp::drafts
