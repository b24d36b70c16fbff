/*
 * Builds render jobs for tests, either in a shipped hand or in the system's Chinese serif print.
 * Both go through the same helper, which adds the shipped fallback fonts and the same limits, so
 * that their pages differ only by the primary font. Parsed fonts are kept for the life of the
 * process, since many jobs ask for the same ones.
 */
#include "support/render/sample_job.hpp"

#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "core/fonts/fallback_chain.hpp"
#include "core/fonts/font_face.hpp"
#include "core/fonts/font_listing.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"

namespace talvine::test {
namespace {

constexpr ResourceLimits kLimits{.max_pixels = 40'000'000,
                                 .max_text_chars = 1'000'000,
                                 .max_pages = 200,
                                 .max_file_bytes = 20'000'000,
                                 .max_archive_bytes = 100'000'000};

Result<fonts::FontRef> shipped_font(const std::string& file_name) {
    // Benchmarks write pages on several threads at once.
    static std::mutex mutex;
    static std::map<std::string, fonts::FontRef> loaded;
    const std::scoped_lock lock(mutex);
    // Adds an empty entry for a new name. If reading or parsing fails, the entry stays empty and
    // the next call tries again. The lock is held throughout, so threads that want the same file
    // parse it once.
    fonts::FontRef& font = loaded[file_name];
    if (!font)
        font = TRY(fonts::parse_font(TRY(platform::read_file(font_assets_dir() / file_name))));
    return font;
}

render::RenderJob job_in(const fonts::FontRef& primary, std::string text, Parameters params) {
    const std::vector<std::string> files(fonts::kNamedFallbackFonts.begin(),
                                         fonts::kNamedFallbackFonts.end());
    // The fonts are chosen by the text, so this has to come before the text is moved into the job.
    fonts::FontSet font_set =
        must(fonts::resolve_text_font_set(primary, text, files, shipped_font));
    return {std::move(params), std::move(text), std::move(font_set), std::nullopt, kLimits};
}

/// fontconfig's serif face for simplified Chinese, read once: in a collection of several
/// languages, the face of simplified Chinese.
fonts::FontRef typed_print_font() {
    // Initialised once, even with several threads; a null result is kept as well, so a system
    // without the font is not asked again.
    static const fonts::FontRef font = []() -> fonts::FontRef {
        constexpr std::uint64_t kMostFontBytes = std::uint64_t{256} << 20;
        std::istringstream found;
        try {
            found.str(run_tool({"fc-match", "--format=%{index} %{file}", "serif:lang=zh-cn"}));
        } catch (const std::runtime_error&) {
            return nullptr;
        }
        local_fonts::FaceLocation face;
        std::string file;
        // For "2 /fonts/My Serif.ttc" this reads index 2, skips the blank and takes the rest of
        // the line, so a path with spaces stays whole.
        if (!(found >> face.index) || !std::getline(found >> std::ws, file)) return nullptr;
        face.file = file;
        // Reads at most 256 MiB, as collections for several languages are large.
        const std::optional<Bytes> bytes = local_fonts::read_face_file(face, kMostFontBytes);
        if (!bytes) return nullptr;
        auto parsed = fonts::parse_font(*bytes);
        // fontconfig falls back to any face at all; print is one that writes Chinese.
        if (!parsed || !fonts::has_visible_glyph(**parsed, U'字')) return nullptr;
        return *parsed;
    }();
    return font;
}

}  // namespace

render::RenderJob sample_job(std::string text, Parameters params, std::string_view font) {
    return job_in(must(shipped_font(std::string(font))), std::move(text), std::move(params));
}

std::optional<render::RenderJob> typed_print_job(std::string text, Parameters params) {
    const fonts::FontRef font = typed_print_font();
    // A missing print font is an ordinary outcome that callers can skip on, not an error.
    if (!font) return std::nullopt;
    return job_in(font, std::move(text), std::move(params));
}

}  // namespace talvine::test
