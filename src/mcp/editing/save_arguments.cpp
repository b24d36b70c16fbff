/*
 * Decides whether a save creates a draft or updates one, and refuses arguments that do not fit
 * that case. With a draft_id the call is an update and yields no style; without one, the requested
 * style is filled in first and range-checked afterwards, so defaults pass the same checks as
 * chosen values.
 */
#include "mcp/editing/save_arguments.hpp"

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::save {
namespace {

constexpr std::uint8_t kMinFontSize = 16;
constexpr std::uint8_t kMaxFontSize = 72;

Result<> check_update(const inputs::Save& save) {
    if (save.tex_packages) {
        return refuse(
            "tex_packages is set only on creation; this draft uses its saved package selection");
    }
    // The revision has to be present on an update, while the other three must be absent.
    if (save.paper_path || save.title || save.style || !save.expected_revision) {
        return refuse(
            "An update needs expected_revision and uses the saved title, style and paper");
    }
    return {};
}

Result<> check_style(const inputs::Style& style) {
    TRY(controls::parse_ink(style.ink));
    if (!controls::is_stroke_spread(style.ink_thickness.value_or(0))) {
        return refuse("ink_thickness must be -2..2 paper-space px in steps of 0.1");
    }
    if (style.font_size < kMinFontSize || style.font_size > kMaxFontSize) {
        return refuse("font_size must be 16..72");
    }
    return {};
}

}  // namespace

Result<std::optional<inputs::Style>> check_save_arguments(
    const inputs::Save& save, std::span<const std::string> bundled_fonts) {
    if (!save.paper_path && (save.paper_mode || save.paper_guides || save.paper_scene)) {
        return refuse("paper_mode, paper_guides and paper_scene require paper_path at creation");
    }
    if (save.draft_id) {
        TRY(check_update(save));
        return std::nullopt;
    }
    // Absent values count as the only ones accepted: revision 0 and section 1. An explicit section
    // 2 without a draft_id is refused.
    if (save.expected_revision.value_or(0) != 0 || save.section.value_or(1) != 1) {
        return refuse("A new draft starts at section 1");
    }
    // The limit counts code points, not UTF-8 bytes, so 150 Chinese characters fit although they
    // take 450 bytes.
    if (save.title && count_code_points(*save.title) > kMaxTitleChars) {
        return refuse("Title too long");
    }
    inputs::Style style = save.style ? creation_style(*save.style, bundled_fonts) : inputs::Style{};
    TRY(check_style(style));
    return style;
}

inputs::Style creation_style(const inputs::CreationStyle& requested,
                             std::span<const std::string> bundled_fonts) {
    inputs::Style style = requested.style;
    if (style.homework) {
        // The homework font is taken only if it is bundled; otherwise the style keeps its font.
        if (is_one_of(fonts::kHomeworkFont, bundled_fonts)) style.font = fonts::kHomeworkFont;
        style.relaxed_handwriting = style.relaxed_handwriting.value_or(true);
        style.illustration_uses_pen = style.illustration_uses_pen.value_or(true);
    }
    // Explicit choices come last so that they win over the homework font.
    style.font = requested.font.value_or(style.font);
    style.font_size = requested.font_size.value_or(style.font_size);
    return style;
}

}  // namespace talvine::mcp::save
