// What both PDF imports must refuse.

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/document/fixtures.hpp"
#include "core/document/pdf_page.hpp"
#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"
#include "support/temp_dir.hpp"

namespace talvine::test {
namespace {

std::string text_outcome(ByteSpan file) {
    return outcome(document::import_text("test.pdf", file, kDocumentLimits));
}

std::string page_outcome(ByteSpan file) {
    return outcome(pdf_page::import_pdf_page(file, {}, kDocumentLimits));
}

void expect_both(ByteSpan file, std::string_view expected) {
    EXPECT_EQ(text_outcome(file), expected);
    EXPECT_EQ(page_outcome(file), expected);
}

void expect_both(const TestPdf& pdf, std::string_view expected) {
    expect_both(pdf.bytes(), expected);
}

/// A page that draws the first of these forms.
TestPdf drawing(std::vector<std::string> forms) {
    return {{show(20, 100, "x") + "/N#65xt Do"}, std::move(forms), "/XObject << /Next 4 0 R >>"};
}

/// Forms that each draw the next one `times` times.
TestPdf form_chain(int length, std::size_t times) {
    std::vector<std::string> forms;
    for (int index = 1; index < length; ++index) {
        forms.push_back(
            pdf_form(repeated("/Next Do ", times),
                     fmt::format("/Resources << /XObject << /Next {} 0 R >> >>", 4 + index)));
    }
    forms.push_back(pdf_form(""));
    return drawing(std::move(forms));
}

std::string deflated(std::string_view data) {
    uLongf size = compressBound(data.size());
    Bytes packed(size);
    compress(packed.data(), &size, as_bytes(data).data(), data.size());
    return std::string(as_text(packed).substr(0, size));
}

/// A few kilobytes that decode to 4 GiB: the byte 0x81 says to repeat the next one 128 times.
/// `then` names a filter that takes those bytes.
std::string stream_bomb(const std::string& entries, std::string_view then = "") {
    static const std::string data = deflated(repeated("\x81\x81", 1 << 19));
    return pdf_stream(fmt::format("{} /Filter [/FlateDecode /RunLengthDecode /RunLengthDecode {}]",
                                  entries, then),
                      data);
}

/// Deflated and nothing else, 1.1 GiB of zeros: more than a short chain of filters, however fast
/// it decodes, since a deflated byte gives at most 1032. A block that starts afresh, as zlib's
/// full flush makes it, is repeated, so that the fixture costs no more than one block.
std::string deflated_bomb() {
    constexpr uInt kBlockBytes = 1 << 20;
    constexpr std::uint64_t kBlocks = 1100;
    const std::string zeros(kBlockBytes, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const auto deflate_zeros = [&] {
        std::string out(kBlockBytes, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = kBlockBytes;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = kBlockBytes;
        deflate(&stream, Z_FULL_FLUSH);
        out.resize(kBlockBytes - stream.avail_out);
        return out;
    };
    std::string data = deflate_zeros();  // the header, then the first block
    const std::string block = deflate_zeros();
    deflateEnd(&stream);
    for (std::uint64_t index = 1; index < kBlocks; ++index)
        data += block;
    data += std::string("\x03\x00", 2);  // an empty last block
    // The checksum of zeros only: its first sum stays 1, and its second counts the bytes.
    constexpr std::uint32_t kAdlerModulus = 65521;
    const auto checksum =
        static_cast<std::uint32_t>(((kBlocks * kBlockBytes) % kAdlerModulus) << 16 | 1);
    for (const int shift : {24, 16, 8, 0})
        data += static_cast<char>((checksum >> shift) & 0xff);
    return pdf_stream("/Filter /FlateDecode", data);
}

/// The argument that the imports give the reader, for the first page or for the text.
std::string reader_request(bool page) {
    return fmt::format(
        R"({{"max_pixels":{},"max_text_chars":{},"max_pages":{},"max_file_bytes":{},)"
        R"("max_archive_bytes":{}{}}})",
        kDocumentLimits.max_pixels, kDocumentLimits.max_text_chars, kDocumentLimits.max_pages,
        kDocumentLimits.max_file_bytes, kDocumentLimits.max_archive_bytes,
        page ? R"(,"page":{"index":0,"keep_text":false})" : "");
}

struct Bomb {
    const char* name;
    TestPdf pdf;
};

/// Files that each hold 4 GiB of data that the reader would read whole, used on their page.
std::vector<Bomb> whole_read_bombs() {
    const auto font = [](std::string_view subtype, std::string_view program) {
        return TestPdf{.pages = {"BT /Bomb 10 Tf (x) Tj ET"},
                       .objects = {stream_bomb("")},
                       .fonts = fmt::format("/Bomb << /Type /Font /Subtype /{} /BaseFont /Bomb "
                                            "/FontDescriptor << /FontName /Bomb /{} 4 0 R >> >>",
                                            subtype, program)};
    };
    TestPdf deflated = font("Type1", "FontFile");
    deflated.objects = {deflated_bomb()};
    return {
        {"the program of a Type 1 font", font("Type1", "FontFile")},
        {"a deflated font program", std::move(deflated)},
        {"the program of a TrueType font", font("TrueType", "FontFile2")},
        {"a colour profile",
         TestPdf{.pages = {"/Profiled cs 0.5 0.5 0.5 sc 0 0 50 50 re f " + show(20, 100, "x")},
                 .objects = {stream_bomb("/N 3")},
                 .resources = "/ColorSpace << /Profiled [/ICCBased 4 0 R] >>"}},
        {"the code of a JPEG 2000 image",
         TestPdf{.pages = {show(20, 100, "x") + "q 100 0 0 100 0 0 cm /Im Do Q"},
                 .objects = {stream_bomb("/Subtype /Image /Width 8 /Height 8", "/JPXDecode")},
                 .resources = "/XObject << /Im 4 0 R >>"}},
        // A JPEG 2000 filter reads all that lies beneath it as it starts, wherever it stands.
        {"JPEG 2000 code under JPEG 2000 code",
         TestPdf{.pages = {show(20, 100, "x") + "q 100 0 0 100 0 0 cm /Im Do Q"},
                 .objects = {stream_bomb("/Subtype /Image /Width 8 /Height 8",
                                         "/JPXDecode /JPXDecode")},
                 .resources = "/XObject << /Im 4 0 R >>"}},
        {"a font program read through JPEG 2000 code, named before it",
         TestPdf{.pages = {"BT /Bomb 10 Tf (x) Tj ET"},
                 .objects = {"<< /Type /FontDescriptor /FontName /Bomb /FontFile 5 0 R >>",
                             stream_bomb("", "/JPXDecode")},
                 .fonts = "/Bomb << /Type /Font /Subtype /Type1 /BaseFont /Bomb "
                          "/FontDescriptor 4 0 R >>"}},
    };
}

TEST(HostilePdf, AnUnreadableOrEncryptedFileIsRefused) {
    for (const std::string_view file : {"", "%PDF-1.7\nnothing more"}) {
        EXPECT_EQ(text_outcome(as_bytes(file)), "invalid_document: 无法读取 PDF");
        EXPECT_EQ(page_outcome(as_bytes(file)), "invalid_document: 无法读取 PDF");
    }
    const TempDir dir;
    const auto plain = dir.path() / "plain.pdf";
    ASSERT_TRUE(platform::write_file(plain, TestPdf{{show(20, 100, "x")}}.bytes()));
    const auto encrypted = [&](const char* password) {
        return to_bytes(
            run_tool({"qpdf", "--encrypt", password, "owner", "256", "--", plain, "-"}));
    };
    EXPECT_EQ(text_outcome(encrypted("secret")), "encrypted_pdf: PDF 需要解密后再导入");
    EXPECT_EQ(page_outcome(encrypted("secret")), "encrypted_pdf: PDF 需要解密");
    EXPECT_EQ(text_outcome(encrypted("")), "ok");
}

TEST(HostilePdf, APageTreeThatMiscountsOrContainsItselfIsInvalid) {
    const std::vector<std::string> page{show(20, 100, "x")};
    for (const char* tree : {"/Count 2147483647 /Kids [5 0 R]", "/Count 1 /Kids [5 0 R 2 0 R]",
                             "/Count 2 /Kids [5 0 R 2 0 R]", "/Count 3 /Kids [5 0 R 7 0 R]",
                             "/Count 0 /Kids [5 0 R 7 0 R]"}) {
        SCOPED_TRACE(tree);
        expect_both({.pages = page, .page_tree = tree}, "invalid_document: 无法读取 PDF");
    }
    // Fewer pages than the tree has are read as far as they are counted.
    expect_both({.pages = {page[0], page[0]}, .page_tree = "/Count 1 /Kids [5 0 R 7 0 R]"}, "ok");
}

TEST(HostilePdf, FormsAreBoundedBeforeTheyAreDrawn) {
    expect_both(form_chain(50, 1), "ok");
    expect_both(form_chain(51, 1), "archive_limit: PDF 表单嵌套过深");
    expect_both(form_chain(6, 100), "archive_limit: PDF 页面绘图指令过多");
    expect_both(drawing({pdf_form("/Next Do")}), "archive_limit: PDF 表单存在循环引用");
    for (const char* filter : {"/Filter /FlateDecode", "/Filter /Unheard"}) {
        expect_both(drawing({pdf_form("not packed", filter)}),
                    "invalid_document: 无法读取 PDF 表单内容流");
    }
}

TEST(HostilePdf, WhatAnnotationsShowIsBoundedAsTheFormsOfThePage) {
    const auto shown_by_annotation = [](TestPdf pdf) {
        pdf.pages.at(0) = show(20, 100, "x");
        pdf.page_entries = "/Annots [<< /Subtype /Stamp /Rect [0 0 300 200] /AP << /N 4 0 R >> >>]";
        return pdf;
    };
    expect_both(shown_by_annotation(form_chain(50, 1)), "ok");
    expect_both(shown_by_annotation(form_chain(51, 1)), "archive_limit: PDF 表单嵌套过深");
    expect_both(shown_by_annotation(form_chain(6, 100)), "archive_limit: PDF 页面绘图指令过多");
    expect_both(shown_by_annotation(drawing({pdf_form("/Next Do")})),
                "archive_limit: PDF 表单存在循环引用");
    expect_both(shown_by_annotation(drawing({pdf_form("not packed", "/Filter /FlateDecode")})),
                "invalid_document: 无法读取 PDF 表单内容流");
    expect_both(shown_by_annotation(drawing({stream_bomb("/Subtype /Form /BBox [0 0 1 1]")})),
                "archive_limit: PDF 页面内容流过大");
    // The page and what its annotations show share one count of operators.
    const auto with_operators = [&](std::size_t count) {
        return shown_by_annotation(drawing({pdf_form(repeated("n ", count))}));
    };
    expect_both(with_operators(199'995), "ok");
    expect_both(with_operators(199'996), "archive_limit: PDF 页面绘图指令过多");
}

TEST(HostilePdf, AFileCutShortOfItsPageTreeIsInvalid) {
    // A file laid out for the web names its catalog at its head, which is all that is left.
    const std::string whole(as_text(TestPdf{{show(20, 100, "x")}}.bytes()));
    const std::string head =
        whole.substr(0, whole.find("2 0 obj")) + "trailer\n<< /Size 3 /Root 1 0 R >>\n";
    expect_both(as_bytes(head), "invalid_document: 无法读取 PDF");
    // An empty tree is a document of no pages.
    EXPECT_EQ(page_outcome(TestPdf{.pages = {}}.bytes()), "invalid_parameter: PDF 页码超出范围");
}

TEST(HostilePdf, AFormOfTooManyFieldsIsRefused) {
    // Poppler reads a field anew for each of its kids, and the ancestors of a field for each.
    const auto radio_buttons = [](std::size_t kids) {
        return TestPdf{
            .pages = {show(20, 100, "x")},
            .objects = {"<< /FT /Btn /Ff 32768 /T (choice) /Kids [" + repeated("5 0 R ", kids) +
                            "] >>",
                        "<< /Type /Annot /Subtype /Widget /Parent 4 0 R /Rect [0 0 10 10] "
                        "/AP << /N 6 0 R >> >>",
                        pdf_form("0 0 10 10 re f")},
            .page_entries = "/Annots [5 0 R]",
            .catalog_entries = "/AcroForm << /Fields [4 0 R] >>"};
    };
    // Each field names its parent, as the reader's walk up from a widget needs.
    const auto nested = [](int depth) {
        std::vector<std::string> fields;
        for (int level = 0; level < depth; ++level) {
            const std::string parent = level == 0 ? "" : fmt::format("/Parent {} 0 R", 3 + level);
            fields.push_back(
                fmt::format("<< /T (f) /FT /Tx {} /Kids [{} 0 R] >>", parent, 5 + level));
        }
        fields.push_back(fmt::format(
            "<< /Type /Annot /Subtype /Widget /Parent {} 0 R /Rect [0 0 10 10] >>", 3 + depth));
        return TestPdf{.pages = {show(20, 100, "x")},
                       .objects = std::move(fields),
                       .page_entries = fmt::format("/Annots [{} 0 R]", 4 + depth),
                       .catalog_entries = "/AcroForm << /Fields [4 0 R] >>"};
    };
    expect_both(radio_buttons(100), "ok");
    expect_both(nested(50), "ok");
    expect_both(radio_buttons(200'000), "archive_limit: PDF 表单域过多");
    expect_both(nested(5'000), "archive_limit: PDF 表单域过多");
}

TEST(HostilePdf, AFontThatCannotBeLoadedIsReadOnce) {
    // Poppler reads the whole program of such a font each time that it is asked to load it.
    std::string codes;
    for (int code = 1; code <= 3000; ++code)
        codes += fmt::format("{:04X}", code);
    const TestPdf pdf{
        .pages = {"BT /Unusable 10 Tf 0 100 Td <" + codes + "> Tj ET"},
        .objects = {pdf_stream("/Filter /FlateDecode", deflated(std::string(4 << 20, 'x')))},
        .fonts =
            "/Unusable << /Type /Font /Subtype /Type0 /BaseFont /Unusable "
            "/Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 "
            "/BaseFont /Unusable /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
            "/Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /Unusable "
            "/Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 "
            "/CapHeight 700 /StemV 80 /FontFile2 4 0 R >> >>] >>"};
    // The font does not say what its glyphs mean, nor can it draw them.
    EXPECT_EQ(text_outcome(pdf.bytes()),
              "no_document_text: PDF 没有可提取的文字，请使用保留版式或填写模式；扫描件需先 OCR");
    const auto page = pdf_page::import_pdf_page(pdf.bytes(), {}, kDocumentLimits);
    ASSERT_EQ(outcome(page), "ok");
    EXPECT_EQ(page->warnings,
              (std::vector<std::string>{"partial_render", "unsupported_text", "no_editable_text"}));
}

TEST(HostilePdf, APageHasAtMost200000Operators) {
    const std::string five_operators = show(20, 100, "q Q \\) (Tj)");
    expect_both({{five_operators + repeated("n ", 199'995)}}, "ok");
    expect_both({{five_operators + repeated("n ", 199'996)}},
                "archive_limit: PDF 页面绘图指令过多");
}

/// Forms ten wide and eight deep, the last of which is `leaf`: 10^7 forms, drawn by /Next.
std::vector<std::string> form_bomb(std::string_view leaf) {
    std::vector<std::string> forms;
    for (int index = 1; index < 8; ++index) {
        forms.push_back(
            pdf_form(repeated("/Next Do ", 10),
                     fmt::format("/Resources << /XObject << /Next {} 0 R >> >>", 4 + index)));
    }
    forms.push_back(pdf_form(leaf));
    return forms;
}

/// Forms that show text 10^8 times, and forms that draw nothing but each other, in content too
/// short for the interpreter to ask in it whether to stop.
const std::vector<std::vector<std::string>> kFormBombs{
    form_bomb("BT /F 10 Tf 20 100 Td " + repeated("(x) Tj ", 10) + "ET"), form_bomb("")};

/// Draws /Next where the content scanner and the interpreter part on where content ends.
const std::vector<std::string> kHiddenDrawings{
    "BI /W 1 /H 1 /CS /G /BPC 8 ID xEI /Next Do\nEI",
    // The interpreter reads brackets 500 deep and passes over the next one.
    repeated("[", 501) + repeated("]", 500) + " /Next Do",
    repeated("<<", 501) + repeated(">>", 500) + " /Next Do"};

TEST(HostilePdf, FormsAreBoundedWhereTheyAreDrawnWhateverHidesThemFromTheScanner) {
    std::vector<std::string> drawings = kHiddenDrawings;
    drawings.emplace_back("/Next Do");
    for (const std::vector<std::string>& forms : kFormBombs) {
        for (const std::string& drawing : drawings) {
            SCOPED_TRACE(forms.back().substr(0, 60) + " drawn by " + drawing.substr(0, 40));
            const TestPdf pdf{{show(20, 100, "x") + drawing}, forms, "/XObject << /Next 4 0 R >>"};
            expect_both(pdf, "archive_limit: PDF 页面绘图指令过多");
        }
    }
}

TEST(HostilePdf, WhatAnnotationsDrawIsBoundedWhereTheyAreDrawn) {
    // The text import leaves out annotations that show no text, as far as the scanner sees; the
    // page import looks for paint no further than the first annotation that paints, and then
    // draws them all.
    for (const std::vector<std::string>& bomb : kFormBombs) {
        std::vector<std::string> objects = bomb;
        const std::size_t painting = 4 + objects.size();
        objects.push_back(pdf_form("0 0 10 10 re f"));
        const std::size_t hiding = 4 + objects.size();
        for (const std::string& drawing : kHiddenDrawings)
            objects.push_back(pdf_form(drawing, "/Resources << /XObject << /Next 4 0 R >> >>"));
        const auto stamp = [](std::size_t appearance) {
            return fmt::format("<< /Subtype /Stamp /Rect [0 0 300 200] /AP << /N {} 0 R >> >>",
                               appearance);
        };
        for (std::size_t index = 0; index < kHiddenDrawings.size(); ++index) {
            for (const bool after_paint : {false, true}) {
                SCOPED_TRACE(fmt::format("{} drawn by {}{}", bomb.back().substr(0, 60),
                                         kHiddenDrawings[index].substr(0, 40),
                                         after_paint ? " after paint" : ""));
                const TestPdf pdf{.pages = {show(20, 100, "x")},
                                  .objects = objects,
                                  .page_entries = fmt::format("/Annots [{} {}]",
                                                              after_paint ? stamp(painting) : "",
                                                              stamp(hiding + index))};
                EXPECT_EQ(text_outcome(pdf.bytes()), "ok");
                EXPECT_EQ(page_outcome(pdf.bytes()), "archive_limit: PDF 页面绘图指令过多");
            }
        }
    }
}

TEST(HostilePdf, WhatAGlyphOfAType3FontDrawsIsBoundedWhereItIsDrawn) {
    // The text import takes such a glyph by its name, while the render runs its content, which
    // the form walk never reads.
    for (const std::vector<std::string>& bomb : kFormBombs) {
        SCOPED_TRACE(bomb.back().substr(0, 60));
        std::vector<std::string> objects = bomb;
        objects.push_back(pdf_stream("", "1000 0 d0 /Next Do"));
        const TestPdf pdf{
            .pages = {"BT /T3 10 Tf 20 100 Td (g) Tj ET"},
            .objects = std::move(objects),
            .fonts = fmt::format(
                "/T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix "
                "[0.001 0 0 0.001 0 0] /CharProcs << /g {} 0 R >> /Encoding << /Differences "
                "[103 /g] >> /FirstChar 103 /LastChar 103 /Widths [1000] /Resources << /XObject "
                "<< /Next 4 0 R >> /Font << /F 3 0 R >> >> >>",
                3 + bomb.size() + 1)};
        EXPECT_EQ(text_outcome(pdf.bytes()), "ok");
        EXPECT_EQ(page_outcome(pdf.bytes()), "archive_limit: PDF 页面绘图指令过多");
    }
}

TEST(HostilePdf, Type3GlyphsThatDrawThePageAgainCountWhereTheyAreDrawn) {
    // Each glyph's content is the page's own, which the interpreter runs again for every glyph
    // the page shows: the page draws its glyphs squared, in one string and no form.
    const TestPdf pdf{
        .pages = {"BT /T 1 Tf 10 100 Td (" + repeated("g", 500) + ") Tj ET"},
        .fonts =
            "/T << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 "
            "0 0.001 0 0] /CharProcs << /g 4 0 R >> /Encoding << /Differences [103 /g] >> "
            "/FirstChar 103 /LastChar 103 /Widths [1000] /Resources << >> >>"};
    EXPECT_EQ(text_outcome(pdf.bytes()), "ok");
    EXPECT_EQ(page_outcome(pdf.bytes()), "archive_limit: PDF 页面绘图指令过多");
}

TEST(HostilePdf, WhatATileOfAPatternDrawsIsBoundedWhereItIsDrawn) {
    // Patterns ten wide and eight deep, each tile filling with the next: the text import takes a
    // pattern for a fill of the clip, while the render draws its tile from content of its own.
    const auto pattern = [](std::string_view content, std::string_view resources) {
        return pdf_stream(fmt::format("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                                      "/XStep 10 /YStep 10 /Resources << {} >>",
                                      resources),
                          content);
    };
    for (const std::string& leaf :
         {"BT /F 10 Tf 0 0 Td " + repeated("(x) Tj ", 10) + "ET", std::string("0 0 1 1 re f")}) {
        SCOPED_TRACE(leaf);
        std::vector<std::string> patterns;
        for (int index = 1; index < 8; ++index) {
            patterns.push_back(pattern(repeated("/Pattern cs /P scn 0 0 10 10 re f ", 10),
                                       fmt::format("/Pattern << /P {} 0 R >>", 4 + index)));
        }
        patterns.push_back(pattern(leaf, "/Font << /F 3 0 R >>"));
        const TestPdf pdf{{show(20, 100, "x") + "/Pattern cs /P scn 0 0 300 300 re f"},
                          std::move(patterns),
                          "/Pattern << /P 4 0 R >>"};
        EXPECT_EQ(text_outcome(pdf.bytes()), "ok");
        EXPECT_EQ(page_outcome(pdf.bytes()), "archive_limit: PDF 页面绘图指令过多");
    }
}

/// A page that shows "x" and fills itself with a pattern of square tiles `step` apart, which draw
/// with the pattern itself where it `names_itself`. Each tile is `width` wide, as wide as the step
/// without it; a narrower tile leaves a gap.
TestPdf tiled(std::string_view step, bool names_itself, std::string_view width = {}) {
    const std::string resources = "/Pattern << /P 4 0 R >>";
    const std::string_view side = width.empty() ? step : width;
    const std::string tile = fmt::format("0 0 {0} {0} re f", side);
    return {{show(20, 100, "x") + "/Pattern cs /P scn 0 0 300 200 re f"},
            {pdf_stream(fmt::format("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 {0} {0}] "
                                    "/XStep {1} /YStep {1} /Resources << {2} >>",
                                    side, step, names_itself ? resources : ""),
                        names_itself ? "/Pattern cs /P scn " + tile : tile)},
            resources};
}

/// A page that shows "x" in Helvetica and "A" in a font whose text map has `ranges` ranges from the
/// code 0 to `last`, each mapping its first code to `text` and the others to what follows it.
TestPdf mapped(std::size_t ranges, std::string_view last = "FFFF", std::string_view text = "0041") {
    constexpr std::size_t kBlock = 100;
    std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    for (std::size_t done = 0; done < ranges; done += kBlock) {
        const std::size_t block = std::min(kBlock, ranges - done);
        map += fmt::format("{} beginbfrange\n{}endbfrange\n", block,
                           repeated(fmt::format("<0000> <{}> <{}>\n", last, text), block));
    }
    map += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    return {.pages = {show(20, 100, "x") + "BT /U 10 Tf 20 150 Td <0041> Tj ET"},
            .objects = {pdf_stream("/Filter /FlateDecode", deflated(map))},
            .fonts =
                "/U << /Type /Font /Subtype /Type0 /BaseFont /Mapped /Encoding /Identity-H "
                "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mapped "
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                "/FontDescriptor << /Type /FontDescriptor /FontName /Mapped /Flags 4 "
                "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 "
                "/CapHeight 700 /StemV 80 >> >>] /ToUnicode 4 0 R >>"};
}

/// The file with its composite font taken for one of a byte a code, which is what a font without a
/// type is taken for.
TestPdf of_one_byte(TestPdf pdf) {
    pdf.fonts.replace(pdf.fonts.find("/Subtype /Type0"), std::string_view("/Subtype /Type0").size(),
                      "");
    return pdf;
}

TEST(HostilePdf, WhatAFewBytesAskTheReaderToDoIsBoundedByWhatTheyHold) {
    // Each of these files is a few kilobytes, but for the largest map, of 130. Tiles that are
    // smaller than a pixel are drawn one by one; the ranges of a text map are written out code by
    // code as the font is loaded, and the codes that map to several units are each looked up in
    // a list of all of them as the page is drawn.
    const struct {
        const char* name;
        TestPdf pdf;
        const char* text;
        const char* page;
    } cases[] = {
        {"tiles of 2 units", tiled("2", false), "ok", "ok"},
        {"tiles of 0.0001 units", tiled("0.0001", false), "ok",
         "pixel_limit: PDF 图案平铺超过像素限制"},
        {"tiles of 0.00001 units", tiled("0.00001", false), "ok",
         "pixel_limit: PDF 图案平铺超过像素限制"},
        // Fewer tiles than the page has pixels, but more than the part of it that they fill.
        {"tiles of 2 units over part of a page drawn at a quarter of a pixel a unit",
         [] {
             TestPdf pdf = tiled("2", false);
             pdf.page_entries = "/MediaBox [0 0 14400 14400]";
             return pdf;
         }(),
         "ok", "pixel_limit: PDF 图案平铺超过像素限制"},
        // Tiles with gaps between them are drawn one by one by the interpreter, each from its
        // own content: 60,000 of them, a unit apart, each filled with themselves.
        {"tiles of 0.9 units a unit apart", tiled("1", false, "0.9"), "ok",
         "archive_limit: PDF 页面绘图指令过多"},
        {"tiles of 0.001 units a unit apart filled with themselves", tiled("1", true, "0.001"),
         "ok", "archive_limit: PDF 页面绘图指令过多"},
        {"tiles of 0.9 units 2 units apart", tiled("2", false, "0.9"), "ok", "ok"},
        {"tiles of 2 units filled with themselves", tiled("2", true), "ok", "ok"},
        {"tiles of 0.001 units filled with themselves", tiled("0.001", true), "ok",
         "pixel_limit: PDF 图案平铺超过像素限制"},
        {"tiles of 0.0001 units filled with themselves", tiled("0.0001", true), "ok",
         "pixel_limit: PDF 图案平铺超过像素限制"},
        {"a text map of 60 ranges", mapped(60), "ok", "ok"},
        // Poppler reports each code that a font of one byte cannot have.
        {"a text map of 60 ranges in a font of one byte a code", of_one_byte(mapped(60)),
         "archive_limit: PDF 字符映射过大", "archive_limit: PDF 字符映射过大"},
        {"a text map of 1,100 ranges", mapped(1'100), "archive_limit: PDF 字符映射过大",
         "archive_limit: PDF 字符映射过大"},
        {"a text map of 11,000 ranges", mapped(11'000), "archive_limit: PDF 字符映射过大",
         "archive_limit: PDF 字符映射过大"},
        {"a text map of 200,000 ranges", mapped(200'000), "archive_limit: PDF 字符映射过大",
         "archive_limit: PDF 字符映射过大"},
        {"a text map of 2,000,000 ranges", mapped(2'000'000), "archive_limit: PDF 字符映射过大",
         "archive_limit: PDF 字符映射过大"},
        {"8,192 codes mapped to two units", mapped(1, "1FFF", "00410042"), "ok", "ok"},
        {"8,193 codes mapped to two units", mapped(1, "2000", "00410042"),
         "archive_limit: PDF 字符映射过大", "archive_limit: PDF 字符映射过大"},
        {"65,536 codes mapped to two units", mapped(1, "FFFF", "00410042"),
         "archive_limit: PDF 字符映射过大", "archive_limit: PDF 字符映射过大"},
    };
    for (const auto& [name, pdf, text, page] : cases) {
        SCOPED_TRACE(name);
        const Bytes file = pdf.bytes();
        EXPECT_EQ(text_outcome(file), text);
        EXPECT_EQ(page_outcome(file), page);
    }
}

/// `file` with `from`, which it holds once, put as `to`.
Bytes rewritten(const Bytes& file, std::string_view from, std::string_view to) {
    std::string text(as_text(file));
    text.replace(text.find(from), from.size(), to);
    return to_bytes(text);
}

/// `file` with an update after it, whose table gives the page's content, object 4, anew.
Bytes updated(const Bytes& file, std::string_view content) {
    std::string text(as_text(file));
    const std::size_t previous = std::stoul(text.substr(text.rfind("startxref\n") + 10));
    const std::size_t object = text.size();
    text += fmt::format("4 0 obj\n{}\nendobj\n", pdf_stream("", content));
    const std::size_t table = text.size();
    text += fmt::format(
        "xref\n0 1\n0000000000 65535 f \n4 1\n{:010} 00000 n \ntrailer\n<< /Size 6 /Root 1 0 R "
        "/Prev {} >>\nstartxref\n{}\n%%EOF\n",
        object, previous, table);
    return to_bytes(text);
}

/// `pdf` with its table and trailer written as a cross-reference stream of these subsections.
Bytes with_cross_reference_stream(const TestPdf& pdf, std::string_view subsections) {
    const std::string classic(as_text(pdf.bytes()));
    std::string file = classic.substr(0, classic.find("xref\n"));
    // Each row is a type, an offset of four bytes and a generation; object 0 is free.
    std::string rows(6, '\0');
    const auto add_row = [&](std::size_t offset) {
        rows += '\1';
        for (const int shift : {24, 16, 8, 0})
            rows += static_cast<char>((offset >> shift) & 0xff);
        rows += '\0';
    };
    int objects = 1;
    for (std::size_t at = file.find(" 0 obj\n"); at != std::string::npos;
         at = file.find(" 0 obj\n", at + 1), ++objects) {
        add_row(file.rfind('\n', at) + 1);
    }
    const std::size_t offset = file.size();
    add_row(offset);
    file += fmt::format(
        "{} 0 obj\n<< /Type /XRef /Size {} /Index {} /W [1 4 1] /Root 1 0 R /Length {} >>\n"
        "stream\n{}\nendstream\nendobj\nstartxref\n{}\n%%EOF\n",
        objects, objects + 1, subsections, rows.size(), rows, offset);
    return to_bytes(file);
}

TEST(HostilePdf, AFileIsRefusedWhenItNumbersFarMoreObjectsThanItHasBytes) {
    // Poppler makes room for every object that the cross-reference table, the trailer or, in a
    // file whose table is lost, an object's number claims, and builds the table anew each time
    // that an object it was told of is missing: a few hundred bytes held the reader for seconds.
    const TestPdf page{{show(20, 100, "x")}};
    const Bytes pdf = page.bytes();
    // The content of the page, numbered anew; the table no longer finds it.
    const auto renumbered = [&](std::string_view number) {
        return rewritten(rewritten(pdf, "\n4 0 obj", fmt::format("\n{} 0 obj", number)),
                         "/Contents 4 0 R", fmt::format("/Contents {} 0 R", number));
    };
    const struct {
        const char* name;
        Bytes file;
        const char* outcome;
    } cases[] = {
        {"a table of 20,000,000 objects", rewritten(pdf, "\n0 6\n", "\n0 20000000\n"),
         "invalid_document: 无法读取 PDF"},
        {"a table whose objects are numbered from 19,999,994",
         rewritten(pdf, "\n0 6\n", "\n19999994 6\n"), "invalid_document: 无法读取 PDF"},
        {"a trailer that sizes the table at 20,000,000",
         rewritten(pdf, "/Size 6 ", "/Size 20000000 "), "invalid_document: 无法读取 PDF"},
        {"an object numbered 20,000,000", renumbered("20000000"), "invalid_document: 无法读取 PDF"},
        // Poppler reads a key by the letters that its escapes stand for, and a number with a plus.
        {"a trailer whose key of the size is escaped",
         rewritten(pdf, "/Size 6 ", "/S#69ze 20000000 "), "invalid_document: 无法读取 PDF"},
        {"a trailer whose size has a plus sign", rewritten(pdf, "/Size 6 ", "/Size +20000000 "),
         "invalid_document: 无法读取 PDF"},
        {"a cross-reference stream of objects numbered from 19,999,993",
         with_cross_reference_stream(page, "[19999993 7]"), "invalid_document: 无法读取 PDF"},
        // A table a little larger than its objects is read, and a large file may claim more.
        {"a trailer that sizes the table at 1,000", rewritten(pdf, "/Size 6 ", "/Size 1000 "),
         "ok"},
        {"a trailer of 5,000 objects in a file of 5,000 bytes",
         rewritten(TestPdf{{show(20, 100, "x")}, {pdf_stream("", std::string(4'400, ' '))}}.bytes(),
                   "/Size 7 ", "/Size 5000 "),
         "ok"},
        {"an object numbered 1,000", renumbered("1000"), "ok"},
        {"a cross-reference stream", with_cross_reference_stream(page, "[0 7]"), "ok"},
        // Rebuilding its table, Poppler takes an object where its number starts a line, after
        // blanks, or follows an object's end; a text that speaks of objects is not one.
        {"an object numbered 20,000,000 after blanks at the start of a line",
         rewritten(renumbered("20000000"), "\n20000000 0 obj", "\n \t\f20000000 0 obj"),
         "invalid_document: 无法读取 PDF"},
        {"an object numbered 20,000,000 after the end of another",
         rewritten(renumbered("20000000"), "endobj\n20000000 0 obj", "endobj 20000000 0 obj"),
         "invalid_document: 无法读取 PDF"},
        // It reads a long line in pieces of 255 bytes, each of which starts a line for it, as
        // where a piece starts within a number.
        {"an object numbered 20,000,000 at the start of a piece of a long line",
         rewritten(renumbered("20000000"), "\n20000000 0 obj",
                   "\n%" + std::string(254, 'x') + "20000000 0 obj"),
         "invalid_document: 无法读取 PDF"},
        {"a number of a long line whose last digits from a piece's start are 20,000,000",
         rewritten(renumbered("20000000"), "\n20000000 0 obj",
                   "\n%" + std::string(249, 'x') + "9999920000000 0 obj"),
         "invalid_document: 无法读取 PDF"},
        {"a page whose text names object 20,000,000",
         TestPdf{{show(20, 100, "20000000 0 obj") + show(20, 80, "see 20000000 0 obj")}}.bytes(),
         "ok"},
        {"a stream whose bytes spell object 20,000,000",
         TestPdf{{show(20, 100, "x")}, {pdf_stream("", "\x8f\xd2 20000000 0 obj\x01")}}.bytes(),
         "ok"},
        {"a function sampled at 20,000,000 points",
         TestPdf{{show(20, 100, "x")}, {pdf_stream("/FunctionType 0 /Size [20000000]", "")}}
             .bytes(),
         "ok"},
        {"an update whose table gives an object of the first anew",
         updated(pdf, show(20, 100, "y")), "ok"},
    };
    for (const auto& [name, file, expected] : cases) {
        SCOPED_TRACE(name);
        expect_both(file, expected);
    }
}

TEST(HostilePdf, GlyphsOfNoWidthOverAndUnderOneAnotherAreRead) {
    // A font whose glyphs are all of no width sets each line's glyphs at one place: the search
    // for a sum beside a piece of such text keeps within the line it looks along.
    const TestPdf pdf{
        .pages = {"BT /Z 12 Tf 20 160 Td (ABCDEFGHIJKL) Tj ET\n"
                  "BT /Z 32 Tf 20 140 Td (ABCDEFGC) Tj ET"},
        .fonts =
            "/Z << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 76 "
            "/Widths [0 0 0 0 0 0 0 0 0 0 0 0] >>"};
    EXPECT_EQ(text_outcome(pdf.bytes()), "ok");
}

TEST(HostilePdf, AContentBombStopsAtTheLimit) {
    expect_both(drawing({stream_bomb("/Subtype /Form /BBox [0 0 1 1]")}),
                "archive_limit: PDF 页面内容流过大");
}

TEST(HostilePdf, DataThatTheReaderReadsWholeStopsAtItsLimitOnMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "The reader's memory is not limited under a sanitizer.";
#endif
    // Such data is refused before any of it is held, not once the memory runs out.
    for (const auto& [name, pdf] : whole_read_bombs()) {
        SCOPED_TRACE(name);
        expect_both(pdf, "archive_limit: PDF 读取所需内存超过限制");
    }
}

TEST(HostilePdf, DataTooLargeToReadWholeIsRefusedHoweverLittleProcessorTimeTheReaderHas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "A sanitized reader takes several times as long.";
#endif
    // Running out of memory takes seconds of faulting pages in, which a busy machine may make
    // longer than the reader's limit on processor time: the answer must not depend on it.
    const auto folder = platform::executable_dir();
    ASSERT_TRUE(folder);
    const std::string reader = (*folder / "talvine-pdf").string();
    // A reader that its limit ends says so in the message, and the other cases still run.
    const auto answer = [](const std::vector<std::string>& command, ByteSpan input) {
        try {
            return run_tool(command, input);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    };
    try {
        run_tool({"prlimit", "--version"});
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "needs prlimit, of util-linux, as scripts/setup installs";
    }
    for (const auto& [name, pdf] : whole_read_bombs()) {
        for (const bool page : {true, false}) {
            SCOPED_TRACE(fmt::format("{}, {}", name, page ? "page" : "text"));
            EXPECT_THAT(answer({"prlimit", "--cpu=1", reader, reader_request(page)}, pdf.bytes()),
                        testing::HasSubstr(R"("error_message":"PDF 读取所需内存超过限制")"));
        }
    }
}

TEST(HostilePdf, ContentCostsWhatItHoldsHoweverOftenItIsNamedAndWhateverLengthItClaims) {
    // Nothing, deflated, and then padding beyond the last block.
    std::string padded = deflated("");
    padded.resize(1 << 20, '\0');
    std::string claiming = pdf_stream("/Filter /FlateDecode", deflated("q Q"));
    claiming.replace(claiming.find("/Length"), claiming.find(">>") - claiming.find("/Length"),
                     "/Length 999999999 ");
    // The page lists its text after the stream `times` times.
    const auto listing = [](std::string stream, std::size_t times, std::string beside = {}) {
        return TestPdf{
            .pages = {""},
            .objects = {std::move(stream), pdf_stream("", show(20, 100, "x")), std::move(beside)},
            .contents = "[" + repeated("4 0 R ", times) + "5 0 R]"};
    };
    const std::string other_objects = pdf_stream("", "%" + std::string(6 << 20, 'x'));
    const struct {
        const char* name;
        TestPdf pdf;
    } cases[] = {
        {"named 100,000 times", listing(pdf_stream("/Filter /FlateDecode", padded), 100'000)},
        {"named 1,000,000 times", listing(pdf_stream("/Filter /FlateDecode", padded), 1'000'000)},
        // Whatever follows the stream in the file is taken for its data.
        {"a length beyond the file", listing(claiming, 10'000, other_objects)},
    };
    for (const auto& [name, pdf] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(summary(document::import_text("test.pdf", pdf.bytes(), kDocumentLimits)), "x");
        EXPECT_EQ(page_outcome(pdf.bytes()), "ok");
    }
}

/// JBIG2 data of one page of `width` × `height` pixels, which its decoder makes whatever size the
/// image says it has.
std::string jbig2_page(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint8_t kPageInformation = 48;
    std::string data;
    const auto put = [&](std::uint32_t value) {
        for (const int shift : {24, 16, 8, 0})
            data += static_cast<char>((value >> shift) & 0xff);
    };
    put(0);  // segment number
    data += static_cast<char>(kPageInformation);
    data += '\0';  // refers to no segment
    data += '\1';  // of page 1
    put(19);       // length of what follows
    put(width);
    put(height);
    put(0);  // resolutions
    put(0);
    data += std::string(3, '\0');  // flags and striping
    return data;
}

TEST(HostilePdf, TheReaderBoundsItsOwnMemoryWhereItRunsAlone) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "The reader's memory is not limited under a sanitizer.";
#endif
    // 2 GiB of pixels, in a picture of 8 × 8.
    const std::string image = pdf_stream(
        "/Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1 "
        "/Filter /JBIG2Decode",
        jbig2_page(65'535 * 8, 32'767));
    const TestPdf pdf{.pages = {show(20, 100, "x") + "q 100 0 0 100 0 0 cm /Im Do Q"},
                      .objects = {image},
                      .resources = "/XObject << /Im 4 0 R >>"};
    // Started as the engine starts it, but without the limit on memory that the engine sets.
    const auto folder = platform::executable_dir();
    ASSERT_TRUE(folder);
    const auto run = platform::run({.program = *folder / "talvine-pdf",
                                    .arguments = {reader_request(true)},
                                    .output = platform::Stream::Pipe,
                                    .errors = platform::Stream::Null},
                                   pdf.bytes(), {.timeout = std::chrono::seconds(60)});
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->status.success());
    constexpr std::uint64_t kKibPerGib = 1 << 20;
    EXPECT_LT(run->status.peak_memory_kib, kKibPerGib);
}

}  // namespace
}  // namespace talvine::test
