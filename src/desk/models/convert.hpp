/*
 * Converts between Qt's strings and byte arrays and the standard library's: the functions that
 * return a view or span borrow their argument's storage, while those that return a Qt type or a
 * path make a copy.
 */
#pragma once

// Between Qt's texts and bytes and those of the libraries.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace talvine::desk {

// The length counts UTF-16 units, so a character outside the basic plane counts as two.
inline std::u16string_view utf16View(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// `bytes` must outlive the view and stay unmodified while it is in use.
inline std::string_view textView(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

inline ByteSpan byteSpan(const QByteArray& bytes) {
    return as_bytes(textView(bytes));
}

inline QString toQString(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// Malformed UTF-8 does not fail; Qt puts replacement characters in its place.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QByteArray toQByteArray(std::string_view bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

inline QByteArray toQByteArray(ByteSpan bytes) {
    return toQByteArray(as_text(bytes));
}

inline std::filesystem::path toPath(const QString& path) {
    return path.toStdString();
}

}  // namespace talvine::desk
