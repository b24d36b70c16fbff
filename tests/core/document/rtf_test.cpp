#include <gtest/gtest.h>

#include "core/document/fixtures.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

std::string read_rtf(std::string_view rtf, const ResourceLimits& limits = kDocumentLimits) {
    return summary(document::import_text("a.rtf", as_bytes(rtf), limits));
}

/// Written by pandoc from two paragraphs of Markdown, with bold words in each.
constexpr std::string_view kPandocRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\widowctrl\\hyphauto\n\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\u20013?\\u25991?\\u27573?\\u33853?\\u65292?"
    "{\\b \\u31895?\\u20307?}\\u21644? English text.\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Second paragraph with {\\b bold} words.\\par}\n"
    "}\n";

TEST(RtfImport, ReadsTheWordsWithoutTheMarkup) {
    EXPECT_EQ(read_rtf(kPandocRtf),
              "中文段落，粗体和 English text.\nSecond paragraph with bold words.");
}

TEST(RtfImport, PassesOverWhatIsNoTextOfTheDocument) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
         "{\\*\\generator Writer;}a{\\*\\unknown b}c}",
         "ac"},
        {"{\\rtf1{\\pict\\pngblip 89504e47}{\\header H}{\\footer F}x}", "x"},
        // A field shows its result, not its instruction; hidden text does not show.
        {"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}} {\\v hidden}\\v0 shown}",
         "link shown"},
        // The bytes after \bin are data, braces and backslashes among them.
        {"{\\rtf1 a{\\*\\blob\\bin4 }{\\x}b}", "ab"},
        // Text kept for readers without nested tables repeats the cells.
        {"{\\rtf1 a\\nestcell b\\nestcell\\nestrow{\\nonesttables a\\tab b\\par}}", "a\tb"},
        {"{\\rtf1 x}} trailing", "x"},
        {"{\\rtf1 unclosed {\\b group", "unclosed group"},
    };
    for (const auto& [rtf, text] : cases) {
        EXPECT_EQ(read_rtf(rtf), text) << rtf;
    }
}

TEST(RtfImport, WritesBreaksTabsCellsAndSpecialCharacters) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{\\rtf1 one\\line two\\par\\pard three\\tab four\\par}", "one\ntwo\nthree\tfour"},
        {"{\\rtf1 a\\cell b\\cell\\row c\\cell d\\cell\\row}", "a\tb\nc\td"},
        // Paragraphs end in a cell as pandoc writes them; an empty last cell stays.
        {"{\\rtf1 {\\pard\\intbl a\\par\\cell}{\\pard\\intbl\\par\\cell}\\row x}", "a\t\nx"},
        // An empty first cell keeps the break before its row, the paragraph's or the row's.
        {"{\\rtf1 \\pard Before\\par\n"
         "\\trowd\\cellx1\\cellx2\\pard\\intbl\\cell\\pard\\intbl b\\cell\\row\n"
         "\\trowd\\cellx1\\cellx2\\pard\\intbl c\\par\\cell\\pard\\intbl\\cell\\row\n"
         "\\trowd\\cellx1\\cellx2\\pard\\intbl\\cell\\pard\\intbl f\\cell\\row\n"
         "\\pard After\\par}",
         "Before\n\tb\nc\t\n\tf\nAfter"},
        {"{\\rtf1 \\ldblquote x\\rdblquote\\~\\emdash\\-y\\_z \\{\\}\\\\}",
         "\u201Cx\u201D\u00A0\u2014y\u2011z {}\\"},
        // A line end in the file is no break; a backslash before one is.
        {"{\\rtf1 ab\r\ncd\\\nef}", "abcd\nef"},
    };
    for (const auto& [rtf, text] : cases) {
        EXPECT_EQ(read_rtf(rtf), text) << rtf;
    }
}

TEST(RtfImport, ReadsEachCharacterInItsCodePage) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        // Chinese as WordPad writes it: bytes of code page 936, a pair a character.
        {"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
         "\\'cb\\'ce\\'cc\\'e5;}}"
         "\\f0 \\'d6\\'d0\\'ce\\'c4 abc\\par}",
         "中文 abc"},
        // The code page of the font's character set; the other font keeps the document's.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\froman Times;}{\\f1\\fcharset134 SimSun;}}"
         "caf\\'e9 {\\f1 \\'ba\\'ba\\'d7\\'d6} \\'80}",
         "café 汉字 €"},
        // \u with its fallback: one character after \uc1, two bytes after \uc2; a brace ends it.
        {"{\\rtf1\\ansicpg936 \\u20013?\\uc2\\u25991\\'ce\\'c4{\\u27573}\\'b6\\'ce}", "中文段段"},
        // A character beyond the first plane in two units, a unit without its pair as U+FFFD.
        {"{\\rtf1\\uc0 \\u-10187\\u-9115 \\u-10187 x}", "𝑥\uFFFDx"},
        {"{\\rtf1 a\\'00\\u0?b}", "ab"},
    };
    for (const auto& [rtf, text] : cases) {
        EXPECT_EQ(read_rtf(rtf), text) << rtf;
    }
}

TEST(RtfImport, FootnotesFollowTheTextAsInAWordDocument) {
    EXPECT_EQ(read_rtf("{\\rtf1 Text{\\super\\chftn}{\\*\\footnote\\chftn\\~\\pard A note.}"
                       " more{\\super\\chftn}{\\footnote{\\super\\chftn} Second.}\\par}"),
              "Text[1] more[2]\n[1] A note.\n[2] Second.");
}

TEST(RtfImport, KeepsTheProseAsWritten) {
    // A slash between words is a slash, as in a Word document.
    EXPECT_EQ(read_rtf("{\\rtf1 IDE/ATA}"), "IDE\u2063\u2060/\u2063\u2064ATA");
}

TEST(RtfImport, LimitsTheTextAndTheDepthOfGroups) {
    const ResourceLimits limits{.max_text_chars = 3, .max_file_bytes = 1 << 20};
    EXPECT_EQ(read_rtf("{\\rtf1 abc{\\fonttbl long font names}}", limits), "abc");
    EXPECT_EQ(read_rtf("{\\rtf1 ab\\par cd}", limits), "text_limit: 提取文本过长");
    const std::string deep = "{\\rtf1" + repeated("{", 2000) + "x" + repeated("}", 2000) + "}";
    EXPECT_EQ(read_rtf(deep), "invalid_document: RTF 嵌套层级过深");
}

TEST(RtfImport, AFileThatIsNoRtfIsReadAsText) {
    EXPECT_EQ(read_rtf("plain {words}"), "plain {words}");
    EXPECT_EQ(read_rtf("\uFEFF {\\rtf1 x}"), "x");
}

}  // namespace
}  // namespace talvine::test
