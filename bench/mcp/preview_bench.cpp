// The image of one full page of a draft: rendered as a first preview is, with no font loaded yet,
// and then answered from the page cache.

#include <benchmark/benchmark.h>

#include "mcp/drafts/database.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/engine/page_image.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp {
namespace {

using test::must;

constexpr int kSentencesOnAPage = 8;
constexpr const char* kSentence =
    "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。";

void preview(benchmark::State& state, bool cached) {
    const test::TempDir home;
    const std::filesystem::path database = must(drafts::open_store(home.path()));
    inputs::Save save;
    for (int count = 0; count < kSentencesOnAPage; ++count)
        save.markdown += kSentence;
    const std::string draft_id = must(
        drafts::save_sections(database, save, save.markdown, {.style = inputs::Style{}},
                              drafts::SaveMode::Save, drafts::SourceFormat::Engine))["draft_id"];

    engine::EngineState engine = must(engine::font_assets_dir(test::font_assets_dir()));
    const auto show = [&] {
        const auto settings = must(drafts::load_settings_at(database, draft_id, std::nullopt));
        const auto section = must(engine::load_section(settings, 1));
        must(engine::render_page_image(engine, settings, section, 1, !cached, {}));
        engine.font_cache.clear();
    };
    show();
    for (auto _ : state)
        show();
}
BENCHMARK_CAPTURE(preview, first, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preview, cached, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::mcp
