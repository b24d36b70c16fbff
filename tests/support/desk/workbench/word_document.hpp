/*
 * Writes the paragraphs into the XML of a document body and packs it, uncompressed, as the single
 * entry of a ZIP archive in memory.
 */
#pragma once

#include <QByteArray>
#include <QStringList>

#include "base/zip_writer.hpp"
#include "support/results.hpp"

namespace talvine::test {

/// A Word document of plain paragraphs, each one run of text.
inline QByteArray wordDocument(const QStringList& paragraphs) {
    std::string body;
    for (const QString& paragraph : paragraphs) {
        // The preserve attribute keeps spaces at either end of a paragraph, which a reader may
        // otherwise drop.
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + paragraph.toStdString() +
                "</w:t></w:r></w:p>";
    }
    const std::string document =
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        "<w:body>" +
        body + "</w:body></w:document>";
    QByteArray file;
    ZipWriter writer([&](ByteSpan bytes) {
        file.append(QByteArrayView(bytes));
        return Result<>();
    });
    must(writer.add("word/document.xml", as_bytes(document), ZipWriter::Method::Stored));
    // Finishing writes the archive's central directory, which readers need to find the entry.
    must(writer.finish());
    return file;
}

}  // namespace talvine::test
