#pragma once

#include <string_view>

namespace talvine::mcp::drafts {

/// Selects every edit of the draft ?1 as `action` (the tool's name), `revision`, `section` (null
/// for a tune) and `details` (the edit note, or null).
inline constexpr std::string_view kEditActionsSql = R"(
SELECT e.action, e.revision, e.section, n.details FROM (
    SELECT 'save_section' AS action, revision, number AS section FROM sections WHERE draft=?1
    UNION ALL SELECT 'tune_handwriting', revision, NULL FROM settings WHERE draft=?1
    UNION ALL SELECT 'adjust_glyphs', revision, section FROM glyph_edits WHERE draft=?1
) e LEFT JOIN edit_notes n ON n.draft=?1 AND n.revision=e.revision
)";

}  // namespace talvine::mcp::drafts
