// The text import of the PDFs of the shared corpus, called as the engine calls it, beside
// pdftotext reading the same files. Both run on one core, file by file in turns, so that a busy
// machine slows them alike; `ratio` is ours over theirs. The first row sums every file, and a row
// follows for each file (`_by_file/NAME`). TALVINE_PDF_FOLDER names another folder of PDFs to read
// in place of the corpus (bench/pdf/beside_pdftotext.sh FOLDER).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/document/import.hpp"
#include "engine/config.hpp"
#include "platform/environment.hpp"
#include "support/beside_tool.hpp"
#include "support/paths.hpp"

namespace talvine::pdf {
namespace {

using engine::kDefaultLimits;

constexpr auto kPdftotext = "/usr/bin/pdftotext";

std::filesystem::path pdf_folder() {
    if (const auto folder = platform::non_empty_env("TALVINE_PDF_FOLDER")) return *folder;
    return test::corpus_dir() / "documents";
}

/// The engine's limits, but for as much text as the longest corpus document holds: the engine's
/// own stops the 50 pages of the tax instructions a third of the way through, while pdftotext
/// reads them to the end.
constexpr ResourceLimits kLimits = [] {
    ResourceLimits limits = kDefaultLimits;
    limits.max_text_chars = 1'000'000;
    return limits;
}();

void ours(const test::ToolFile& file) {
    benchmark::DoNotOptimize(document::import_text("upload.pdf", file.bytes, kLimits));
}

[[maybe_unused]] const bool registered = [] {
    test::register_beside_tool("text_import_beside_pdftotext", test::files_of(pdf_folder(), ".pdf"),
                               ours, test::tool_reading(kPdftotext), "pdftotext_ms");
    return true;
}();

}  // namespace
}  // namespace talvine::pdf
