#pragma once

#include <filesystem>
#include <optional>

#include "desk/models/failure.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

/// The length of the UTF-8 name in four big-endian bytes, the name, then the font's own bytes.
QByteArray encodeFont(const Upload& font);
Outcome<Upload> decodeFont(const QByteArray& file);

/// The file that keeps the uploaded font between runs. Its operations block.
class FontStorage {
public:
    explicit FontStorage(const QString& supportDirectory);

    /// Nothing when no font is saved.
    Outcome<std::optional<Upload>> read() const;

    /// Replaces the file atomically; no font deletes it.
    Outcome<> write(const std::optional<Upload>& font) const;

private:
    std::filesystem::path path_;
};

}  // namespace talvine::desk
