/*
 * Builds small Word and PDF documents in memory and turns their import into a single string that
 * tests can compare. On the Word side, strings of markup nest into parts, the parts are zipped,
 * and the archive goes through the importer. On the PDF side, drawing helpers return page content
 * that `TestPdf::bytes` numbers, assembles and indexes. The helpers insert text unescaped unless
 * noted, so callers pass what XML or PDF syntax accepts.
 */
#include "core/document/fixtures.hpp"

#include <fmt/core.h>

#include <gtest/gtest.h>

#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"

namespace talvine::test {

ResourceLimits limits_with(std::uint64_t ResourceLimits::*limit, std::uint64_t value) {
    ResourceLimits limits = kDocumentLimits;
    limits.*limit = value;
    return limits;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    for (std::size_t count = 0; count < times; ++count)
        result += text;
    return result;
}

std::string summary(const Result<document::ImportedDocument>& result) {
    // This has to come before any use of the document, which a failed import does not have.
    if (!result) return outcome(result);
    std::string text = result->text;
    for (const std::string& warning : result->warnings)
        text += " !" + warning;
    return text;
}

Bytes zip_of(const Package& package, ZipWriter::Method method) {
    Bytes archive;
    ZipWriter writer([&](ByteSpan bytes) {
        append(archive, bytes);
        return Result<>();
    });
    for (const auto& [name, content] : package) {
        must(writer.add(name, as_bytes(content), method));
    }
    // A ZIP archive ends with its central directory, so the bytes are complete only after this
    // call.
    must(writer.finish());
    return archive;
}

std::string word_part(std::string_view root, std::string_view content) {
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<w:{0} xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"
    xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"
    xmlns:v="urn:schemas-microsoft-com:vml"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">{1}</w:{0}>)",
                       root, content);
}

Package word_package(std::string_view body, Package parts) {
    // This replaces a main part that `parts` may already hold. Nothing else is added, so a test
    // that needs relationships or styles passes those parts itself.
    parts["word/document.xml"] = word_part("document", tag("w:body", body));
    return parts;
}

std::string read_docx(const Package& package, const ResourceLimits& limits) {
    return summary(document::import_text("test.docx", zip_of(package), limits));
}

std::string tag(std::string_view name, std::string_view content) {
    // The closing tag stops at the first space: "w:lvl w:ilvl='0'" closes as "w:lvl". With no
    // space, find gives npos and substr keeps the whole name.
    return fmt::format("<{}>{}</{}>", name, content, name.substr(0, name.find(' ')));
}

std::string val(std::string_view name, std::string_view value) {
    return fmt::format("<{} w:val='{}'/>", name, value);
}

std::string run(std::string_view text, std::string_view properties) {
    return tag("w:r", tag("w:rPr", properties) + tag("w:t", text));
}

std::string paragraph(std::string_view content, std::string_view properties) {
    return tag("w:p", tag("w:pPr", properties).append(content));
}

Bytes TestPdf::bytes() const {
    // The object at index i has the number i + 1, so the order here is fixed: catalog 1, page tree
    // 2, font 3, then `objects` from 4, then a content stream and a dictionary for each page. The
    // tree stays empty until the page numbers are known. With one further object, the first page
    // is 6 0 R instead of 5 0 R.
    std::vector<std::string> all{
        fmt::format("<< /Type /Catalog /Pages 2 0 R {} >>", catalog_entries), "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    all.insert(all.end(), objects.begin(), objects.end());
    std::string kids;
    for (const std::string& content : pages) {
        all.push_back(pdf_stream("", content));
        // The size is read before this push, so it is the number of the stream just added. After
        // the push it is the number of the page, which `kids` needs.
        all.push_back(fmt::format(
            "<< /Type /Page /Parent 2 0 R /Contents {} {} /Resources << /Font << /F 3 0 R {} >> {} "
            ">> >>",
            contents.empty() ? fmt::format("{} 0 R", all.size()) : contents, page_entries, fonts,
            resources));
        kids += fmt::format("{} 0 R ", all.size());
    }
    const std::string tree =
        page_tree.empty() ? fmt::format("/Count {} /Kids [{}]", pages.size(), kids) : page_tree;
    all[1] = fmt::format("<< /Type /Pages /MediaBox [0 0 300 200] {} >>", tree);

    std::string file = "%PDF-1.7\n";
    std::string table = fmt::format("xref\n0 {}\n0000000000 65535 f \n", all.size() + 1);
    for (std::size_t index = 0; index < all.size(); ++index) {
        // The offset must be taken before the object is appended; the first is 9, the length of
        // the header. An entry is exactly 20 bytes, so the space before the line break has to
        // stay.
        table += fmt::format("{:010} 00000 n \n", file.size());
        file += fmt::format("{} 0 obj\n{}\nendobj\n", index + 1, all[index]);
    }
    // The table directly follows the objects, so the length of `file` is also the offset that
    // startxref needs.
    return to_bytes(fmt::format("{}{}trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                                file, table, all.size() + 1, file.size()));
}

std::string pdf_stream(std::string_view entries, std::string_view data) {
    return fmt::format("<< {} /Length {} >>\nstream\n{}\nendstream", entries, data.size(), data);
}

std::string pdf_form(std::string_view content, std::string_view entries) {
    return pdf_stream(fmt::format("/Subtype /Form /BBox [0 0 300 200] {}", entries), content);
}

std::string pdf_image(int width, int height) {
    // The explicit length keeps the zero byte, which a plain "\0" literal would lose. The stream
    // holds one byte whatever size the image declares.
    return pdf_stream(fmt::format("/Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  width, height),
                      std::string(1, '\0'));
}

std::string show(double x, double y, std::string_view text, double size) {
    // BT resets the text position, so x and y do not depend on text shown before. Unbalanced
    // parentheses and backslashes in `text` must come escaped.
    return fmt::format("BT /F {} Tf {} {} Td ({}) Tj ET\n", size, x, y, text);
}

std::string courier(double x, double y, std::string_view text) {
    // Pages define only /F by themselves, so a test has to supply /C through `TestPdf::fonts`.
    return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, text);
}

std::string ucs2_hex(std::u32string_view text) {
    std::string hex;
    // Codes must not exceed FFFF, since a fifth digit would shift the pairs after it. U"A中" gives
    // 00414E2D.
    for (const char32_t c : text)
        hex += fmt::format("{:04X}", static_cast<std::uint32_t>(c));
    return hex;
}

std::string show_ucs2(std::string_view font, double size, double x, double y,
                      std::u32string_view text) {
    return fmt::format("BT /{} {} Tf {} {} Td <{}> Tj ET\n", font, size, x, y, ucs2_hex(text));
}

std::string placed_lines(std::span<const PlacedLine> lines) {
    constexpr double kPageHeight = 842;
    // The bottom of a line's box lies this share of its size under its baseline.
    constexpr double kDescent = 0.22;
    // Each glyph of Courier advances this share of its size.
    constexpr double kAdvance = 0.6;
    std::string drawn;
    for (const PlacedLine& line : lines) {
        // Tz takes a percentage of the natural width. Five characters at size 10 are 0.6 × 10 × 5
        // = 30 wide, so a line from 50 to 110 needs 200. The count uses the text before escaping,
        // where a backslash is one glyph, and neither text nor size may be empty or zero. Tz
        // outlasts ET, so text drawn later on the page keeps it unless it sets its own.
        const double scale = 100 * (line.right - line.left) /
                             (kAdvance * line.size * static_cast<double>(line.text.size()));
        std::string text;
        for (const char c : line.text)
            text += c == '\\' ? std::string("\\\\") : std::string(1, c);
        drawn += fmt::format("BT /C {} Tf {} Tz {} {} Td ({}) Tj ET\n", line.size, scale, line.left,
                             kPageHeight - line.bottom + kDescent * line.size, text);
    }
    return drawn;
}

std::string courier_lines(std::span<const std::string> lines, double& y) {
    std::string drawn;
    for (const std::string& line : lines) {
        drawn += courier(20, y, line);
        // Three lines from 150 stand at 150, 138 and 126 and leave `y` at 114, ready for the next
        // block.
        y -= 12;
    }
    return drawn;
}

void expect_passages(std::span<const CorpusPassage> passages) {
    SKIP_WITHOUT_CORPUS();
    const auto folder = corpus_dir() / "documents";
    for (const auto& [document, passage] : passages) {
        const auto bytes = platform::read_file(folder / document);
        // A missing file ends this function but not the test that called it, while a missing
        // passage lets the loop go on. A failed import is caught below, as its message lacks the
        // passage.
        ASSERT_TRUE(bytes) << "The shared corpus is missing: " << (folder / document);
        const std::string text = summary(document::import_text(document, *bytes, kCorpusLimits));
        EXPECT_NE(text.find(passage), std::string::npos) << document << ":\n" << passage;
    }
}

}  // namespace talvine::test
