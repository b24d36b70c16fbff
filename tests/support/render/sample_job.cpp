#include "support/render/sample_job.hpp"

#include <map>

#include "core/fonts/fallback_chain.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

constexpr ResourceLimits kLimits{.max_pixels = 40'000'000,
                                 .max_text_chars = 1'000'000,
                                 .max_pages = 200,
                                 .max_file_bytes = 20'000'000,
                                 .max_archive_bytes = 100'000'000};

Result<fonts::FontRef> shipped_font(const std::string& file_name) {
    static std::map<std::string, fonts::FontRef> loaded;
    fonts::FontRef& font = loaded[file_name];
    if (!font)
        font = TRY(fonts::parse_font(TRY(platform::read_file(font_assets_dir() / file_name))));
    return font;
}

}  // namespace

render::RenderJob sample_job(std::string text, Parameters params, std::string_view font) {
    const std::vector<std::string> files(fonts::kNamedFallbackFonts.begin(),
                                         fonts::kNamedFallbackFonts.end());
    fonts::FontSet font_set = must(fonts::resolve_text_font_set(
        must(shipped_font(std::string(font))), text, files, shipped_font));
    return {std::move(params), std::move(text), std::move(font_set), std::nullopt, kLimits};
}

}  // namespace talvine::test
