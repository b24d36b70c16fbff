/*
 * Checks that prose imported from Word and PDF documents comes out of the text parser as the same
 * characters, though the parser takes a bare slash between words for a fraction. The helpers build
 * a small document in memory, import it and return the marked text; written() then parses that
 * text and spells out what a page would show. Tests that compare the import directly see the
 * invisible marks, the others see their effect.
 */
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "core/document/prose.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

/// What the page writes of a text: its characters, and `<math>` for anything else.
std::string written(std::string_view text) {
    std::string result;
    for (const text::TextItem& item :
         text::parse_with_literals(text::prepare_with_literals(text, {}))) {
        // A formula item becomes one placeholder and loses its letters, so a slash wrongly taken
        // for a fraction always shows in the comparison.
        if (item.is<text::Char, text::Newline>()) {
            append_utf8(result, item.character().value_or(U'\n'));
        } else {
            result += item.is<text::Fraction>()  ? "<fraction>"
                      : item.is<text::Scripts>() ? "<scripts>"
                      : item.is<text::Image>()   ? "<image>"
                                                 : "<math>";
        }
    }
    return result;
}

std::string docx_text(std::string_view body) {
    const auto imported =
        document::import_text("a.docx", zip_of(word_package(body)), kDocumentLimits);
    return must(imported).text;
}

/// One line of Chinese and Latin in a PDF, as a Chinese document sets it.
std::string pdf_text(std::u32string_view line) {
    // The encoding UniGB-UCS2-H reads two-byte UCS-2 codes, so the characters go in directly as
    // hex. One beyond the first plane would not fit such a code.
    const TestPdf pdf{
        .pages = {fmt::format("BT /C 10 Tf 20 100 Td <{}> Tj ET", ucs2_hex(line))},
        .fonts =
            "/C << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding "
            "/UniGB-UCS2-H /DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont "
            "/STSong-Light /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement "
            "2 >> >>] >>"};
    return must(document::import_text("a.pdf", pdf.bytes(), kDocumentLimits)).text;
}

TEST(DocumentProse, WordProseIsWrittenAsItStands) {
    const std::string cases[] = {
        "主/从设备切换跳线，接口为 IDE/ATA。",
        "input/output (a+b)/(c) x/(y)",
        "the year 1/10 of 50%/2",
        "f_(x) and a^{2} and x_{1}",
        "![logo](abc) ⟦box: x⟧ \\sqrt{2} \\begin{circuitikz} \\end{circuitikz}",
        "-----",
        "  >>> print(1/2)",
        "```",
        "~~~~ a/b",
    };
    for (const std::string& prose : cases) {
        // The second paragraph catches a construct that runs on: had the backticks opened a block,
        // the a/b after them would not come out as written.
        const std::string text = docx_text(paragraph(run(prose)) + paragraph(run("a/b")));
        EXPECT_EQ(written(text), prose + "\na/b") << text;
    }
    // Word splits words into runs where their formatting or its editing history changes.
    EXPECT_EQ(written(docx_text(paragraph(run("IDE") + run("/ATA") + run("主") + run("/从")))),
              "IDE/ATA主/从");
}

TEST(DocumentProse, OnlyTheMarksThatWouldBeReadAreQuoted) {
    // URLs, paths and dates are written as they stand already, and stay plain in the editor.
    const std::string plain = "see https://example.org/a/b, dir/file.txt, 2024/01/02 and a / b";
    EXPECT_EQ(docx_text(paragraph(run(plain))), plain);
    // The slash gets U+2063 U+2060 before it and U+2063 U+2064 after it. written() would not show
    // these, so the imported text itself is compared.
    EXPECT_EQ(docx_text(paragraph(run("IDE/ATA"))), "IDE\u2063\u2060/\u2063\u2064ATA");
}

TEST(DocumentProse, WhatWordMarksAsMathematicsStaysMathematics) {
    const std::string fraction =
        tag("m:oMath", tag("m:f", tag("m:num", tag("m:r", tag("m:t", "a"))) +
                                      tag("m:den", tag("m:r", tag("m:t", "b")))));
    const std::pair<std::string, std::string> cases[] = {
        {paragraph(run("速度 km/h 为 ") + fraction), "速度 km/h 为 <fraction>"},
        {paragraph(run("x") + run("2", val("w:vertAlign", "superscript")) + run(" m/s")),
         "x<scripts> m/s"},
        {paragraph(run("x/") + fraction), "x/<fraction>"},
        {fraction + paragraph(run("-----")), "<fraction>\n-----"},
    };
    for (const auto& [body, expected] : cases) {
        // In the third case the typed slash stays a character instead of taking x and the fraction
        // as its two parts.
        EXPECT_EQ(written(docx_text(body)), expected) << body;
    }
}

TEST(DocumentProse, PdfProseIsWrittenAsItStands) {
    EXPECT_EQ(written(pdf_text(U"主/从设备切换跳线，接口为IDE/ATA。")),
              "主/从设备切换跳线，接口为IDE/ATA。");
    EXPECT_EQ(written(pdf_text(U"hiring/firing input/output")), "hiring/firing input/output");
    // Carets and braces that the document prints are characters, within a raised run too.
    EXPECT_EQ(written(pdf_text(U"x^{2} a_{i} ^{")), "x^{2} a_{i} ^{");
    const auto page_text = [](std::string content) {
        const TestPdf pdf{.pages = {std::move(content)}};
        return written(must(document::import_text("a.pdf", pdf.bytes(), kDocumentLimits)).text);
    };
    EXPECT_EQ(page_text(show(20, 100, "x") + show(25, 104, "2", 7) + show(40, 100, "a/b")),
              "x<scripts> a/b");
    // The whole raised run is one script. Its own caret and braces must neither open another nor
    // end this one early.
    EXPECT_EQ(page_text(show(20, 100, "x") + show(25, 104, "^{n}", 7)), "x<scripts>");
}

TEST(DocumentProse, MalformedBytesAreWrittenAsReplacementCharacters) {
    constexpr std::string_view kSlash = "\u2063\u2060/\u2063\u2064";
    // 0xFF begins no UTF-8 sequence and becomes one U+FFFD. Below, E4 B8 starts a three-byte
    // character, and the two bytes together also become one.
    EXPECT_EQ(document::keep_prose_as_written("IDE/ATA \xFF"),
              fmt::format("IDE{}ATA \uFFFD", kSlash));
    EXPECT_EQ(document::keep_prose_as_written("a/b\xE4\xB8"), fmt::format("a{}b\uFFFD", kSlash));
}

TEST(DocumentProse, NotationRunsOverLinesAndAroundProse) {
    constexpr std::string_view kSlash = "\u2063\u2060/\u2063\u2064";
    // U+FFFE opens notation and U+FFFF closes it. Both are dropped, and slashes between them stay
    // bare, over a line end too: in the second case only e/f, after the close, is quoted. A U+FFFD
    // in the text is neither and is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"\uFFFEa/b\uFFFF", "a/b"},
        {"\uFFFEa/b\nc/d\uFFFF\ne/f", fmt::format("a/b\nc/d\ne{}f", kSlash)},
        {"x/y \uFFFEa/b\uFFFF", fmt::format("x{}y a/b", kSlash)},
        {"\uFFFEa/b\uFFFF\uFFFD c/d", fmt::format("a/b\uFFFD c{}d", kSlash)},
        {"\uFFFE\uFFFD/b\uFFFF\uFFFEc\uFFFF", "\uFFFD/bc"},
    };
    for (const auto& [marked, expected] : cases) {
        EXPECT_EQ(document::keep_prose_as_written(marked), expected) << marked;
    }
}

TEST(DocumentProse, TypedTextKeepsTheNotation) {
    // Without an import there are no marks, and both slashes make fractions. The tests above would
    // therefore fail if an importer left the marks out.
    EXPECT_EQ(written("主/从 IDE/ATA"), "<fraction> <fraction>");
}

TEST(DocumentProse, CorpusSlashesStaySlashes) {
    SKIP_WITHOUT_CORPUS();
    const std::pair<const char*, const char*> passages[] = {
        {"d37-poi-stress009-zh.docx", "工业标准IDE/ATA总线接口"},
        {"d37-poi-stress009-zh.docx", "主/从设备切换跳线"},
        {"d31-unstr-handbook-872p.docx", "creditor/mortgagee"},
        {"d41-poi-stress005-de.docx", "125/1998)"},
    };
    for (const auto& [name, passage] : passages) {
        const auto bytes = platform::read_file(corpus_dir() / "documents" / name);
        // The assertion ends the test on a missing file, before the bytes are dereferenced.
        ASSERT_TRUE(bytes) << name;
        const std::string text =
            written(must(document::import_text(name, *bytes, kCorpusLimits)).text);
        EXPECT_NE(text.find(passage), std::string::npos) << name << ": " << passage;
    }
}

}  // namespace
}  // namespace talvine::test
