/*
 * Checks how a PDF page is split into editable text lines and a background picture that keeps
 * whatever was not lifted off. Small PDFs built in memory go through `import`; `findings` reduces
 * the result to one string and `background` to pixels, so a case is mostly a content stream and
 * the string expected of it. The default page is 300x200 units with y upwards, while the picture
 * is 600x400 pixels with y downwards, so positions double and flip between the two. Two tests read
 * real documents from the shared corpus instead, and the last of them measures leftover ink with
 * the band helpers above it.
 */
#include "core/document/pdf_page.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "base/base64.hpp"
#include "core/document/fixtures.hpp"
#include "core/imaging/decode.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "support/images.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

using pdf_page::import_pdf_page;
using pdf_page::ImportedPdfPage;

// At size 10 the word spans 20 to 42.8 on the baseline y = 100. The marks, clips and neighbours in
// the cases below are placed by these numbers, so moving the word changes what they test.
const std::string kHello = show(20, 100, "Hello");

ImportedPdfPage import(const TestPdf& pdf, const pdf_page::Options& options = {},
                       const ResourceLimits& limits = kDocumentLimits) {
    return must(import_pdf_page(pdf.bytes(), options, limits));
}

// Decoding back to pixels lets tests compare what is seen rather than PNG bytes. The decoder works
// under `kImageLimits`, whatever limits the import was given.
RgbaImage background(const ImportedPdfPage& page) {
    return must(
        imaging::decode_image_limited(base64_decode(page.background_png).value(), kImageLimits));
}

/// "[line]" for each line, then " !warning" for each warning.
std::string findings(const ImportedPdfPage& page) {
    std::string text;
    // The brackets make blanks at the ends of a line count: "[Hello ]" and "[Hello]" differ.
    for (const auto& line : page.lines)
        text += "[" + line.text + "]";
    // Tests compare the whole string, so an additional warning, or the same warnings in another
    // order, fails them.
    for (const auto& warning : page.warnings)
        text += " !" + warning;
    return text;
}

/// One page that can use an image, a form with text, graphics states, a pattern, a shading and a
/// Type 3 font.
TestPdf page_with_resources(const std::string& content) {
    // Objects are referred to by number, and in a one-page document the first of them is number 4:
    // image 4, form 5, pattern 6, glyph procedure 7. A new object has to go at the end, or the
    // references in the resources and the font must change with it.
    return {.pages = {content},
            .objects = {pdf_image(1, 1), pdf_form(show(20, 50, "form")),
                        pdf_stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] "
                                   "/XStep 4 /YStep 4 /Resources << >>",
                                   "0 0 2 2 re f"),
                        pdf_stream("", "500 0 d0 0 0 400 400 re f")},
            .resources =
                "/XObject << /Image 4 0 R /Form 5 0 R >> /Pattern << /Dots 6 0 R >> "
                "/ExtGState << /Half << /ca 0.5 >> /Blend << /BM /Multiply >> >> "
                "/Shading << /Fade << /ShadingType 2 /ColorSpace /DeviceGray "
                "/Coords [0 0 300 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> >>",
            .fonts =
                "/T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] /Widths [500] "
                "/FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 97 /LastChar 97 "
                "/CharProcs << /a 7 0 R >> /Encoding << /Differences [97 /a] >> >>"};
}

// Both modes report the same lines and warnings and differ only in the picture. Page indices count
// from zero, so "1" is the second page, and a leading plus sign is accepted.
TEST(PdfPage, LayoutModeLiftsTheLinesOffAndFillModeLeavesThem) {
    // Rendering mode 2 fills and strokes the glyphs, which keeps this text in print and gives the
    // warning. The rectangle is not text and stays in the picture in either mode.
    const std::string staying = "2 Tr 0 -50 Td (stays) Tj ET 10 10 50 20 re f";
    const TestPdf pdf{{"", "BT /F 10 Tf 20 100 Td (Hello ) Tj " + staying}};
    const ImportedPdfPage layout = import(pdf, {{"pageIndex", "+1"}});
    const ImportedPdfPage fill = import(pdf, {{"pageIndex", "1"}, {"mode", "fill"}});

    EXPECT_EQ(std::tuple(layout.page_count, layout.page_index), std::tuple(2u, 1u));
    EXPECT_EQ(findings(layout), "[Hello ] !unsupported_text");
    EXPECT_EQ(findings(fill), findings(layout));
    // The box is in picture pixels. The baseline at 100 units is row 200, and the top lies 16
    // pixels above it at 184. "Hello " with its trailing blank is 25.56 units wide, so 51.12
    // pixels; size 10 gives a height of 20.
    const auto& line = layout.lines.at(0);
    EXPECT_THAT((std::array{line.x, line.y, line.width, line.height}),
                testing::Pointwise(testing::DoubleNear(0.01), {40.0, 184.0, 51.12, 20.0}));

    // The same page without "Hello": the first move is kept so that "stays" lands on the same
    // spot. The lifted picture must equal this one exactly, while fill mode still holds black on
    // white, a difference of 255.
    const TestPdf never_printed{{"BT /F 10 Tf 20 100 Td " + staying}};
    EXPECT_EQ(max_difference(background(layout), background(import(never_printed))), 0);
    EXPECT_EQ(max_difference(background(layout), background(fill)), 255);
}

TEST(PdfPage, OnlyPlainUncoveredTextIsEditable) {
    // What these share is one flat colour under the word and nothing painted over it later. A
    // white shape hides the image in the second; the clip in the third, 10..90 by 90..120, holds
    // the whole word; Q undoes the clip and text mode in the fourth. The last tests parsing: the
    // comment hides an open bracket, <48> is "H", \157 is "o" in octal, and mode 3 text is
    // invisible and so not reported.
    const std::string editable[] = {
        "0 0 1 rg 0 0 300 200 re f 1 g " + kHello,
        "q 300 0 0 200 0 0 cm /Image Do Q 1 g 10 90 m 90 90 l 90 120 l 10 120 l f 0 g " + kHello,
        "10 90 80 30 re W n 1 Tr " + kHello,
        "q 2 Tr 0 0 m 9 0 l 0 9 l W n Q " + kHello + "200 10 20 20 re f",
        "BT /F 10 Tf 20 100 Td % (\n<48>Tj[(el)0(l\\157)]TJ 3 Tr (unseen) ' ET",
    };
    for (const std::string& content : editable) {
        EXPECT_EQ(findings(import(page_with_resources(content))), "[Hello]") << content;
    }
    // In turn: too little contrast with the paper, paper that changes under the word at x = 30, an
    // image beneath, marks painted over it later, and then the state the word itself is drawn
    // with. The triangular clip contains the whole page, since 300 + 200 is below 900, yet is
    // refused because it is not an upright rectangle. The rectangular clip cuts the word at x =
    // 30.
    const std::string staying[] = {
        "0.92 g " + kHello,
        "0.5 g 0 0 300 200 re f 0.55 g " + kHello,
        "0.5 g 0 0 30 200 re f 0 g " + kHello,
        "q 300 0 0 200 0 0 cm /Image Do Q 1 g " + kHello,
        kHello + "1 g 25 102 2 2 re f",
        kHello + "0 103 m 300 103 l S",
        kHello + show(21, 100, "over"),
        kHello + "/Fade sh",
        kHello + "/Pattern cs /Dots scn 0 0 300 200 re f",
        kHello + "BT /T3 10 Tf 200 20 Td (a) Tj ET",
        kHello + "BI /W 1 /H 1 /BPC 8 /CS /G ID ( EI",
        "1 0.03 -0.03 1 0 0 cm " + kHello,
        "0 0 m 900 0 l 0 900 l W n " + kHello,
        "0 0 30 200 re W n " + kHello,
        "/Half gs " + kHello,
        "/Blend gs " + kHello,
        "/Pattern cs /Dots scn " + kHello,
        "/Form Do",
    };
    // The Type 3 glyph at (200, 20) and the one-unit inline image in the page corner do not touch
    // "Hello", yet their presence keeps it in print. The inline image's only data byte is an open
    // bracket, which must not be read as the start of a string.
    for (const std::string& content : staying) {
        EXPECT_EQ(findings(import(page_with_resources(content))),
                  " !unsupported_text !no_editable_text")
            << content;
    }
}

TEST(PdfPage, ALineIsLiftedOffWholeOrStaysWhole) {
    // "Hello" takes 20..42.8; an "f" drawn on its own reaches back over the "r" before it.
    const std::string kerned = show(20, 100, "inte") + show(36.1, 100, "r") + show(38.9, 100, "f") +
                               show(41.6, 100, "ace");
    // The "r" starts at 36.1 and is 3.33 wide, so it ends at 39.43, past the 38.9 where the "f"
    // begins. Such a small overlap between neighbours of one word must not count as covering,
    // unlike "over" drawn on top of "Hello" above.
    EXPECT_EQ(findings(import({{kerned}})), "[interface]");
    EXPECT_TRUE(background(import({{kerned}})) == RgbaImage(600, 400, kOpaqueWhite));

    // A glyph that cannot be lifted off keeps its whole line, and a line beside it, in print.
    const std::string other_line = show(20, 50, "Other");
    // "Hello" ends at 42.8, so each mark that follows is close enough to belong to its line. In
    // the third case the clip starts at 46 and cuts into "world", which starts at 45.
    const std::string staying[] = {
        kHello + "q /Half gs " + show(45, 100, "world") + "Q ",
        kHello + "q /Half gs " + show(43.5, 103, "1", 6) + "Q ",
        kHello + "q 46 0 300 200 re W n " + show(45, 100, "world") + "Q ",
        // Through a mark in smaller type between them, which the word that stays keeps.
        kHello + show(44, 103, "1", 6) + "q /Half gs " + show(50, 100, "world") + "Q ",
    };
    for (const std::string& line : staying) {
        const ImportedPdfPage page = import(page_with_resources(line + other_line));
        EXPECT_EQ(findings(page), "[Other] !unsupported_text") << line;
        // Compared with a page that never had "Other", the picture shows both that the lifted line
        // left no trace and that the staying line lost nothing.
        EXPECT_EQ(max_difference(background(page), background(import(page_with_resources(line)))),
                  0)
            << line;
    }
}

// The colour is compared with what lies under the text, not with white: in the second case the
// rectangle and the word are both in the default black. In the last case the colour changes within
// a line, and only the visible part is returned.
TEST(PdfPage, TextOfThePapersOwnColourStaysWithoutAWarning) {
    // It cannot be seen, in print or taken off, and needs no writing by hand.
    const std::pair<std::string, std::string> cases[] = {
        {"1 g " + kHello, " !no_editable_text"},
        {"0 0 300 200 re f " + kHello, " !no_editable_text"},
        {kHello + "1 g " + show(20, 50, "unseen"), "[Hello]"},
        {"BT /F 10 Tf 20 100 Td (Hel) Tj 1 g (lo) Tj ET", "[Hel]"},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(findings(import({{content}})), expected) << content;
}

TEST(PdfPage, AnAnnotationThatPaintsKeepsAllTextInThePicture) {
    // "Hello" lies in 20..46 × 98..108; form 4 paints, form 5 is empty.
    const auto page_with = [](std::string_view annotation) {
        // In a one-page document these two forms become objects 4 and 5, the numbers the
        // annotations use for their appearances.
        return import({.pages = {kHello},
                       .objects = {pdf_form("0 0 300 200 re f"), pdf_form("")},
                       .page_entries = fmt::format("/Annots [{}]", annotation)});
    };
    // The stamp and the last link lie in corners far from the word, so it is painting at all, not
    // overlap, that keeps the text. The highlight has no appearance stream and the links are drawn
    // from their border entries alone. In the last case the widget's appearance is empty, and the
    // link after it does the painting.
    const std::string painting[] = {
        "<< /Subtype /Stamp /Rect [0 190 10 200] /AP << /N 4 0 R >> >>",
        "<< /Subtype /Highlight /Rect [20 98 46 108] /QuadPoints [20 108 46 108 20 98 46 98] "
        "/C [1 1 0] >>",
        "<< /Subtype /Link /Rect [18 96 48 110] /Border [0 0 1] /C [0 0 1] >>",
        "<< /Subtype /Widget /Rect [0 190 10 200] /AP << /N 5 0 R >> >> "
        "<< /Subtype /Link /Rect [0 0 5 5] /BS << /W 2 >> >>",
    };
    for (const std::string& annotation : painting) {
        const ImportedPdfPage page = page_with(annotation);
        EXPECT_EQ(findings(page), " !unsupported_text !no_editable_text") << annotation;
    }
    // The stamp's rectangle is the top left 10 units of the page, so pixels 0 to 20 each way.
    // Black at (5, 5) shows that annotations are drawn into the picture, not merely noticed.
    EXPECT_EQ(background(page_with(painting[0])).at(5, 5), kOpaqueBlack);

    // Links and hidden annotations that take clicks or hold data, but leave no mark.
    const std::string painting_nothing[] = {
        "<< /Subtype /Link /Rect [18 96 48 110] /Border [0 0 0] >>",
        "<< /Subtype /Link /Rect [18 96 48 110] /BS << /W 0 >> /C [1 0 0] >>",
        "<< /Subtype /Widget /FT /Btn /Rect [18 96 48 110] /AP << /N 5 0 R >> >>",
        "<< /Subtype /Widget /FT /Btn /Rect [18 96 48 110] >>",
        "<< /Subtype /Stamp /Rect [0 0 300 200] /F 2 /AP << /N 4 0 R >> >>",
        "<< /Subtype /Stamp /Rect [0 0 300 200] /F 32 /AP << /N 4 0 R >> >>",
        "null",
    };
    for (const std::string& annotation : painting_nothing) {
        const ImportedPdfPage page = page_with(annotation);
        EXPECT_EQ(findings(page), "[Hello]") << annotation;
        EXPECT_TRUE(background(page) == RgbaImage(600, 400, kOpaqueWhite)) << annotation;
    }
}

TEST(PdfPage, RealPagesWithLinksGiveTheirLines) {
    SKIP_WITHOUT_CORPUS();
    // The first pages of the last two have a button and a seal drawn over them.
    const std::tuple<const char*, const char*, std::string_view> pages[] = {
        {"p13-pypdf-geobase.pdf", "0", "Ressources naturelles Canada"},
        {"p29-unstr-dita-guide.pdf", "0", "6.4 Internal PXC"},
        {"p35-markitdown-repair-excel.pdf", "1", "Customer Information"},
        {"p05-pdfminer-i1040nr.pdf", "0", {}},
        {"p09-pdfminer-govinfo.pdf", "0", {}},
    };
    const auto folder = corpus_dir() / "documents";
    for (const auto& [document, index, line] : pages) {
        const auto bytes = platform::read_file(folder / document);
        ASSERT_TRUE(bytes) << "The shared corpus is missing: " << (folder / document);
        const ImportedPdfPage page = must(import_pdf_page(
            *bytes, {{"pageIndex", index}}, limits_with(&ResourceLimits::max_pages, 100)));
        // Every string starts with an empty one, so for the two documents without an expected line
        // this is true as soon as the page returns any line. The check below then demands that
        // they return none.
        const bool found = std::ranges::any_of(
            page.lines, [&](const auto& given) { return given.text.starts_with(line); });
        EXPECT_EQ(found, !line.empty()) << document << ": " << findings(page);
    }
}

// The font maps both the space and the "x" to a tab character. The space glyph leaves no ink and
// can be read as a blank; the "x" prints a letter that its text does not name, so the line has to
// stay.
TEST(PdfPage, ABlankGlyphThatIsCalledATabIsASpace) {
    const auto findings_of = [](std::string_view text) {
        return findings(import(
            {.pages = {fmt::format("BT /Q 10 Tf 20 100 Td ({}) Tj ET", text)},
             .objects = {pdf_stream("", "2 beginbfchar <20> <0009> <78> <0009> endbfchar")},
             .fonts =
                 "/Q << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 4 0 R >>"}));
    };
    EXPECT_EQ(findings_of("a b"), "[a b]");
    EXPECT_EQ(findings_of("axb"), " !unsupported_text !no_editable_text");
}

// The specks sit at (1, 1), far from the word, so their number decides and not what they cover.
// The bound lies somewhere between the two counts.
TEST(PdfPage, APageTooCrowdedToExamineKeepsAllItsText) {
    const auto with_specks = [](std::size_t count) {
        return findings(import({{kHello + repeated("1 1 1 1 re f ", count)}}));
    };
    EXPECT_EQ(with_specks(2000), "[Hello]");
    EXPECT_EQ(with_specks(3000), " !unsupported_text !no_editable_text");
}

// The "x" ends at 25, so the gaps are 1, 3 and 7 units at size 10: joined, joined with a space put
// in, and two separate lines.
TEST(PdfPage, NeighboursOnABaselineMerge) {
    // An "x" is 5 units wide.
    const std::pair<double, std::string> cases[] = {{26, "[xy]"}, {28, "[x y]"}, {32, "[x][y]"}};
    for (const auto& [left, expected] : cases) {
        EXPECT_EQ(findings(import({{show(20, 100, "x") + show(left, 100, "y")}})), expected);
    }
    // Blanks alone make no line, and as nothing printed is left behind there is no
    // unsupported_text. Below, a missing resource costs a warning but not the text drawn before
    // it.
    EXPECT_EQ(findings(import({{show(20, 100, "  ")}})), " !no_editable_text");
    EXPECT_EQ(findings(import({{kHello + "/Missing Do"}})), "[Hello] !partial_render");
}

TEST(PdfPage, TheBackgroundIsAsLargeAsItsLimitsAllow) {
    // The size in points comes after cropping, rotation and UserUnit: the 100x50 crop turned by 90
    // degrees is 50x100. The picture normally has two pixels a point; the two large pages come
    // down to half a pixel a point. The strip of 1 by 10000 is refused rather than drawn, as is a
    // page whose unit is zero.
    const std::pair<std::string, std::string> cases[] = {
        {"", "600x400 of 300x200"},
        {"/Rotate 90 /CropBox [10 10 110 60]", "100x200 of 50x100"},
        {"/UserUnit 2", "1200x800 of 600x400"},
        {"/MediaBox [0 0 4000 4000]", "2000x2000 of 4000x4000"},
        {"/MediaBox [0 0 100 8192]", "50x4096 of 100x8192"},
        {"/MediaBox [0 0 1 10000]", "pixel_limit: PDF 页面长宽比超过限制"},
        {"/UserUnit 0", "invalid_document: PDF 页面尺寸无效"},
    };
    for (const auto& [entries, expected] : cases) {
        const TestPdf pdf{.pages = {""}, .page_entries = entries};
        const auto page = import_pdf_page(pdf.bytes(), {}, kDocumentLimits);
        EXPECT_EQ(page ? fmt::format("{}x{} of {}x{}", page->width, page->height,
                                     page->page_width_pt, page->page_height_pt)
                       : outcome(page),
                  expected);
    }
    // 15,000 pixels for 60,000 square points allow a scale of sqrt(0.25) = 0.5, hence 150x100.
    const RgbaImage small =
        background(import({{""}}, {}, limits_with(&ResourceLimits::max_pixels, 15'000)));
    EXPECT_TRUE(small == RgbaImage(150, 100, kOpaqueWhite));
}

TEST(PdfPage, RefusesBadOptionsAndOversizedContent) {
    const auto refusal = [](const pdf_page::Options& options,
                            const ResourceLimits& limits = kDocumentLimits) {
        // The limits below sit just under what this page holds: its image has 100 x 100 = 10,000
        // pixels against 9,999, and "Hello" has 5 characters against 4.
        const TestPdf pdf{
            {kHello + "/Image Do"}, {pdf_image(100, 100)}, "/XObject << /Image 4 0 R >>"};
        return outcome(import_pdf_page(pdf.bytes(), options, limits));
    };
    // An empty, negative or partly numeric index is malformed, which is told apart from a
    // well-formed index past the last page. The mode is matched with its case.
    for (const char* index : {"", "-1", "3a"}) {
        EXPECT_EQ(refusal({{"pageIndex", index}}), "invalid_parameter: PDF 页码无效") << index;
    }
    EXPECT_EQ(refusal({{"pageIndex", "1"}}), "invalid_parameter: PDF 页码超出范围");
    EXPECT_EQ(refusal({{"mode", "Fill"}}), "invalid_parameter: PDF 导入模式无效");
    EXPECT_EQ(refusal({}, limits_with(&ResourceLimits::max_file_bytes, 100)),
              "upload_limit: PDF 文件过大");
    EXPECT_EQ(refusal({}, limits_with(&ResourceLimits::max_pixels, 9'999)),
              "pixel_limit: PDF 内嵌图像超过像素限制");
    EXPECT_EQ(refusal({}, limits_with(&ResourceLimits::max_text_chars, 4)),
              "text_limit: PDF 页面文字过长");
}

/// The middle of a line's box, where the x-height of its letters lies, from `x0` to `x1`, in
/// whole pixels of a picture.
struct Band {
    // Both ranges exclude their end, so x1 and y1 may equal the picture's width and height.
    std::size_t x0;
    std::size_t x1;
    std::size_t y0;
    std::size_t y1;
};

// For a line at y = 184 with height 20, whose baseline is at 200, this gives about rows 192 to
// 199: above the baseline and any underline, and low enough to cross small letters. Clamping comes
// before the cast, because a negative double has no valid unsigned value.
Band middle_of(const RgbaImage& picture, const pdf_page::PdfTextLine& line, double x0, double x1) {
    constexpr double kMiddleTop = 0.4;
    constexpr double kMiddleBottom = 0.75;
    const auto clamp = [](double value, std::size_t end) {
        return static_cast<std::size_t>(std::clamp(value, 0.0, static_cast<double>(end)));
    };
    return {clamp(x0, picture.width), clamp(x1, picture.width),
            clamp(line.y + kMiddleTop * line.height, picture.height),
            clamp(line.y + kMiddleBottom * line.height, picture.height)};
}

/// The middle colour of the columns just before and after a line's box, beside the middle of its
/// letters, as a cell of a table or a coloured bar holds it.
Rgba paper_beside(const RgbaImage& picture, const pdf_page::PdfTextLine& line) {
    constexpr double kRing = 3;
    const Band band = middle_of(picture, line, line.x - kRing, line.x + line.width + kRing);
    std::vector<std::uint8_t> channels[3];
    // Only the two outer columns are sampled, not what lies between: a box from 40 to 91.12 gives
    // columns 37 and 94. At the right edge x1 can equal the width, one past the last column, hence
    // the min below.
    for (const std::size_t x : {band.x0, band.x1}) {
        for (std::size_t y = band.y0; y < band.y1; ++y) {
            const Rgba pixel = picture.at(std::min<std::size_t>(x, picture.width - 1), y);
            channels[0].push_back(pixel.r);
            channels[1].push_back(pixel.g);
            channels[2].push_back(pixel.b);
        }
    }
    // A median per channel keeps a few stray pixels from shifting the colour as a mean would. A
    // band without rows gives 0, which does no harm since `inked_columns` finds no rows in it
    // either.
    const auto middle = [](std::vector<std::uint8_t>& values) -> std::uint8_t {
        if (values.empty()) return 0;
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::ranges::nth_element(values, at);
        return *at;
    };
    return {middle(channels[0]), middle(channels[1]), middle(channels[2]), 255};
}

/// How many columns of a band hold ink against the paper.
std::size_t inked_columns(const RgbaImage& picture, const Band& band, Rgba paper) {
    constexpr int kInk = 80;
    std::size_t inked = 0;
    for (std::size_t x = band.x0; x < band.x1; ++x) {
        bool column = false;
        for (std::size_t y = band.y0; y < band.y1 && !column; ++y) {
            const Rgba pixel = picture.at(x, y);
            column = std::abs(pixel.r - paper.r) > kInk || std::abs(pixel.g - paper.g) > kInk ||
                     std::abs(pixel.b - paper.b) > kInk;
        }
        inked += column;
    }
    return inked;
}

/// Whether `next` goes on the printed line of `line`, after a gap where glyphs that are not
/// returned may stand: on one baseline in one size, less than two sizes further on.
bool goes_on_line(const pdf_page::PdfTextLine& line, const pdf_page::PdfTextLine& next) {
    constexpr double kMisalignment = 0.12;
    constexpr double kMaxGap = 2;
    const double gap = next.x - (line.x + line.width);
    return std::abs(next.y - line.y) < kMisalignment * next.height &&
           std::abs(next.height - line.height) < kMisalignment * next.height && gap >= 0 &&
           gap < kMaxGap * next.height;
}

TEST(PdfPage, NoPrintedGlyphOfAReturnedLineStaysInThePicture) {
    // A glyph left in print holds a few columns of ink; a rule across a line one or two. Each
    // returned line is looked at, and the gap between two of one printed line where the paper
    // on either side is alike.
    SKIP_WITHOUT_CORPUS();
    constexpr std::size_t kGlyphColumns = 3;
    const auto folder = corpus_dir() / "documents";
    const auto documents = platform::list_directory(folder);
    ASSERT_TRUE(documents) << "The shared corpus is missing: " << folder;
    std::size_t looked_at = 0;
    for (const auto& path : *documents) {
        if (path.extension() != ".pdf") continue;
        const auto bytes = platform::read_file(path);
        ASSERT_TRUE(bytes) << path;
        // No page count is asked for: the first index that is refused ends the document.
        for (std::uint64_t index = 0;; ++index) {
            const auto page = import_pdf_page(*bytes, {{"pageIndex", std::to_string(index)}},
                                              limits_with(&ResourceLimits::max_pages, 100));
            if (!page) break;
            const RgbaImage picture = background(*page);
            auto lines = page->lines;
            // Ordering by height and then from left to right puts the next piece of a printed line
            // directly after it, which the comparison with `at + 1` relies on.
            std::ranges::sort(lines, {},
                              [](const auto& line) { return std::tuple(line.y, line.x); });
            for (std::size_t at = 0; at < lines.size(); ++at) {
                const auto& line = lines[at];
                const Rgba paper = paper_beside(picture, line);
                const std::string where =
                    fmt::format("{} page {}: {}", path.filename().string(), index + 1, line.text);
                ++looked_at;
                EXPECT_LT(
                    inked_columns(picture, middle_of(picture, line, line.x, line.x + line.width),
                                  paper),
                    kGlyphColumns)
                    << where;
                // The test for the last line must come first, as the others read `lines[at + 1]`.
                // Where the paper differs, as between two table cells, the change of colour itself
                // would count as ink.
                if (at + 1 == lines.size() || !goes_on_line(line, lines[at + 1]) ||
                    paper != paper_beside(picture, lines[at + 1])) {
                    continue;
                }
                const Band gap = middle_of(picture, line, line.x + line.width, lines[at + 1].x);
                EXPECT_LT(inked_columns(picture, gap, paper), kGlyphColumns)
                    << where << " | " << lines[at + 1].text;
            }
        }
    }
    // Without this the test would pass on a corpus that yields no lines at all.
    EXPECT_GT(looked_at, 0u);
}

}  // namespace
}  // namespace talvine::test
