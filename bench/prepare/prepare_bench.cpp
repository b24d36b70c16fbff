// Preparation should take time in proportion to the text: compare the two sizes.

#include <benchmark/benchmark.h>

#include "prepare/prepare_text.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "support/sample_markdown.hpp"

namespace talvine::prepare {
namespace {

void PrepareTypicalMarkdown(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    Utf16 text;
    while (text.size() < length) {
        text += test::kSampleMarkdown;
    }
    text.resize(length);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareHandwritingText(text, false, builtInTexPackages()));
    }
}
BENCHMARK(PrepareTypicalMarkdown)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::prepare
