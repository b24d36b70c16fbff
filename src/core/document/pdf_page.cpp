/*
 * Checks a request for one PDF page and describes the JSON form of the answer. Option strings
 * become a page index and a flag here, so a bad option is refused before a reader process is
 * started; `document::pdf::import_page` does the rest.
 */
#include "core/document/pdf_page.hpp"

#include <string_view>

#include "base/json/record.hpp"
#include "base/number_text.hpp"
#include "core/document/pdf_process.hpp"

namespace talvine::pdf_page {
namespace {

// The view points into `options` or at the fallback, so both must outlive it. An option that is
// present but empty is returned empty, not replaced by the fallback.
std::string_view option(const Options& options, const std::string& name,
                        std::string_view fallback) {
    const auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
}

}  // namespace

json::Record<PdfTextLine> describe(json::Tag<PdfTextLine>) {
    using Line = PdfTextLine;
    return json::record("PdfTextLine", json::required("text", &Line::text),
                        json::required("x", &Line::x), json::required("y", &Line::y),
                        json::required("width", &Line::width),
                        json::required("height", &Line::height));
}

// The reader process writes its reply through this record and the caller reads it through the same
// one, so both programs must agree on the keys.
json::Record<ImportedPdfPage> describe(json::Tag<ImportedPdfPage>) {
    using Page = ImportedPdfPage;
    return json::record(
        "ImportedPdfPage", json::required("pageCount", &Page::page_count),
        json::required("pageIndex", &Page::page_index), json::required("width", &Page::width),
        json::required("height", &Page::height),
        json::required("pageWidthPt", &Page::page_width_pt),
        json::required("pageHeightPt", &Page::page_height_pt),
        json::required("backgroundPng", &Page::background_png),
        json::required("lines", &Page::lines), json::required("warnings", &Page::warnings));
}

Result<ImportedPdfPage> import_pdf_page(ByteSpan bytes, const Options& options,
                                        const ResourceLimits& limits) {
    if (bytes.size() > limits.max_file_bytes) return fail("upload_limit", "PDF 文件过大");
    // Checks the number's form only; whether the document has such a page is left to the reader.
    const auto index = parse_integer<std::uint64_t>(option(options, "pageIndex", "0"));
    if (!index) return fail("invalid_parameter", "PDF 页码无效");
    const std::string_view mode = option(options, "mode", "layout");
    if (mode != "fill" && mode != "layout") return fail("invalid_parameter", "PDF 导入模式无效");
    return document::pdf::import_page(bytes, {.index = *index, .keep_text = mode == "fill"},
                                      limits);
}

}  // namespace talvine::pdf_page
