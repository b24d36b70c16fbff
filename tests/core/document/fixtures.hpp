#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/zip_writer.hpp"
#include "core/document/import.hpp"

namespace talvine::test {

inline constexpr ResourceLimits kDocumentLimits{.max_pixels = 16'000'000,
                                                .max_text_chars = 10'000,
                                                .max_pages = 10,
                                                .max_file_bytes = 8 << 20,
                                                .max_archive_bytes = 8 << 20};

/// The usual limits with one of them changed.
ResourceLimits limits_with(std::uint64_t ResourceLimits::*limit, std::uint64_t value);

std::string repeated(std::string_view text, std::size_t times);

/// The text followed by " !warning" for each warning, or "code: message".
std::string summary(const Result<document::ImportedDocument>& result);

// Word documents

/// Contents by entry name.
using Package = std::map<std::string, std::string>;

Bytes zip_of(const Package& package, ZipWriter::Method method = ZipWriter::Method::Deflated);

/// A root element that declares the prefixes w, m, mc, a, wps, v and r.
std::string word_part(std::string_view root, std::string_view content);
/// `parts` together with a main part that has this body.
Package word_package(std::string_view body, Package parts = {});

/// The `summary` of an import.
std::string read_docx(const Package& package, const ResourceLimits& limits = kDocumentLimits);

/// `<name>content</name>`; `name` may be followed by attributes.
std::string tag(std::string_view name, std::string_view content = {});
/// `<name w:val="value"/>`.
std::string val(std::string_view name, std::string_view value);
std::string run(std::string_view text, std::string_view properties = {});
std::string paragraph(std::string_view content, std::string_view properties = {});

// PDF documents

/// Builds a PDF whose pages measure 300 × 200 units and have Helvetica as the font /F.
struct TestPdf {
    /// The content of each page.
    std::vector<std::string> pages;
    /// Further objects, numbered from 4.
    std::vector<std::string> objects{};
    /// Entries for the resources, the fonts and the dictionary of every page.
    std::string resources{};
    std::string fonts{};
    std::string page_entries{};
    /// Replaces the count and the kids of the page tree, whose pages are otherwise 5 0 R, 7 0 R and
    /// so on, unless there are further objects.
    std::string page_tree{};
    /// Further entries of the catalog.
    std::string catalog_entries{};
    /// Replaces the reference to each page's content, as with a list of further objects.
    std::string contents{};

    [[nodiscard]] Bytes bytes() const;
};

std::string pdf_stream(std::string_view entries, std::string_view data);
std::string pdf_form(std::string_view content, std::string_view entries = {});
/// A black image. Only the first pixel has data.
std::string pdf_image(int width, int height);
/// Shows a text in the font /F.
std::string show(double x, double y, std::string_view text, double size = 10);
/// Shows a text in a typewriter face, the font /C at 10 points.
std::string courier(double x, double y, std::string_view text);
/// `lines` in the typewriter face one under another at x 20, 12 units apart from `y` down; `y` is
/// left a line under the last.
std::string courier_lines(std::span<const std::string> lines, double& y);
/// A line of text in the typewriter face /C as a page of A4 places it: from `left` to `right`,
/// its bottom `bottom` from the page's top, scaled across to that width. A backslash is written
/// as itself.
struct PlacedLine {
    double left;
    double right;
    double bottom;
    double size;
    std::string_view text;
};
std::string placed_lines(std::span<const PlacedLine> lines);
/// The page entries of the A4 page that `placed_lines` draws on.
inline constexpr std::string_view kA4Page = "/MediaBox [0 0 595 842]";

/// The text as the hexadecimal string of its UCS-2 codes, as fonts of the UCS2 encodings take it.
std::string ucs2_hex(std::u32string_view text);
/// Shows a text in the font `font` of a UCS2 encoding, at `size` points from `x`, `y`.
std::string show_ucs2(std::string_view font, double size, double x, double y,
                      std::u32string_view text);

/// Limits that the largest documents of the shared corpus fit.
inline constexpr ResourceLimits kCorpusLimits{.max_pixels = 16'000'000,
                                              .max_text_chars = 1'000'000,
                                              .max_pages = 100,
                                              .max_file_bytes = 64 << 20,
                                              .max_archive_bytes = 64 << 20};

/// A document of the shared corpus, read with `kCorpusLimits`.
struct CorpusPassage {
    const char* document;
    /// Text that the document's import holds.
    const char* text;
};

/// Expects each document's text to hold its passage.
void expect_passages(std::span<const CorpusPassage> passages);

}  // namespace talvine::test
