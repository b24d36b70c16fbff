// The pages of a draft: the image of its first page, rendered as a first preview is, with no font
// loaded yet, and then answered from the page cache; and the whole draft exported.

#include <benchmark/benchmark.h>

#include "mcp/drafts/database.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/engine/export_pages.hpp"
#include "mcp/engine/page_image.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp {
namespace {

using test::must;

constexpr int kSentencesOnAPage = 8;
constexpr int kMixedLines = 12;
constexpr const char* kSentence =
    "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。";
/// Leads a page of lines like the sentence, as homework often does.
constexpr const char* kFormulaAndTable =
    "已知 x² + 1/(x+1) = √(y+3)，求 y。\n⟦ ── ; | t | 1 | 2 | ; ── ; | s | 5 | 20 | ; ── ⟧\n";

// Decides both the text and its amount: prose is 8 sentences run together in one paragraph, mixed
// is the formula and table followed by 12 sentences, each on its own line.
enum class Content { Prose, Mixed };

/// A draft of one section in the default style.
struct SavedDraft {
    explicit SavedDraft(Content content) {
        inputs::Save save;
        if (content == Content::Mixed) save.markdown = kFormulaAndTable;
        const int sentences = content == Content::Mixed ? kMixedLines : kSentencesOnAPage;
        for (int count = 0; count < sentences; ++count) {
            save.markdown += kSentence;
            if (content == Content::Mixed) save.markdown += "\n";
        }
        // The fixed seed keeps the draft's style the same from run to run.
        draft_id = must(drafts::save_sections(
            database, save, save.markdown, {.style = inputs::Style{.seed = 11}},
            drafts::SaveMode::Save, drafts::SourceFormat::Engine))["draft_id"];
    }

    drafts::DraftSettings settings() const {
        return must(drafts::load_settings_at(database, draft_id, std::nullopt));
    }

    // The order matters: the store is opened inside `home`, which must exist first and is
    // destroyed last. The id is filled in by the constructor's body, once the store is open.
    test::TempDir home;
    std::filesystem::path database = must(drafts::open_store(home.path()));
    std::string draft_id;
    engine::EngineState engine = must(engine::font_assets_dir(test::font_assets_dir()));
};

void preview(benchmark::State& state, Content content, bool cached) {
    SavedDraft draft(content);
    const auto show = [&] {
        // The settings and the section are loaded anew in each round, so that their cost is
        // counted even when the image comes from the cache.
        const auto settings = draft.settings();
        const auto section = must(engine::load_section(settings, 1));
        must(engine::render_page_image(draft.engine, settings, section, 1, !cached, {}));
    };
    // One round before the clock starts. For the cached case it renders the page that the timed
    // rounds then find.
    show();
    for (auto _ : state)
        show();
}
BENCHMARK_CAPTURE(preview, first, Content::Prose, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preview, cached, Content::Prose, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preview, mixed, Content::Mixed, false)->Unit(benchmark::kMillisecond);

void export_draft(benchmark::State& state, inputs::Format format) {
    SavedDraft draft(Content::Mixed);
    // Loaded once before the loop, unlike in `preview`, so that only the export is timed.
    const auto settings = draft.settings();
    const std::vector sections{must(engine::load_section(settings, 1))};
    // The callback for finished pages accepts whatever it is given and does nothing.
    const engine::ExportJob job{
        .settings = settings, .sections = sections, .format = format, .on_page = [](auto...) {}};
    std::uint64_t bytes = 0;
    // Counts the bytes and drops them, so no writing to disk is measured. The empty result reports
    // success, without which the export would see a failed write.
    const engine::FileSink file = [&](ByteSpan chunk) -> Result<> {
        bytes += chunk.size();
        return {};
    };
    for (auto _ : state)
        must(engine::render_export(draft.engine, job, file, {}));
    // The total over all rounds, used here so that the compiler cannot discard the counting.
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK_CAPTURE(export_draft, pdf, inputs::Format::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(export_draft, zip, inputs::Format::Zip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::mcp
