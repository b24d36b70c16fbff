/*
 * Chooses an importer by file extension and returns the text with its warnings. The file's size is
 * checked first; each format then has limits of its own. Plain text and RTF are measured in code
 * points after decoding, a DOCX by its entry count and declared sizes before unpacking, and a PDF
 * is handed to a separate reader process together with the limits. RTF and PDF text also passes
 * through `keep_prose_as_written`, which plain text does not.
 */
#include "core/document/import.hpp"

#include <utility>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/text_decoding.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/errors.hpp"
#include "core/document/pdf_process.hpp"
#include "core/document/prose.hpp"
#include "core/document/rtf.hpp"
#include "core/document/word/archive.hpp"
#include "core/document/word/body.hpp"
#include "core/document/word/media.hpp"

namespace talvine::document {
namespace {

constexpr std::uint64_t kMaxPackageEntries = 4096;

/// A name without a dot is its own extension.
std::string extension_of(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // "Draft.v2.DOCX" gives "docx". A name that ends in a dot gives an empty extension, which
    // `import_text` refuses as unsupported.
    return to_ascii_lower(dot == std::string_view::npos ? file_name : file_name.substr(dot + 1));
}

Result<ImportedDocument> import_plain_text(std::string_view bytes, const ResourceLimits& limits) {
    std::string decoded = decode_text_file(bytes);
    std::string_view rest = decoded;
    // Strips a whole run of leading byte order marks, not just one, and does so before counting,
    // so that they do not use up the text limit.
    while (const auto after = strip_prefix(rest, "\uFEFF"))
        rest = *after;
    if (count_code_points(rest) > limits.max_text_chars) return text_too_long();
    return ImportedDocument{std::string(rest), {}};
}

/// A word processor's document, whose prose is written as it stands, as a Word document's is.
/// A file named so that is no RTF is read as the text it is.
Result<ImportedDocument> import_rtf(std::string_view bytes, const ResourceLimits& limits) {
    // The fallback has to come before `read_rtf`, whose failure would otherwise refuse a plain
    // text file that merely carries this extension.
    if (!is_rtf(bytes)) return import_plain_text(bytes, limits);
    const std::string text = TRY(read_rtf(bytes));
    if (count_code_points(text) > limits.max_text_chars) return text_too_long();
    return ImportedDocument{keep_prose_as_written(text), {}};
}

/// Judges a package by what its directory declares, before anything is unpacked.
Result<> check_package(ZipArchive& archive, const ResourceLimits& limits) {
    if (archive.entry_count() > kMaxPackageEntries) {
        return fail("archive_limit", "DOCX 文件条目过多");
    }
    std::uint64_t total = 0;
    for (std::uint64_t index = 0; index < archive.entry_count(); ++index) {
        // Saturating, because declared sizes come from the file and a plain sum could wrap round
        // to a small total. With a limit of 100, sizes of 60 and 40 pass, and one more byte fails.
        total = saturating_add(total, TRY(archive.declared_size(index)));
        if (total > limits.max_archive_bytes) return fail("archive_limit", "DOCX 解压大小超出限制");
    }
    return {};
}

Result<word_xml::Parts> read_xml_parts(ZipArchive& archive, std::uint64_t limit) {
    // The main part is the only one whose absence is refused here. Each read is given the full
    // limit, not what earlier parts have left of it.
    auto main = TRY(read_docx_part(archive, "word/document.xml", limit));
    if (!main) return missing_main_document();
    word_xml::Parts parts;
    parts.document = std::move(*main);
    parts.numbering = TRY(read_docx_part(archive, "word/numbering.xml", limit));
    parts.styles = TRY(read_docx_part(archive, "word/styles.xml", limit));
    parts.footnotes = TRY(read_docx_part(archive, "word/footnotes.xml", limit));
    parts.endnotes = TRY(read_docx_part(archive, "word/endnotes.xml", limit));
    return parts;
}

Result<ImportedDocument> import_docx(ByteSpan bytes, const ResourceLimits& limits) {
    ZipArchive archive = TRY(ZipArchive::open(bytes));
    // Runs before any part is read, so that a package declaring too much is refused without the
    // cost of unpacking it.
    TRY(check_package(archive, limits));
    const word_xml::Parts parts = TRY(read_xml_parts(archive, limits.max_archive_bytes));
    // Takes the archive over, so every XML part has to be read before this line.
    auto media = TRY(word_media::read_relationships(std::move(archive), limits));
    word_xml::Body body = TRY(word_xml::read_parts(parts, media));

    // Media warnings come first and the two about the body follow. Each of those two comes from a
    // flag, so it is added once however often the content occurs.
    ImportedDocument document{std::move(body.text), word_media::media_warnings(media)};
    if (body.unsupported_content) document.warnings.emplace_back("unsupported_word_content");
    if (body.table_as_lines) document.warnings.emplace_back("unsupported_word_table");
    return document;
}

Result<ImportedDocument> import_pdf(ByteSpan bytes, const ResourceLimits& limits) {
    // The text limit is applied to what the reader extracts; the text is not counted again after
    // the rewriting below.
    ImportedDocument document = TRY(pdf::import_pdf_text(bytes, limits));
    document.text = keep_prose_as_written(document.text);
    return document;
}

}  // namespace

Result<ImportedDocument> import_text(std::string_view file_name, ByteSpan bytes,
                                     const ResourceLimits& limits) {
    if (bytes.size() > limits.max_file_bytes) return fail("upload_limit", "文档文件过大");
    const std::string extension = extension_of(file_name);
    if (extension == "pdf") return import_pdf(bytes, limits);
    if (extension == "txt") return import_plain_text(as_text(bytes), limits);
    if (extension == "rtf") return import_rtf(as_text(bytes), limits);
    if (extension == "docx") return import_docx(bytes, limits);
    // Refused like any unknown extension, but with a message that tells the user to convert the
    // file to docx.
    if (extension == "doc") return fail("unsupported_document", "doc 暂不支持，请转换为 docx");
    return fail("unsupported_document", "不支持的文档格式");
}

}  // namespace talvine::document
