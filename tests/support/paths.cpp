/*
 * Derives the folders that tests read from two paths fixed at compile time; only the corpus can be
 * moved at run time, by an environment variable.
 */
#include "support/paths.hpp"

#include "platform/environment.hpp"

namespace talvine::test {

std::filesystem::path source_dir() {
    return TALVINE_SOURCE_DIR;
}

std::filesystem::path stage_dir() {
    return TALVINE_STAGE_DIR;
}

std::filesystem::path font_assets_dir() {
    return stage_dir() / "backend" / "font_assets";
}

std::filesystem::path corpus_dir() {
    if (const auto folder = platform::non_empty_env("TALVINE_CORPUS_DIR")) return *folder;
    // A checkout at /work/app looks in /work/shared/corpus.
    return source_dir().parent_path() / "shared" / "corpus";
}

std::optional<std::string> missing_corpus() {
    const auto documents = corpus_dir() / "documents";
    std::error_code error;
    // The overload with an error code does not throw, so an unreadable folder counts as missing
    // too.
    if (std::filesystem::is_directory(documents, error)) return std::nullopt;
    return "No corpus of real documents at " + documents.string() +
           ": set TALVINE_CORPUS_DIR to the folder that holds its documents/";
}

}  // namespace talvine::test
