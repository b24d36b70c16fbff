#pragma once

#include <filesystem>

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

}  // namespace talvine::test
