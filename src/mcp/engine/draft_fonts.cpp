/*
 * Turns the font value of a draft into a parsed font, with the state's font cache in front of
 * every load. A value with the upload prefix is read from the draft's own storage, and any other
 * must be in the start-up list before its file is opened. Fallback fonts for missing characters
 * come through the same file loader, so they share the cached entries.
 */
#include "mcp/engine/draft_fonts.hpp"

#include <algorithm>

#include "core/fonts/fallback_chain.hpp"
#include "mcp/error.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::engine {
namespace {

Result<fonts::FontRef> load_uploaded_font(EngineState& state, const drafts::DraftSettings& settings,
                                          const std::string& value) {
    // Files are cached under their bare name, uploads under draft and value, so equal upload
    // values in two drafts get separate entries.
    const std::string key = settings.draft_id + ':' + value;
    if (fonts::FontRef cached = state.font_cache.find(key)) return cached;
    const Bytes bytes = TRY(drafts::font_bytes(settings, value));
    fonts::FontRef font = TRY(fonts::parse_font(bytes));
    state.font_cache.insert(key, font);
    return font;
}

}  // namespace

std::string current_font(const drafts::DraftSettings& settings) {
    const auto tuned = json::as_string(json::member(settings.controls, "font"));
    return std::string(tuned.value_or(settings.style.font));
}

Result<fonts::FontRef> load_draft_font(EngineState& state, const drafts::DraftSettings& settings,
                                       const std::string& value) {
    if (value.starts_with(kUploadPrefix)) return load_uploaded_font(state, settings, value);
    // The binary search relies on `font_files` being sorted. A value that isn't listed is refused
    // before a path is built from it.
    if (!std::ranges::binary_search(state.font_files, value)) {
        return refuse("Font no longer available: " + value);
    }
    return load_font_file(state, value);
}

Result<fonts::FontRef> load_font_file(EngineState& state, const std::string& file_name) {
    if (fonts::FontRef cached = state.font_cache.find(file_name)) return cached;
    const auto bytes = platform::read_file(state.font_dir / file_name);
    if (!bytes) return fail("invalid_font", bytes.error().message());
    // A failed parse returns here, before the insert, so the next call reads the file again.
    fonts::FontRef font = TRY(fonts::parse_font(*bytes));
    state.font_cache.insert(file_name, font);
    return font;
}

Result<fonts::FontSet> check_font(fonts::FontRef primary, std::string_view text,
                                  EngineState& state) {
    return fonts::resolve_text_font_set(
        std::move(primary), text, state.font_files,
        [&](const std::string& file_name) { return load_font_file(state, file_name); });
}

}  // namespace talvine::mcp::engine
