/*
 * Streams a release package over HTTPS into a fresh temporary directory, hashes what reached the
 * disk and gives the file its final name only when size and SHA-256 both match. The entry point
 * vets the asset and ties the cancellation to the HTTP client, then one step requests the body and
 * another saves it. They share one cancellation object: its hook breaks a network wait, and its
 * flag is read again while saving.
 */
#include "desk/updates/update_download.hpp"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/code_host.hpp"
#include "desk/models/convert.hpp"
#include "desk/updates/update_http.hpp"
#include "platform/file.hpp"
#include "updater/platform_files.hpp"

namespace talvine::desk {
namespace {

// 2 GiB, or 2147483648 bytes, shifted in 64 bits because a 32-bit int cannot hold it.
constexpr qint64 kMaxPackageBytes = qint64{2} << 30;
constexpr qint64 kKeptSeconds = 7 * 24 * 60 * 60;

/// The name becomes a file name, so it must not be able to name anything else.
bool isAcceptablePackage(const ReleaseAsset& asset) {
    // Anchoring makes the whole name match, and the class has no slash or backslash, so the file
    // stays inside its directory.
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QString(updater::kPackagePrefix) + "[A-Za-z0-9_.-]+"));
    return isReleaseAssetUrl(asset.url) && name.match(asset.name).hasMatch() && asset.size >= 1 &&
           asset.size <= kMaxPackageBytes;
}

// Age counts from a directory's last modification: at 604800 seconds it is kept, at 604801 it
// goes. A time in the future gives a negative age and is kept too.
void removeOldDownloads(const QDir& updates) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry : updates.entryInfoList(QDir::Dirs | QDir::NoSymLinks)) {
        if (entry.fileName().startsWith(updater::kDownloadPrefix) &&
            entry.lastModified().secsTo(now) > kKeptSeconds) {
            (void)platform::remove_tree(toPath(entry.filePath()));
        }
    }
}

/// Writes the body, and not a byte beyond the announced size.
Task<UpdateResult<>> receive(std::shared_ptr<UpdateResponse> response, QString path, qint64 size,
                             SharedCancellation cancellation, DownloadProgress progress) {
    auto file = platform::File::create(toPath(path));
    if (!file) co_return fail(UpdateProblem::storage);
    qint64 received = 0;
    for (;;) {
        CO_TRY(const QByteArray piece, co_await response->next());
        // Comes before the end-of-body test, so a cancel during the last wait is not taken for a
        // finished download.
        if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);
        if (piece.isEmpty()) break;
        received += piece.size();
        // Checked before writing: with 1000 bytes announced and 900 stored, a piece of 200 makes
        // 1100 and fails here, with the file still at 900.
        if (received > size) co_return fail(UpdateProblem::verification);
        if (!file->write_all(byteSpan(piece))) co_return fail(UpdateProblem::storage);
        progress(received, size);
    }
    if (received != size) co_return fail(UpdateProblem::verification);
    co_return {};
}

Task<UpdateResult<QString>> saveVerifiedUpdate(SharedCancellation cancellation,
                                               VerifiedPackage package, DownloadProgress progress,
                                               QDir updates,
                                               std::shared_ptr<UpdateResponse> response) {
    // Removes itself on each early return below, along with the partial file.
    QTemporaryDir directory(updates.filePath(QString(updater::kDownloadPrefix) + "XXXXXX"));
    if (!directory.isValid()) co_return fail(UpdateProblem::storage);
    QString path = directory.filePath(package.asset.name);
    const QString partial = path + ".part";

    CO_CHECK(co_await receive(response, partial, package.asset.size, cancellation, progress));
    const std::optional<QString> digest = co_await hashInBackground(partial);
    // Closing the client cannot interrupt the hashing, so a cancel made meanwhile is noticed here.
    if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);
    if (!digest) co_return fail(UpdateProblem::storage);
    if (*digest != package.sha256) co_return fail(UpdateProblem::verification);
    if (!QFile::rename(partial, path)) co_return fail(UpdateProblem::storage);

    // Must follow the last step that can fail, because from here on the directory outlives this
    // call.
    directory.setAutoRemove(false);
    co_return std::move(path);
}

Task<UpdateResult<QString>> fetchPackage(std::shared_ptr<UpdateHttpClient> client,
                                         VerifiedPackage package, QDir updates,
                                         SharedCancellation cancellation,
                                         DownloadProgress progress) {
    const RedirectRule rule{.hosts = releaseAssetHosts() << kCodeHost.web,
                            .withoutLocation = UpdateProblem::network,
                            .refused = UpdateProblem::verification};
    CO_TRY(const auto response, co_await client->get(package.asset.url, "*/*", rule));
    if (response->status() != 200) co_return fail(UpdateProblem::network);
    if (!updates.mkpath(".")) co_return fail(UpdateProblem::storage);
    removeOldDownloads(updates);
    co_return co_await saveVerifiedUpdate(cancellation, package, progress, updates, response);
}

}  // namespace

Task<UpdateResult<QString>> downloadVerifiedUpdate(VerifiedPackage package, QString updateDirectory,
                                                   SharedCancellation cancellation,
                                                   DownloadProgress progress) {
    if (!isAcceptablePackage(package.asset)) co_return fail(UpdateProblem::verification);
    if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);

    const auto client = createUpdateHttpClient();
    // A cancel destroys the network manager and with it the reply, which wakes the waiting read
    // with a network problem. The hook also holds the client until it is cleared below.
    cancellation->setHook(std::bind_front(&UpdateHttpClient::close, client));
    auto path = co_await fetchPackage(client, package, updateDirectory, cancellation, progress);
    cancellation->setHook({});
    client->close();

    // Cancelling cuts the connection, which is no fault of the network.
    if (!path && path.error() == UpdateProblem::network && cancellation->cancelled()) {
        co_return fail(UpdateProblem::cancelled);
    }
    co_return std::move(path);
}

Task<std::optional<QString>> hashInBackground(const QString& path) {
    // The job gets its own converted path, so it does not depend on the caller's string.
    return inBackground([file = toPath(path)]() -> std::optional<QString> {
        const auto digest = updater::hashFile(file);
        return digest ? std::optional(toQString(*digest)) : std::nullopt;
    });
}

}  // namespace talvine::desk
