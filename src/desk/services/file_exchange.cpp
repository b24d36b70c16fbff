/*
 * Moves whole files between the user's disk and memory, with the path chosen through the host's
 * file dialogs. The pickers first await a dialog, then pass the chosen path to blocking helpers
 * run by `inBackground`. A cancelled dialog is a successful result that holds nothing, or false
 * for a save, so callers can tell it from a failure. `pickDocument` builds on `pickUpload` and
 * adds the checks for importing.
 */
#include "desk/services/file_exchange.hpp"

#include <QFileInfo>
#include <QHash>

#include "base/strings.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/host.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

// Kept in lower case, because `pickDocument` lowers a file's suffix before it looks here.
const QStringList kDocumentExtensions = {"txt", "docx", "doc", "pdf", "rtf"};
const QHash<QString, QString> kMimeTypes = {
    {"pdf", "application/pdf"}, {"png", "image/png"}, {"json", "application/json"}};

Outcome<Upload> readFile(const QString& path, qint64 byteLimit) {
    const auto bytes = platform::read_file(toPath(path), byteLimit);
    if (bytes) return Upload(QFileInfo(path).fileName(), toQByteArray(ByteSpan(*bytes)));
    const bool tooLarge = bytes.error().is(std::errc::file_too_large);
    return failure(Failure::Kind::Io, "Unable to read file", tooLarge ? "too_large" : "unreadable");
}

Outcome<bool> writeFile(const QString& path, const QByteArray& bytes) {
    const auto written = platform::replace_file(toPath(path), byteSpan(bytes));
    if (!written) return failure(Failure::Kind::Io, toQString(written.error().message()));
    return true;
}

tl::unexpected<Failure> pickerFailure(const QString& code) {
    return failure(Failure::Kind::Picker, code, code);
}

}  // namespace

Task<Outcome<Upload>> readUpload(QString path, qint64 byteLimit) {
    // The lambda holds its own copy of the path, since it may run after this function has
    // returned.
    return inBackground([path, byteLimit] { return readFile(path, byteLimit); });
}

Task<Outcome<std::optional<Upload>>> pickUpload(QStringList extensions) {
    const QStringList paths = co_await host().files.chooseFileToOpen(extensions);
    if (paths.isEmpty()) co_return std::nullopt;
    // More than one path is refused rather than cut down to the first.
    if (paths.size() != 1) co_return failure(Failure::Kind::Picker, "Unable to read file");
    CO_TRY(Upload upload, co_await readUpload(paths.front()));
    co_return std::optional(std::move(upload));
}

std::string_view uploadText(const Upload& file) {
    const std::string_view text = textView(file.bytes());
    // The result is a view into the upload's bytes, so it must not be used after they are gone.
    return strip_prefix(text, "\uFEFF").value_or(text);
}

Task<Outcome<bool>> saveBytes(QByteArray bytes, QString extension, QString name) {
    // An extension missing from the table is offered as a ZIP file.
    const QString mimeType = kMimeTypes.value(extension, "application/zip");
    const auto path = co_await host().files.chooseFileToSave(name, extension, mimeType);
    if (!path) co_return false;
    auto write = [path, bytes] { return writeFile(*path, bytes); };
    co_return co_await inBackground(write);
}

Task<Outcome<std::optional<Upload>>> pickDocument() {
    auto picked = co_await pickUpload(kDocumentExtensions);
    // Cancelling has to be ruled out first: the next line looks inside the upload, which a
    // cancelled pick does not have. That line also turns every read failure, "too_large" included,
    // into "document_unreadable".
    if (picked && !*picked) co_return std::nullopt;
    if (!picked || (*picked)->bytes().isEmpty()) co_return pickerFailure("document_unreadable");
    // The dialog's filter is not relied on. "Notes.PDF" has the suffix "PDF", which becomes "pdf"
    // and passes; "notes.odt" is turned away.
    if (!kDocumentExtensions.contains(QFileInfo((*picked)->name()).suffix().toLower())) {
        co_return pickerFailure("document_type_unsupported");
    }
    co_return std::move(picked);
}

}  // namespace talvine::desk
