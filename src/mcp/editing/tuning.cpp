/*
 * Applies one tuning request to a draft: it loads the settings at the expected revision, brings in
 * a font if asked, merges the controls, and derives a new paper layout from guides. The result is
 * collected in a SettingsChange, while a tuned copy of the settings is used to work out what the
 * renderer would get. Each check in apply_tuning comes before the commit, so a refused request
 * leaves the draft's settings as they were. A request that changes nothing returns before the
 * commit with the revision it was given.
 */
#include "mcp/editing/tuning.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "base/json/record.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/editing/control_changes.hpp"
#include "mcp/editing/font_import.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/error.hpp"
#include "mcp/inputs/control_catalog.hpp"
#include "mcp/paper/alignment.hpp"
#include "mcp/paper/guides.hpp"
#include "mcp/paper/metrics.hpp"
#include "mcp/storage/capacity.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::tuning {
namespace {

using drafts::DraftSettings;
using drafts::SettingsChange;

constexpr std::size_t kMaxReadbacks = 2;

/// What guides measure. A control that was tuned earlier would override their measure.
constexpr std::array kGuidedControls{"top_margin", "bottom_margin", "left_margin", "right_margin",
                                     "line_spacing"};

/// The font that the call brings into the draft, if any.
Result<std::optional<drafts::StoredFont>> import_font(McpServer& server, const inputs::Tune& tune,
                                                      const json::Value& changes) {
    // The font is brought in for the revision that this call is about to make: with
    // expected_revision 4, that is 5.
    const std::uint32_t revision = tune.expected_revision + 1;
    if (tune.font_path) {
        if (!is_font_path(*tune.font_path)) return refuse("Supply an absolute TTF or OTF path");
        if (changes.contains("font")) return refuse("Choose font_path or font");
        return TRY(import_font_file(*tune.font_path, revision));
    }
    const auto id = json::as_string(json::member(changes, "font"));
    // A handle with the upload prefix names a font that the draft should already hold, so nothing
    // is imported here; merge_controls checks that it does.
    if (!id || id->starts_with(engine::kUploadPrefix)) return std::nullopt;
    return check_font_source(server, *id, revision);
}

/// The stored controls with the changes, and with the imported font as the draft's font.
Result<json::Value> merge_controls(const McpServer& server, const DraftSettings& settings,
                                   json::Value changes,
                                   const std::optional<drafts::StoredFont>& imported) {
    // A copy of the bundled list, extended below by the draft's own font, so that validation
    // accepts that font for this call and not for other drafts.
    std::vector<std::string> fonts = server.bundled_fonts;
    const auto named = json::as_string(json::member(changes, "font"));
    if (imported) {
        // Here `changes` is this function's own copy. The caller's value keeps the font as it was
        // requested, and that is what the edit note records next to the handle.
        changes["font"] = fonts.emplace_back(imported->handle);
    } else if (named && named->starts_with(engine::kUploadPrefix)) {
        if (!TRY(drafts::has_font(settings, *named))) return refuse("Unknown font for this draft");
        fonts.emplace_back(*named);
    }
    // Reached without changes when a call brings only guides, for example. An imported font has
    // already added an entry, so it still goes through validation.
    if (changes.empty()) return settings.controls;
    return controls::validate_changes(settings.controls, changes, fonts);
}

Result<> check_readback(std::span<const std::string> names, const json::Value& changes) {
    const auto is_changed_variation = [&](const std::string& name) {
        return changes.contains(name) && controls::is_in_group(name, "variation");
    };
    // An empty list passes, since all_of holds for no names. A variation control that the call
    // does not change is refused, as there would be no change to report.
    if (names.size() <= kMaxReadbacks && std::ranges::all_of(names, is_changed_variation)) {
        return {};
    }
    return refuse("readback_variation must name up to two variation controls in changes");
}

/// What the renderer would get, by control name. Fails for settings that it would refuse.
Result<json::Value> effective_values(const DraftSettings& settings) {
    // Section 1 can stand for the whole draft because the section number affects nothing but the
    // seed.
    return json::to_value(TRY(controls::effective_parameters(settings, 1, settings.controls)));
}

json::Value effective_changes(std::span<const std::string> names, const json::Value& before,
                              const json::Value& after) {
    json::Value changed = json::Value::object();
    for (const std::string& name : names) {
        const json::Value& was = json::member(before, name);
        const json::Value& is = json::member(after, name);
        // Names whose effective value stayed the same are left out. A requested change can
        // therefore be missing from the result.
        if (!json::identical(was, is)) changed[name] = {{"before", was}, {"after", is}};
    }
    return changed;
}

/// The layout that follows `guides`; with none, the layout that the import measured.
Result<std::optional<PaperLayout>> guided_layout(const DraftSettings& settings,
                                                 std::span<const inputs::Guide> guides) {
    if (!settings.paper_layout) return refuse("Import stationery before supplying guides");
    // An empty list is a request to reset, unlike an absent one, which never gets here. The layout
    // comes from revision 1, so guides from later revisions are dropped.
    if (guides.empty()) {
        return TRY(drafts::load_settings_at(settings.database, settings.draft_id, 1)).paper_layout;
    }
    const PaperLayout& current = *settings.paper_layout;
    // Guides are validated against the size at which the paper is shown, which may differ from the
    // stored width and height.
    const auto [width, height] = paper::shown_size(current);
    PaperLayout layout = TRY(paper::validate_guides(width, height, guides));
    // The new layout is built from the size and the guides alone, so the scene and its source have
    // to be carried over by hand.
    layout.scene = current.scene;
    layout.scene_source = current.scene_source;
    return layout;
}

json::Value edit_note(const inputs::Tune& tune, const json::Value& changes,
                      const std::optional<drafts::StoredFont>& font) {
    json::Value note{{"changes", changes},
                     {"font", font ? json::Value(font->handle) : nullptr},
                     {"note", json::to_value(tune.note)},
                     {"paper_guides", json::to_value(tune.paper_guides)}};
    if (tune.rsi_decision_id) note["rsi_decision_id"] = *tune.rsi_decision_id;
    return note;
}

Result<std::uint32_t> commit(const McpServer& server, const inputs::Tune& tune,
                             const DraftSettings& settings, const SettingsChange& change) {
    // Local adjustments are at risk only when the layout changes, so a change that leaves it alone
    // skips the check. The check runs before capacity is looked at or anything is committed.
    if (tune.preserve_local_adjustments && !change.layout_unchanged) {
        TRY(drafts::check_reflow(settings));
    }
    // Declared outside the branch so that the lock lives until commit_settings has returned.
    // Inside it, the lock would be released before the commit that takes the font.
    std::optional<storage::StorageLock> lock;
    if (change.font) {
        lock = TRY(storage::check_capacity(server.storage_state, change.font->bytes.size()));
    }
    return drafts::commit_settings(settings, change);
}

ToolResult tuning_result(const inputs::Tune& tune, const SettingsChange& change,
                         std::uint32_t revision, json::Value readback) {
    // Compares with the expected revision, so the path that saves nothing, which passes the loaded
    // revision, reports false.
    const bool changed = revision != tune.expected_revision;
    json::Value reply{
        {"changed", changed},
        {"controls", change.controls},
        {"draft_id", tune.draft_id},
        {"fine_layout", change.layout_unchanged ? "preserved" : "inspect_again"},
        {"paper", change.paper_layout ? paper::alignment_report(*change.paper_layout) : nullptr},
        {"revision", revision}};
    // The key appears only when a readback was asked for. It is an empty object when the call
    // saved nothing.
    if (!tune.readback_variation.empty()) reply["effective_changes"] = std::move(readback);
    return json_tool_result(std::move(reply),
                            changed ? fmt::format("Saved revision {}.", revision)
                                    : fmt::format("Controls already match revision {}.", revision));
}

}  // namespace

Result<ToolResult> apply_tuning(McpServer& server, const inputs::Tune& tune) {
    const json::Value changes = TRY(controls::resolve_changes(tune.changes));
    const DraftSettings settings =
        TRY(drafts::load_settings_at(server.database, tune.draft_id, tune.expected_revision));
    TRY(check_edit_note(tune.note));
    SettingsChange change;
    change.font = TRY(import_font(server, tune, changes));
    change.controls = TRY(merge_controls(server, settings, changes, change.font));
    TRY(check_readback(tune.readback_variation, changes));
    // Computed only on request, from the settings as loaded, before the tuned copy exists.
    json::Value before;
    if (!tune.readback_variation.empty()) before = TRY(effective_values(settings));

    DraftSettings tuned = settings;
    if (tune.paper_guides) {
        // Both the tuned copy and the change need the layout: the first to compute the effective
        // values, the second to be saved.
        tuned.paper_layout = change.paper_layout = TRY(guided_layout(settings, *tune.paper_guides));
        for (const char* name : kGuidedControls) {
            // A saved line_spacing, for instance, is dropped when guides arrive, because controls
            // are applied after the paper and would win. One given in this same call stays.
            if (!changes.contains(name)) change.controls.erase(name);
        }
    }
    tuned.controls = change.controls;
    // Guides count as a layout change even when they leave the controls as they were.
    change.layout_unchanged =
        !tune.paper_guides && !controls::changes_layout(settings.controls, change.controls);

    if (!tune.paper_guides && json::identical(settings.controls, change.controls)) {
        if (changes.empty()) return refuse("Supply controls, font_path or paper_guides");
        // The controls match the loaded revision, but a newer one may hold others. Reporting
        // success would then present an old state as the current one, so this is a conflict.
        if (settings.revision != settings.head_revision) {
            return refuse(std::string(drafts::kRevisionConflict));
        }
        return tuning_result(tune, change, settings.revision, json::Value::object());
    }
    // Computed before the commit even when no readback was asked for: it fails for settings that
    // the renderer would refuse, so those are never saved.
    const json::Value after = TRY(effective_values(tuned));
    change.details = edit_note(tune, changes, change.font);
    const std::uint32_t revision = TRY(commit(server, tune, settings, change));
    return tuning_result(tune, change, revision,
                         effective_changes(tune.readback_variation, before, after));
}

}  // namespace talvine::mcp::tuning
