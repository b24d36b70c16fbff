// A save through the text worker into the store. Its cost must not grow with the draft's history:
// one from revision 1,000 may take at most twice as long as one from revision 10.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "mcp/drafts/writes.hpp"
#include "mcp/editing/save.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp {
namespace {

using drafts::SourceFormat;
using test::must;

constexpr int kTimedSaves = 20;
constexpr const char* kSection =
    "## 第一题\n\n解：由 $x^2-5x+6=0$ 得 $(x-2)(x-3)=0$，所以 **两根** 之比为 $\\frac{2}{3}$。";

void save_from_revision(benchmark::State& state) {
    const test::TempDir home;
    setenv("TALVINE_MCP_HOME", home.path().c_str(), 1);
    const auto server = must(start_server());

    inputs::Save save{.markdown = kSection, .section = 1};
    json::Value reply =
        must(save::save_section(*server, save, inputs::Style{}, SourceFormat::Markdown));
    save.draft_id = reply["draft_id"];
    while (reply["revision"] < state.range(0)) {
        save.expected_revision = reply["revision"];
        reply = must(drafts::save_sections(server->database, save, kSection, {},
                                           drafts::SaveMode::Save, SourceFormat::Markdown));
    }
    for (auto _ : state) {
        save.expected_revision = reply["revision"];
        reply = must(save::save_section(*server, save, std::nullopt, SourceFormat::Markdown));
    }
}
BENCHMARK(save_from_revision)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(kTimedSaves)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::mcp
