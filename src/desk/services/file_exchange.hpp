#pragma once

// Files that the user opens and saves. Reading and writing happen off the interface thread.

#include <QStringList>

#include <limits>
#include <optional>
#include <string_view>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

/// Reads a file whole, under its own name. Fails with "Unable to read file", whose code is
/// "too_large" when the file has more than `byteLimit` bytes.
Task<Outcome<Upload>> readUpload(QString path, qint64 byteLimit = std::numeric_limits<int>::max());

/// Asks for one file with one of these extensions and reads it; nothing when cancelled.
Task<Outcome<std::optional<Upload>>> pickUpload(QStringList extensions);

/// The text of a UTF-8 file, without the byte-order mark that some editors put first.
std::string_view uploadText(const Upload& file);

/// Asks where to save and writes the bytes there; false when cancelled.
Task<Outcome<bool>> saveBytes(QByteArray bytes, QString extension, QString name = "Talvine");

/// Asks for a document to import. A file that is unusable fails with the kind `Picker` and the code
/// "document_unreadable" or "document_type_unsupported".
Task<Outcome<std::optional<Upload>>> pickDocument();

}  // namespace talvine::desk
