#include <gmock/gmock.h>

#include "core/document/fixtures.hpp"
#include "core/document/word/archive.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

using testing::StartsWith;

std::string read(std::string_view name, std::string_view content,
                 const ResourceLimits& limits = kDocumentLimits) {
    return summary(document::import_text(name, as_bytes(content), limits));
}

TEST(DocumentImport, TheExtensionAloneChoosesTheFormat) {
    EXPECT_EQ(read("a.b.TXT", "\uFEFF\uFEFFa\uFEFF\xFF\r\n"), "a\uFEFF\uFFFD\r\n");
    EXPECT_EQ(read("rtf", "{\\rtf1 x}"), "x");
    EXPECT_EQ(read("a.doc", ""), "unsupported_document: doc 暂不支持，请转换为 docx");
    for (const char* name : {"a.md", "a.txt.", "notes"}) {
        EXPECT_EQ(read(name, "x"), "unsupported_document: 不支持的文档格式") << name;
    }
    EXPECT_THAT(read("a.DOCX", "plain text"), StartsWith("invalid_document: "));
    EXPECT_THAT(read("a.docx", ""), StartsWith("invalid_document: "));
}

TEST(DocumentImport, TextFilesAreReadInTheirEncoding) {
    using namespace std::string_view_literals;
    // The byte-order mark of UTF-16 goes, as one of UTF-8 does, and the text has no U+0000.
    EXPECT_EQ(read("a.txt", "\xFF\xFE\xFF\xFE\x60\x4F\x7D\x59\x0A\x00"sv), "你好\n");
    EXPECT_EQ(read("a.txt", "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA1\xA3"), "你好，世界。");
    EXPECT_EQ(read("a.rtf", "\xD6\xD0\xCE\xC4"), "中文");
}

TEST(DocumentImport, LimitsTheFileInBytesAndTheTextInCharacters) {
    const ResourceLimits limits{.max_text_chars = 2, .max_file_bytes = 6};
    EXPECT_EQ(read("a.txt", "汉字", limits), "汉字");
    EXPECT_EQ(read("a.txt", "abc", limits), "text_limit: 提取文本过长");
    EXPECT_EQ(read("a.doc", "汉字.", limits), "upload_limit: 文档文件过大");
}

TEST(DocxPackage, IsJudgedByItsDirectoryFirst) {
    EXPECT_EQ(read_docx({{"Word/document.xml", "<a/>"}}), "invalid_document: DOCX 缺少主文档");
    // A missing main document is told before a later part is unpacked.
    Bytes broken = zip_of({{"word/numbering.xml", std::string(1000, ' ')}});
    constexpr std::size_t kDataStart = 30 + std::string_view("word/numbering.xml").size();
    std::fill_n(broken.begin() + kDataStart, 4, 0xFF);
    EXPECT_EQ(summary(document::import_text("a.docx", broken, kDocumentLimits)),
              "invalid_document: DOCX 缺少主文档");
    EXPECT_EQ(read_docx(word_package("", {{"bomb", std::string(8 << 20, ' ')}})),
              "archive_limit: DOCX 解压大小超出限制");

    Package crowded = word_package(paragraph(run("x")));
    while (crowded.size() < 4096)
        crowded[std::to_string(crowded.size())];
    EXPECT_EQ(read_docx(crowded), "x");
    crowded["one more"];
    EXPECT_EQ(read_docx(crowded), "archive_limit: DOCX 文件条目过多");
}

TEST(DocxPackage, APartThatUnderstatesItsSizeStopsAtTheLimit) {
    Bytes file = zip_of({{"part", std::string(0x10001, ' ')}});
    auto honest = must(document::ZipArchive::open(file));
    EXPECT_EQ(must(read_docx_part(honest, "part", 0x10001))->size(), 0x10001u);

    constexpr std::size_t kThirdByteOfSize = 26;
    file[as_text(file).rfind("PK\1\2") + kThirdByteOfSize] = 0;
    auto lying = must(document::ZipArchive::open(file));
    EXPECT_EQ(must(lying.declared_size(0)), 1u);
    EXPECT_EQ(outcome(read_docx_part(lying, "part", 0x10000)), "archive_limit: XML 过大");
}

TEST(DocxXml, EachFaultHasItsMessage) {
    const auto nested = [](std::size_t depth) {
        return repeated("<a>", depth) + repeated("</a>", depth);
    };
    const std::pair<std::string, std::string> cases[] = {
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "invalid_document: DOCX 不允许 DTD"},
        {"<a>&nbsp;</a>", "invalid_document: 不支持 XML 实体"},
        {"<a/> <!-- c --> </a>", "invalid_document: XML 结束标签无效"},
        {"<a></a>\n<b/>", "invalid_document: XML 存在多个根节点"},
        {"<a/> text", "invalid_document: XML 根节点之外存在文本"},
        {"text<a/>", "invalid_document: XML 根节点之外存在文本"},
        {"<a><b/>", "invalid_document: XML 未闭合"},
        {"\uFEFF<?xml version='1.0'?> ", "invalid_document: XML 缺少根节点"},
        {"<a></b>", "invalid_document: mismatched tag"},
        {"<w:document xmlns:w='urn:other'/>", "invalid_document: DOCX 主文档根节点无效"},
        {nested(256), "invalid_document: DOCX 主文档根节点无效"},
        {nested(257), "archive_limit: XML 结构过大或嵌套过深"},
        {tag("a", repeated("<b/>", 250'000)), "archive_limit: XML 结构过大或嵌套过深"},
    };
    for (const auto& [xml, expected] : cases) {
        EXPECT_EQ(read_docx({{"word/document.xml", xml}}), expected) << xml.substr(0, 60);
    }
}

TEST(DocxXml, NamespacesAreResolvedInScope) {
    EXPECT_EQ(read_docx({{"word/document.xml",
                          "<document xmlns='http://purl.oclc.org/ooxml/wordprocessingml/main'><p>"
                          "<t xmlns='urn:other'>no</t><unbound:t>no</unbound:t>"
                          "<t>a&lt;&#x4E2D;<![CDATA[&]]></t></p></document>"}}),
              "a<中&");
}

}  // namespace
}  // namespace talvine::test
