#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace talvine::test {

/// The root of the checkout.
std::filesystem::path source_dir();
/// The staged tree that this test was built with.
std::filesystem::path stage_dir();
/// The shipped handwriting fonts.
std::filesystem::path font_assets_dir();
/// Real documents, kept beside the checkout rather than in it: `TALVINE_CORPUS_DIR`, or
/// shared/corpus in the folder that holds the checkout.
std::filesystem::path corpus_dir();
/// Why the corpus cannot be read, when its documents are not in `corpus_dir()`: a clone has none.
std::optional<std::string> missing_corpus();

}  // namespace talvine::test

/// Skips the test that reads the corpus where it is absent.
#define SKIP_WITHOUT_CORPUS() \
    if (const auto missing = ::talvine::test::missing_corpus()) GTEST_SKIP() << *missing
