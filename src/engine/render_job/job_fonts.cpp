#include "engine/render_job/job_fonts.hpp"

#include "base/strings.hpp"
#include "core/fonts/fallback_chain.hpp"
#include "platform/file.hpp"

namespace talvine::engine::render_job {
Result<fonts::FontRef> named_font(AppState& state, const std::string& name) {
    // The name comes from a client: no path is formed from one that is not in the list.
    if (!is_one_of(name, state.fonts)) return fail("invalid_font", "字体不存在");

    // Held while parsing, so that two jobs never parse the same file.
    const auto cache = state.font_cache.lock();
    if (fonts::FontRef cached = cache->find(name)) return cached;
    const Bytes file = TRY(platform::read_file(state.config.font_dir / name));
    fonts::FontRef font = TRY(fonts::parse_font(file));
    cache->insert(name, font);
    return font;
}

Result<fonts::FontSet> resolve_font(fonts::FontRef primary, std::string_view text,
                                    AppState& state) {
    return fonts::resolve_text_font_set(
        std::move(primary), text, state.fonts,
        [&](const std::string& name) { return named_font(state, name); });
}

}  // namespace talvine::engine::render_job
