/*
 * Feeds small Word packages, assembled from XML strings, to the DOCX reader and compares the text
 * that comes out. Helpers build runs, cells, notes, relationships and pictures; read_docx gives
 * the extracted text, with warnings appended as " !code", or an error as "code: message", so one
 * string comparison covers all outcomes. Tables are also parsed back through the text notation to
 * show that what was written is read as meant. Further tests hold pictures, spans and parts to
 * their limits, and the last one carries a whole document through to rendering.
 */
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "base/base64.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "core/document/word/media.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "core/text/parse.hpp"
#include "support/images.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

// One boundary of a complex field. Between begin and separate stands the field's code; between
// separate and end stands the result that Word displays.
std::string field(const std::string& type) {
    return tag("w:r", tag("w:fldChar w:fldCharType='" + type + "'"));
}

// The properties go into the cell's own property element, which is where spans and merges are
// declared.
std::string cell(std::string_view text, std::string_view properties = {}) {
    return tag("w:tc", tag("w:tcPr", properties) + paragraph(run(text)));
}

std::string reference(const std::string& kind, const std::string& id) {
    return tag("w:r", tag("w:" + kind + "Reference w:id='" + id + "'"));
}

// The id must equal that of a relationship of the part holding the drawing; image_relationship
// always uses "1".
std::string picture(const std::string& id) {
    return tag("w:r", tag("w:drawing", tag("a:blip r:embed='" + id + "'")));
}

/// A relationships part with one image, whose id is "1".
std::string image_relationship(const std::string& attributes) {
    return tag("Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'",
               tag("Relationship Id='1' " + attributes +
                   " Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                   "image'"));
}

// The target is relative to the word folder, so media/p finds word/media/p. Other attributes leave
// the file in place, which lets a test point elsewhere or mark the target external.
Package with_picture(std::string_view body, std::string_view file,
                     const std::string& attributes = "Target='media/p'") {
    return word_package(body, {{"word/_rels/document.xml.rels", image_relationship(attributes)},
                               {"word/media/p", std::string(file)}});
}

const std::string kPng(as_text(must(exporting::encode_png(gradient_image(100, 100, true)))));
// Built from kPng, so it has to stay below it: constants in one source file are initialized in
// order.
const std::string kPngText =
    "\n![插图](data:image/png;base64," + base64_encode(as_bytes(kPng)) + ")\n";

/// `png` whose header still reads but whose pixels cannot be inflated: the first block of its
/// compressed pixels is of the reserved type. The chunk's checksum agrees.
std::string with_broken_pixels(std::string png) {
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a checksum, so
    // the length stands just before the type found here.
    const std::size_t type = png.find("IDAT");
    // Without the cast a signed char above 0x7F would spread its sign over the higher bytes of the
    // length.
    const auto byte_at = [&](std::size_t at) { return static_cast<std::uint8_t>(png[at]); };
    const std::uint32_t length = byte_at(type - 4) << 24 | byte_at(type - 3) << 16 |
                                 byte_at(type - 2) << 8 | byte_at(type - 1);
    // Skips the four bytes of the type and the two of the zlib header. In 0xFF the lowest bit
    // marks a last block and the next two give the reserved type 3.
    png[type + 4 + 2] = '\xFF';
    // The checksum covers type and data but not the length field, hence length + 4 bytes from the
    // type on. It is then stored with the high byte first.
    const std::uint32_t crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + type), length + 4);
    for (int shift = 24, at = 0; shift >= 0; shift -= 8, ++at) {
        png[type + 4 + length + at] = static_cast<char>(crc >> shift);
    }
    return png;
}

TEST(DocxBody, AParagraphShowsWhatWordShows) {
    // The choice is taken only when it names its requirements and all of them are understood;
    // otherwise the fallback is read.
    const auto alternatives = [](const std::string& choice) {
        return tag("mc:AlternateContent", tag(choice, run("new")) + tag("mc:Fallback", run("old")));
    };
    // In the nested field the inner result belongs to the outer field's code, so only "result" is
    // shown. An end without a begin is ignored, and a field with no separator shows nothing. A
    // hidden run disappears, but w:vanish set to false leaves it visible.
    const std::pair<std::string, std::string> cases[] = {
        {run("a", "<w:vanish/>") + run("b", val("w:vanish", "false")) + tag("w:del", run("c")) +
             tag("w:ins", run("d")) + tag("w:moveFrom", run("e")),
         "bd"},
        {run("H") + run("2", val("w:vertAlign", "subscript")) + run("O") +
             run("", val("w:vertAlign", "superscript")),
         "H_{2}O^{}"},
        {tag("w:r", "<w:tab/><w:br/><w:cr/><w:noBreakHyphen/><w:softHyphen/>"),
         "\t\n\n\u2011\u00AD"},
        {field("begin") + run("IF") + field("begin") + field("separate") + run("inner") +
             field("end") + field("separate") + run("result") + field("end") + run("."),
         "result."},
        {field("end") + field("begin") + run("code") + field("end") + run("after"), "after"},
        {"<w:sym w:font='CALIBRI' w:char='00E9'/>", "é"},
        {"<w:sym w:font='Symbol' w:char='0061'/>", " !unsupported_word_content"},
        {"<w:sym w:font='Arial' w:char='F020'/>", " !unsupported_word_content"},
        {"<w:altChunk/><w:object/>", " !unsupported_word_image !unsupported_word_content"},
        {run("a") + tag("w:txbxContent", paragraph(run("b")) + paragraph(run("c"))) + run("d"),
         "a\nb\nc\nd"},
        {alternatives("mc:Choice Requires='wps v'"), "new"},
        {alternatives("mc:Choice Requires='wps w99'"), "old"},
        {alternatives("mc:Choice"), "old"},
    };
    for (const auto& [content, expected] : cases) {
        EXPECT_EQ(read_docx(word_package(paragraph(content))), expected) << content;
    }
}

Package table_of(const std::vector<std::string>& rows) {
    std::string content;
    for (const std::string& row : rows)
        content += tag("w:tr", row);
    return word_package(tag("w:tbl", content));
}

TEST(DocxBody, ATableIsWrittenAsTheNotationsRuledTable) {
    // A span and a merge keep their text in the first cell that they cover; a row is filled out
    // to the widest, and a cell that the notation would read otherwise is quoted.
    const std::string text = read_docx(table_of(
        {cell("a", val("w:gridSpan", "2")) + cell("b", val("w:vMerge", "restart")),
         tag("w:trPr", val("w:gridBefore", "1")) + cell("1 | 2; 3") + cell("lost", "<w:vMerge/>"),
         cell("x/y") + tag("w:tc", paragraph(run("two")) + paragraph(run("lines")))}));
    // Three columns result. The spanned cell leaves "" after a, the grid offset opens row two with
    // "", and the continued merge drops "lost" for another "". Row three has two cells and gets
    // one more. The slash is wrapped in the markers of a literal span, and the text with a bar and
    // a semicolon is put in quotes.
    EXPECT_EQ(text,
              "⟦ ── ; | a | \"\" | b | ; ── ; | \"\" | \"1 | 2; 3\" | \"\" | ; ── ; | "
              "x\u2063\u2060/\u2063\u2064y | two lines | \"\" | ; ── ⟧");

    const text::ItemList items = text::parse_with_literals(text);
    ASSERT_EQ(items.size(), 1u);
    const auto* table = items[0].as<text::Table>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.size(), 3u);
    // The cell comes back as one item per character. Bytes can stand for characters in the count
    // because the text is ASCII.
    EXPECT_EQ(table->rows[1][1].size(), std::string_view("1 | 2; 3").size());
    EXPECT_EQ(table->rows[2][0].size(), 3u) << "The slash is no fraction";

    // A single row is a matrix with all its rules, within a cell as well.
    const std::string nested = tag("w:tc", tag("w:tbl", tag("w:tr", cell("x") + cell("y"))));
    // The inner table has one row and so becomes a matrix, quoted because its bars and semicolons
    // would otherwise split the outer cell.
    EXPECT_EQ(read_docx(table_of({cell("a") + nested, cell("b") + cell("c")})),
              "⟦ ── ; | a | \"⟦ matrix: ── ; | x | y | ; ── ⟧\" | ; ── ; | b | c | ; ── ⟧");
}

/// The text of the first cell of each row of each table, a line holding one table.
std::vector<std::vector<std::string>> first_cells_of_tables(std::string_view text) {
    std::vector<std::vector<std::string>> tables;
    for (const std::string_view line : split_lines(text)) {
        const text::ItemList items = text::parse_with_literals(line);
        const auto* table = items.size() == 1 ? items[0].as<text::Table>() : nullptr;
        if (!table) {
            // An ASSERT macro returns nothing and cannot be used in a function with a result, so
            // the failure is recorded and the tables found so far are returned.
            ADD_FAILURE() << "Not a table: " << line;
            return tables;
        }
        auto& cells = tables.emplace_back();
        for (const auto& row : table->rows) {
            // The first cells must hold plain characters, since each item is read as one.
            std::u32string cell;
            for (const text::TextItem& item : row[0])
                cell += item.as<text::Char>()->code;
            cells.push_back(to_utf8(cell));
        }
    }
    return tables;
}

/// A table of two columns whose rows hold these first cells, those named "h…" marked as header
/// rows with these properties.
Package long_table(const std::vector<std::string>& first_cells, std::string_view header) {
    std::string rows;
    for (const std::string& text : first_cells) {
        const std::string properties = text.starts_with('h') ? tag("w:trPr", header) : "";
        rows += tag("w:tr", properties + cell(text) + cell(""));
    }
    return word_package(tag("w:tbl", rows));
}

// Both ends are included: ("r", 1, 3) gives r1, r2, r3.
std::vector<std::string> numbered(std::string_view prefix, int first, int last) {
    std::vector<std::string> texts;
    for (int number = first; number <= last; ++number)
        texts.push_back(fmt::format("{}{}", prefix, number));
    return texts;
}

// The left list is taken by value, so in a chain the temporary is moved along and extended.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DocxBody, ATableLongerThanTheNotationHoldsIsWrittenAsConsecutiveTables) {
    const std::vector<std::string> headers = numbered("h", 1, 2);
    // Empty rows stay rows of the table, ruled as Word rules them.
    const std::vector<std::string> body =
        numbered("r", 1, 9) + std::vector<std::string>(41, "") + numbered("r", 51, 68);
    const std::vector<std::string> forty_headers = numbered("h", 1, 40);
    // Counts from zero and leaves out the end, so slice(0, 23) is r1 to r9 followed by 14 empty
    // rows.
    const auto slice = [&](std::size_t from, std::size_t to) {
        return std::vector(body.begin() + from, body.begin() + to);
    };
    // A part's size is the rows divided by the number of parts, rounded up. 33 rows give 17 and
    // 16. With two repeated headers the 68 body rows split into 23, 23 and 22. When the headers
    // are ordinary rows, all 70 split into 24, 24 and 22.
    const struct {
        std::vector<std::string> rows;
        // Goes into every row whose first cell starts with h, also where such a row does not begin
        // the table.
        std::string header;
        std::vector<std::vector<std::string>> tables;
    } cases[] = {
        // Without header rows the table is shared out evenly, so that no last row stands alone.
        {numbered("r", 1, 33), "", {numbered("r", 1, 17), numbered("r", 18, 33)}},
        {numbered("r", 1, 65),
         "",
         {numbered("r", 1, 22), numbered("r", 23, 44), numbered("r", 45, 65)}},
        // Header rows stand at the top of each part, as Word repeats them on each page.
        {headers + body,
         "<w:tblHeader/>",
         {headers + slice(0, 23), headers + slice(23, 46), headers + slice(46, 68)}},
        {headers + body,
         val("w:tblHeader", "false"),
         {headers + slice(0, 22), slice(22, 46), slice(46, 68)}},
        // Only the rows that begin the table are repeated, and only while they leave room.
        {numbered("r", 1, 2) + headers + numbered("r", 3, 40),
         "<w:tblHeader/>",
         {numbered("r", 1, 2) + headers + numbered("r", 3, 19), numbered("r", 20, 40)}},
        {forty_headers, "<w:tblHeader/>", {numbered("h", 1, 20), numbered("h", 21, 40)}},
    };
    for (const auto& [rows, header, tables] : cases) {
        const std::string text = read_docx(long_table(rows, header));
        EXPECT_EQ(first_cells_of_tables(text), tables) << text;
    }
}

TEST(DocxBody, ATableTheNotationCannotHoldKeepsALineARow) {
    // A part too wide keeps the whole table as lines.
    const std::string many_rows =
        repeated(tag("w:tr", cell("r")), 33) + tag("w:tr", cell(std::string(100, 'x')));
    // Cells are parted by tabs and rows by line ends. In the merged case each continuing cell
    // takes the text above it in its column, a and then b, and the fourth column has nothing above
    // it. A span of 40 empty cells leaves 39 tabs.
    const std::pair<std::string, std::string> cases[] = {
        {tag("w:tbl", many_rows), "r" + repeated("\nr", 32) + "\n" + std::string(100, 'x')},
        // Cells too long to be read in a table that does not wrap them.
        {tag("w:tbl", tag("w:tr", cell(std::string(60, 'x')) + cell(repeated("字", 19))) +
                          tag("w:tr", cell("a") + cell("b"))),
         std::string(60, 'x') + "\t" + repeated("字", 19) + "\na\tb"},
        {tag("w:tbl", tag("w:tr", cell("a", val("w:gridSpan", "33"))) + tag("w:tr", cell("b"))),
         "a" + repeated("\ta", 32) + "\nb"},
        // Merged cells repeat their text.
        {tag("w:tbl", tag("w:tr", cell("a", val("w:gridSpan", "2")) +
                                      cell("b", val("w:vMerge", "restart"))) +
                          tag("w:sdt", tag("w:tr", tag("w:trPr", val("w:gridBefore", "1")) +
                                                       repeated(cell("lost", "<w:vMerge/>"), 3))) +
                          tag("w:tr", cell("", val("w:gridSpan", "40")))),
         "a\ta\tb\n\ta\tb\t\n" + std::string(39, '\t')},
    };
    for (const auto& [table, lines] : cases) {
        EXPECT_EQ(read_docx(word_package(table)), lines + " !unsupported_word_table") << table;
    }

    const Package picture_in_cell = with_picture(
        tag("w:tbl", tag("w:tr", tag("w:tc", paragraph(picture("1")))) + tag("w:tr", cell("b"))),
        kPng);
    // The picture's own line breaks are trimmed, because the row already stands on a line of its
    // own.
    EXPECT_EQ(read_docx(picture_in_cell),
              std::string(trim(kPngText)) + "\nb !unsupported_word_table");
}

TEST(DocxBody, SpansCannotMultiplyTextBeyondTheLimits) {
    const auto row = [](const std::string& cells) {
        return read_docx(word_package(tag("w:tbl", tag("w:tr", cells))));
    };
    const std::string wide = val("w:gridSpan", "2000");
    // A span of 2000 is cut to 1024 columns, which 1023 tabs separate.
    EXPECT_EQ(row(cell("", wide)), std::string(1023, '\t') + " !unsupported_word_table");
    // Forty characters repeated over 1024 columns would make 40,960, so a small cell is refused
    // for what it would grow into.
    EXPECT_EQ(row(cell(std::string(40, 'x'), wide)), "text_limit: 表格文本过长");
    // With no text in any cell the tabs alone still count, here against the limit on the whole
    // extracted text.
    EXPECT_EQ(row(repeated(cell("", wide), 20'000)), "text_limit: 提取文本过长");
}

TEST(DocxBody, NotesAreNumberedAsTheyAreFirstReferredTo) {
    // The footnote and the endnote share the id 7 and refer to each other, so ids must be kept
    // apart by kind and following the references must come to an end. The picture is found through
    // the endnotes' own relationships, with a target that starts at the package root.
    const Package notes{
        {"word/footnotes.xml",
         word_part(
             "footnotes",
             tag("w:footnote w:id='0' w:type='separator'", paragraph(run("line"))) +
                 tag("w:footnote w:id='7'", paragraph(run(" f") + reference("endnote", "7"))))},
        {"word/endnotes.xml",
         word_part("endnotes",
                   tag("w:endnote w:id='7'",
                       paragraph(run("e") + reference("footnote", "7") + picture("1"))))},
        {"word/_rels/endnotes.xml.rels", image_relationship("Target='/p'")},
        {"p", kPng}};
    // The separator note and the undefined id 9 leave no mark and use up no number. The two
    // references to note 7 share number 1.
    const std::string body = paragraph(reference("footnote", "0") + reference("footnote", "9") +
                                       repeated(reference("footnote", "7"), 2));
    // The line break is added because the expected picture text ends in one and the extracted text
    // does not.
    EXPECT_EQ(read_docx(word_package(body, notes)) + "\n", "[1][1]\n[1] f[2]\n[2] e[1]" + kPngText);
}

TEST(DocxMedia, TargetsStayInsideThePackage) {
    using document::word_media::resolve_target;
    // Relative targets start in the word folder. Dot segments and doubled slashes are resolved,
    // and %20 is decoded to a space.
    EXPECT_EQ(resolve_target("./media/../media//a%20b.png"), "word/media/a b.png");
    EXPECT_EQ(resolve_target("../media/x.png"), "media/x.png");
    EXPECT_EQ(resolve_target("/x.png"), "x.png");
    // Refused are an empty target, a climb above the root, broken percent escapes, escapes that
    // give invalid UTF-8 or a NUL, hosts and schemes, backslashes and queries.
    for (const char* target : {"", "..", "../../x", "a%2.png", "a%2", "%FF", "a%00", "//host/x",
                               "https://host/x", "media\\x", "x?y"}) {
        EXPECT_EQ(resolve_target(target), std::nullopt) << target;
    }
}

TEST(DocxMedia, AnUnusablePictureOnlyWarns) {
    const std::string body = paragraph(run("a") + picture("1"));
    const std::string warned = "a !unsupported_word_image";
    // The length is given because the signature contains NULs, which would otherwise end the
    // string.
    EXPECT_EQ(read_docx(with_picture(body, std::string("\1\0\0\0 EMF", 8))), warned);
    // The file is in the package, but an external target is not looked up there.
    EXPECT_EQ(read_docx(with_picture(body, kPng, "Target='media/p' TargetMode='External'")),
              warned);
    EXPECT_EQ(read_docx(with_picture(body, kPng, "Target='media/missing'")), warned);
    EXPECT_EQ(read_docx(word_package(body)), warned);

    // A document may hold the markers of a literal span, in which no picture is read.
    const std::string in_span = paragraph(run("\u2063\u2060")) + paragraph(picture("1"));
    EXPECT_EQ(read_docx(with_picture(in_span + paragraph(run("\u2063\u2064")), kPng)),
              "\u2063\u2060\n\n\n\n\u2063\u2064 !unsupported_word_image");
    // A line of backticks in a document is prose, not the fence of a code block.
    const std::string fenced = paragraph(run("```")) + paragraph(picture("1"));
    const std::string read = read_docx(with_picture(fenced + paragraph(run("```")), kPng));
    EXPECT_NE(read.find(kPngText), std::string::npos);
    EXPECT_FALSE(read.ends_with("!unsupported_word_image"));
}

TEST(DocxMedia, PicturesAreHeldToTheBudgets) {
    // Width times height times four bytes per pixel, 40,000 for the sample. The budget is spent on
    // decoded pixels, not on the size of the PNG.
    constexpr std::uint64_t kDecodedBytes = 100 * 100 * 4;
    const auto read = [](std::size_t times, std::uint64_t budget) {
        return read_docx(with_picture(paragraph(repeated(picture("1"), times)), kPng),
                         limits_with(&ResourceLimits::max_archive_bytes, budget));
    };
    const std::string refused = "image_limit: DOCX 插图解码总大小超出限制";
    EXPECT_EQ(read(1, kDecodedBytes - 1), refused);
    // The same picture placed twice is charged twice: 80,000 bytes just suffice and one byte fewer
    // is refused.
    EXPECT_EQ(read(2, 2 * kDecodedBytes), kPngText + kPngText);
    EXPECT_EQ(read(2, 2 * kDecodedBytes - 1), refused);

    const std::string body = paragraph(picture("1"));
    // The file is one byte over the limit and not an image at all. Size comes first, so it is an
    // error and not the warning that an unusable picture gets.
    EXPECT_EQ(read_docx(with_picture(body, std::string(50'001, ' ')),
                        limits_with(&ResourceLimits::max_file_bytes, 50'000)),
              "upload_limit: DOCX 插图或关系文件过大");
}

TEST(DocxMedia, APictureThatCannotBeDecodedIsRefusedWithTheDecodersWords) {
    // Cut inside the header, damaged in the pixel data, and cut before the end. In contrast to an
    // unknown format, these stop the import.
    const std::string broken[] = {
        kPng.substr(0, 20),
        with_broken_pixels(kPng),
        kPng.substr(0, kPng.size() - 40),
    };
    for (const std::string& file : broken) {
        // The expected message is taken from the decoder itself, so this test stays valid when the
        // decoder's wording changes.
        const auto decoded = imaging::decode_image_limited(as_bytes(file), kDocumentLimits);
        ASSERT_FALSE(decoded) << file.size();
        ASSERT_EQ(decoded.error().code, "invalid_image");
        // Also where the picture stands twice, and where sound text comes before it.
        const std::string body = paragraph(run("a")) + paragraph(picture("1") + picture("1"));
        EXPECT_EQ(read_docx(with_picture(body, file)), "invalid_image: " + decoded.error().message)
            << file.size();
    }
}

TEST(DocxMedia, FaultsNameTheRelationshipsPart) {
    // An empty part is accepted. 257 open elements are reported as too much structure, not as
    // unclosed, so the limit acts before the end of the part is reached.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"</a>", "invalid_document: DOCX 关系文件标签无效"},
        {"<a>", "invalid_document: DOCX 关系文件未闭合"},
        {repeated("<a>", 257), "archive_limit: DOCX 关系文件结构过大"},
    };
    for (const auto& [xml, expected] : cases) {
        // The part belongs to footnotes that the package does not have, and its faults are
        // reported all the same.
        EXPECT_EQ(read_docx(word_package("", {{"word/_rels/footnotes.xml.rels", xml}})), expected);
    }
}

TEST(DocxImport, AWholeDocumentBecomesTextThatRenders) {
    const auto level = [](const std::string& index, const char* format, const char* text) {
        return tag("w:lvl w:ilvl='" + index + "'",
                   val("w:numFmt", format) + val("w:lvlText", text));
    };
    // Ties a paragraph to list 1 at the given level; the numbering part added below supplies that
    // level's format.
    const auto item = [](const char* index, const std::string& content) {
        return paragraph(content, tag("w:numPr", val("w:ilvl", index) + val("w:numId", "1")));
    };
    const std::string half =
        tag("m:f", tag("m:num", "<m:t>1</m:t>") + tag("m:den", "<m:t>2</m:t>"));
    // Hidden and deleted runs must vanish, the second level must combine both counters into 1.a),
    // and the empty paragraph must leave a blank line. The spanned cell becomes 表 followed by "".
    Package package = with_picture(
        item("0", run("题目") + run("答案", "<w:vanish/>") + reference("footnote", "1")) +
            item("1", tag("w:del", run("旧")) + tag("m:oMath", half)) + paragraph("") +
            tag("w:tbl", tag("w:tr", cell("表", val("w:gridSpan", "2"))) +
                             tag("w:tr", cell("甲") + cell("乙"))) +
            paragraph(picture("1")),
        kPng);
    package["word/numbering.xml"] = word_part(
        "numbering", tag("w:abstractNum w:abstractNumId='0'",
                         level("0", "decimal", "%1.") + level("1", "lowerLetter", "%1.%2)")) +
                         tag("w:num w:numId='1'", val("w:abstractNumId", "0")));
    package["word/footnotes.xml"] =
        word_part("footnotes", tag("w:footnote w:id='1'", paragraph(run("注"))));

    const std::string text = read_docx(package);
    EXPECT_EQ(text,
              "1.\t题目[1]\n    1.a)\t(1)/(2)\n\n⟦ ── ; | 表 | \"\" | ; ── ; | 甲 | 乙 | ; ── ⟧\n" +
                  kPngText + "\n[1] 注");
    Parameters a4;
    a4.width = 2481;
    a4.height = 3507;
    const auto job = sample_job(text, a4);
    // Rendering has to accept the extracted notation, picture included, and fit all of it on one
    // page.
    EXPECT_EQ(must(render::render_pages(job, {}, {}, render::CountingSink{})).count, 1u);
}

}  // namespace
}  // namespace talvine::test
