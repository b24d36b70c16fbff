// The import of a Word document in which a large picture stands once or four times, beside one
// decoding of that picture (`per_decode` is the import over the decoding). A picture is decoded
// once to be checked, however often it stands: each further place adds only its text, which is
// read and held to the limits, and no decoding. The corpus documents with pictures give the
// import's time on real files, and every corpus document is read beside docx2txt, called as the
// engine calls the import (TALVINE_DOCX_FOLDER names another folder of Word files to read).

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/zip_writer.hpp"
#include "core/document/import.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "engine/config.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"
#include "support/beside_tool.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/stopwatch.hpp"

namespace talvine::document {
namespace {

using engine::kDefaultLimits;
using test::milliseconds_of;

/// A picture of the size of a photograph, smooth enough to pack into a few hundred kilobytes, as
/// the figures of a document do.
Bytes photograph_png() {
    constexpr std::uint32_t kWidth = 2000;
    constexpr std::uint32_t kHeight = 1500;
    RgbaImage image(kWidth, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            image.at(x, y) = {static_cast<std::uint8_t>(x / 8), static_cast<std::uint8_t>(y / 6),
                              static_cast<std::uint8_t>((x + y) / 16), 255};
        }
    }
    return test::must(exporting::encode_png(image));
}

/// A document in which `picture` stands `times` times.
Bytes docx_with(ByteSpan picture, std::int64_t times) {
    const std::string relationships =
        "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
        "<Relationship Id='p' Target='media/p.png' Type='http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/image'/></Relationships>";
    std::string drawings;
    for (std::int64_t i = 0; i < times; ++i)
        drawings += "<w:p><w:r><w:drawing><a:blip r:embed='p'/></w:drawing></w:r></w:p>";
    const std::string document = fmt::format(
        "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
        "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' "
        "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'><w:body>"
        "<w:p><w:r><w:t>A photograph:</w:t></w:r></w:p>{}</w:body></w:document>",
        drawings);
    Bytes archive;
    ZipWriter writer([&](ByteSpan bytes) {
        append(archive, bytes);
        return Result<>();
    });
    test::must(writer.add("word/document.xml", as_bytes(document), ZipWriter::Method::Deflated));
    test::must(writer.add("word/_rels/document.xml.rels", as_bytes(relationships),
                          ZipWriter::Method::Deflated));
    test::must(writer.add("word/media/p.png", picture, ZipWriter::Method::Stored));
    test::must(writer.finish());
    return archive;
}

void docx_picture_beside_its_decoding(benchmark::State& state) {
    const Bytes picture = photograph_png();
    const Bytes docx = docx_with(picture, state.range(0));
    double import_ms = 0;
    double decode_ms = 0;
    for (auto _ : state) {
        import_ms += milliseconds_of([&] {
            benchmark::DoNotOptimize(test::must(import_text("photo.docx", docx, kDefaultLimits)));
        });
        decode_ms += milliseconds_of([&] {
            benchmark::DoNotOptimize(
                test::must(imaging::decode_image_limited(picture, kDefaultLimits)));
        });
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["import_ms"] = import_ms / runs;
    state.counters["decode_ms"] = decode_ms / runs;
    state.counters["per_decode"] = import_ms / decode_ms;
}
BENCHMARK(docx_picture_beside_its_decoding)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void corpus_docx_with_pictures(benchmark::State& state) {
    std::vector<Bytes> files;
    for (const char* name :
         {"d07-pydocx-test.docx", "d21-pandoc-textbox_image.docx", "d23-markitdown-test.docx"}) {
        if (auto bytes = platform::read_file(test::corpus_dir() / "documents" / name)) {
            files.push_back(std::move(*bytes));
        }
    }
    if (files.empty()) {
        state.SkipWithError("The shared corpus is missing.");
        return;
    }
    for (auto _ : state) {
        for (const Bytes& file : files)
            benchmark::DoNotOptimize(import_text("corpus.docx", file, kDefaultLimits));
    }
}
BENCHMARK(corpus_docx_with_pictures)->Unit(benchmark::kMillisecond);

constexpr auto kDocx2txt = "/usr/bin/docx2txt";

std::filesystem::path docx_folder() {
    if (const auto folder = platform::non_empty_env("TALVINE_DOCX_FOLDER")) return *folder;
    return test::corpus_dir() / "documents";
}

[[maybe_unused]] const bool registered = [] {
    test::register_beside_tool(
        "docx_import_beside_docx2txt", test::files_of(docx_folder(), ".docx"),
        [](const test::ToolFile& file) {
            benchmark::DoNotOptimize(import_text("upload.docx", file.bytes, kDefaultLimits));
        },
        test::tool_reading(kDocx2txt), "docx2txt_ms");
    return true;
}();

}  // namespace
}  // namespace talvine::document
