/*
 * Packs an uploaded font and its name into one file, and checks that layout when reading it back.
 * `FontStorage` puts these bytes on disk, and reports a missing file as no font but any other read
 * error as a failure.
 */
#include "desk/services/font_storage.hpp"

#include <QtEndian>

#include "base/numeric.hpp"
#include "base/utf.hpp"
#include "desk/models/convert.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

constexpr qsizetype kLengthSize = sizeof(quint32);

Failure ioFailure(const platform::OsError& error) {
    return {Failure::Kind::Io, toQString(error.message())};
}

}  // namespace

QByteArray encodeFont(const Upload& font) {
    const QByteArray name = font.name().toUtf8();
    QByteArray file(kLengthSize, '\0');
    // "a.ttf" with 3 font bytes gives the length 5 in four bytes, then 5 name bytes and the 3 font
    // bytes, 12 in all.
    qToBigEndian(saturate_cast<quint32>(name.size()), file.data());
    return file.append(name).append(font.bytes());
}

Outcome<Upload> decodeFont(const QByteArray& file) {
    const auto invalid = formatError("Invalid saved font");
    if (file.size() <= kLengthSize) return invalid;
    const qsizetype nameLength = qFromBigEndian<quint32>(file.constData());
    // The name must leave at least one font byte. In a 12-byte file 8 bytes follow the length, so
    // 7 is the longest name accepted.
    if (nameLength < 1 || nameLength >= file.size() - kLengthSize) return invalid;
    const QByteArray name = file.mid(kLengthSize, nameLength);
    // Checked beforehand, because `fromUtf8` would quietly replace bad bytes instead of failing.
    if (!is_valid_utf8(textView(name))) return invalid;
    return Upload(QString::fromUtf8(name), file.mid(kLengthSize + nameLength));
}

FontStorage::FontStorage(const QString& supportDirectory)
    : path_(toPath(supportDirectory) / "uploaded-font.bin") {}

Outcome<std::optional<Upload>> FontStorage::read() const {
    const auto file = platform::read_file(path_);
    if (file) return TRY(decodeFont(toQByteArray(ByteSpan(*file))));
    if (file.error().not_found()) return std::nullopt;
    return fail(ioFailure(file.error()));
}

Outcome<> FontStorage::write(const std::optional<Upload>& font) const {
    if (!font) return platform::remove_file(path_).map_error(ioFailure);
    // The directory may not exist before the first save.
    TRY(platform::create_dirs(path_.parent_path()).map_error(ioFailure));
    return platform::replace_file(path_, byteSpan(encodeFont(*font))).map_error(ioFailure);
}

}  // namespace talvine::desk
