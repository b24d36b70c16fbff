#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

namespace talvine::desk {

/// A named file on its way to the engine: a font, a paper photo, a document. It never changes and
/// is cheap to copy. Copies are equal; two uploads made apart are not, whatever their bytes.
class Upload {
public:
    Upload(QString name, QByteArray bytes)
        : file_(std::make_shared<const File>(File{std::move(name), std::move(bytes)})) {}

    const QString& name() const { return file_->name; }
    const QByteArray& bytes() const { return file_->bytes; }

    /// A cache key (compare with std::owner_less) that expires with the last copy.
    std::weak_ptr<const void> identity() const { return file_; }

    friend bool operator==(const Upload&, const Upload&) = default;

private:
    struct File {
        QString name;
        QByteArray bytes;
    };

    std::shared_ptr<const File> file_;
};

}  // namespace talvine::desk
