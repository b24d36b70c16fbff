/*
 * Serves the engine API inside this process by turning calls into JSON commands for a runner. A
 * command gets its name and directories, then its arguments, waits for its turn and runs on a
 * background thread; its reply is unwrapped to the data or becomes a failure. Commands carry paths
 * instead of bytes, so uploads are written to a folder first and removed after the reply. Closing
 * sets a flag that refuses new calls, which is why the last cancelling commands bypass that check.
 */
#include "desk/services/mobile_api.hpp"

#include <QDir>
#include <QTemporaryDir>

#include "desk/models/json_reading.hpp"
#include "desk/services/paper_background.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

using StagedFiles = MobileHandwritingApi::StagedFiles;

constexpr qsizetype kMetadataLimit = 64 << 20;

// Until the end the folder removes itself, so a failure halfway leaves no files behind. The limit
// holds for each file, not for their sum.
Outcome<StagedFiles> writeUploads(const QString& root, const Uploads& uploads, qsizetype limit) {
    QDir().mkpath(root);
    QTemporaryDir folder(root + "/request-XXXXXX");
    if (!folder.isValid()) return failure(Failure::Kind::Io, folder.errorString());
    StagedFiles files;
    for (const auto& [field, upload] : uploads) {
        if (upload.bytes().size() > limit) {
            return failure(Failure::Kind::Api, "文件超过移动端限制 / File exceeds mobile limit");
        }
        // Files are numbered 0.bin, 1.bin and so on, which keeps the upload's own name, with
        // whatever characters it has, out of the path. That name travels beside the path.
        const QString path = folder.filePath(QString::number(files.size()) + ".bin");
        const auto written = platform::write_file(toPath(path), byteSpan(upload.bytes()));
        if (!written) return failure(Failure::Kind::Io, toQString(written.error().message()));
        files.set(field, {upload.name(), path});
    }
    // With no file in it, `removeUploads` could not find the folder again.
    folder.setAutoRemove(files.empty());
    return files;
}

void addArguments(json::Ordered& object, const MobileHandwritingApi::Command& command) {
    // Set even when nothing follows, so that the command then holds {} and does not lack the
    // member.
    object["fields"] = json::Ordered::object();
    for (const auto& [name, text] : command.fields) {
        object["fields"][name.toStdString()] = text.toStdString();
    }
    object["files"] = json::Ordered::object();
    for (const auto& [field, file] : command.files) {
        object["files"][field.toStdString()] = {{"name", file.name.toStdString()},
                                                {"path", file.path.toStdString()}};
    }
    object["task_id"] = command.taskId.toStdString();
}

Failure refusal(const json::Ordered& reply) {
    Failure refused{Failure::Kind::Api, textForm(json::member(reply, "message")),
                    asText(json::member(reply, "code"))};
    // The reply's own wait, if it has one, is not read: a full queue is reported as one second.
    if (refused.code == "queue_full") refused.estimatedWaitSeconds = 1;
    return refused;
}

}  // namespace

MobileHandwritingApi::MobileHandwritingApi(QString dataDir, QString fontDir, CommandRunner runner)
    : HandwritingApi({}),
      dataDir_(std::move(dataDir)),
      fontDir_(std::move(fontDir)),
      runner_(std::move(runner)) {}

json::Ordered MobileHandwritingApi::bareCommand(const QString& name) const {
    return {{"command", name.toStdString()},
            {"data_dir", dataDir_.toStdString()},
            {"font_dir", fontDir_.toStdString()}};
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::execute(std::string command) {
    // The runner and the command are copied, so the background work does not reach back into this
    // object.
    auto run = [runner = runner_, command] { return parseJsonObject(runner(command)); };
    // Held until the reply is parsed, which keeps a second command from starting meanwhile.
    const SerialChain::Turn turn = co_await commands_.turn();
    co_return co_await inBackground(run);
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::call(Command command) {
    if (closed_) co_return failure(Failure::Kind::State, "Local engine closed");
    // Keeps the client alive while the command waits and runs, since members are used again
    // afterwards.
    const auto self = shared_from_this();
    json::Ordered object = bareCommand(command.name);
    addArguments(object, command);
    CO_TRY(const json::Ordered reply, co_await execute(json::dump(object)));
    if (!isTrue(json::member(reply, "ok"))) co_return fail(refusal(reply));

    const json::Ordered& data = json::member(reply, "data");
    // The client can close while its submission is under way. The accepted task is then cancelled
    // by the id just received, and the caller gets a failure. This goes straight to the runner,
    // because a normal call would be refused by now; the outcome of the cancelling is ignored.
    if (closed_ && command.name == "submit") {
        json::Ordered cancel = bareCommand("cancel");
        cancel["task_id"] = json::member(data, "task_id");
        co_await execute(json::dump(cancel));
        co_return failure(Failure::Kind::State, "Local engine closed during submission");
    }
    // The data lies inside the local reply, so it is copied out.
    co_return Outcome<json::Ordered>(tl::in_place, data);
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::call(QString name, QString taskId) {
    return call(Command{.name = std::move(name), .taskId = std::move(taskId)});
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::callWithUploads(Command command, Uploads uploads,
                                                                   qsizetype byteLimit) {
    const auto self = shared_from_this();
    // If this fails there is nothing to remove, as the folder is already gone.
    CO_TRY(command.files, co_await stage(uploads, byteLimit));
    auto calling = call(command);
    auto data = co_await calling;
    // Done after a failed command too. The engine must be finished with the files once it has
    // replied.
    removeUploads(command.files);
    co_return std::move(data);
}

Task<Outcome<StagedFiles>> MobileHandwritingApi::stage(Uploads uploads, qsizetype byteLimit) const {
    return inBackground([root = dataDir_ + "/uploads", uploads = std::move(uploads), byteLimit] {
        return writeUploads(root, uploads, byteLimit);
    });
}

// Removes the whole folder around each file, so pass just what staging returned: another path
// would lose its neighbours as well. Staged files share one folder, and after the first there is
// nothing left to remove.
void MobileHandwritingApi::removeUploads(const StagedFiles& files) {
    for (const auto& [field, file] : files) {
        QFileInfo(file.path).dir().removeRecursively();
    }
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::versionReply() {
    return call("version");
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::fontsReply() {
    return call("fonts");
}

Task<Outcome<QString>> MobileHandwritingApi::submit(GenerationRequest request,
                                                    std::optional<QString> taskId) {
    // Without an id the command carries an empty one.
    const Command command{"submit", request.fields, {}, taskId.value_or(QString())};
    auto calling = callWithUploads(command, request.uploads, kUploadLimit);
    CO_TRY(const json::Ordered reply, co_await calling);
    co_return acceptedTaskId(reply, taskId);
}

Task<Outcome<json::Ordered>> MobileHandwritingApi::status(QString id) {
    return call("status", std::move(id));
}

Task<Outcome<HttpResponse>> MobileHandwritingApi::result(QString id) {
    CO_TRY(const json::Ordered data, co_await call("result", id));
    // Commands have no HTTP status, so success is given as 200. The result then reads like a
    // server's reply.
    HttpResponse response{.status = 200};
    CO_TRY(const QString contentType, requiredText(data, "content_type"));
    response.headers.set("content-type", contentType);
    CO_TRY(response.body, base64Bytes(json::member(data, "body"), "body"));
    co_return std::move(response);
}

Task<Outcome<>> MobileHandwritingApi::requestCancel(QString id) {
    CO_CHECK(co_await call("cancel", id));
    co_return {};
}

Task<Outcome<>> MobileHandwritingApi::cancelAll() {
    // Closing has already sent this command, so a closed client reports success, where a call
    // would fail.
    if (!closed_) CO_CHECK(co_await call("cancel_all"));
    co_return {};
}

Task<Outcome<std::optional<QByteArray>>> MobileHandwritingApi::readPaperExif(Upload photo) {
    // Just the metadata block is staged, not the photo, which may exceed the upload limit.
    const auto block = paperExifSource(byteSpan(photo.bytes()));
    if (!block || block->empty() || std::ssize(*block) > kMetadataLimit) co_return std::nullopt;

    Uploads uploads;
    uploads.set("file", Upload("paper-metadata", toQByteArray(*block)));
    const Command command{"paper_camera"};
    auto calling = callWithUploads(command, uploads, kMetadataLimit);
    const Outcome<json::Ordered> data = co_await calling;
    // An engine that rejects the command as invalid counts as finding no metadata; other failures
    // are passed on.
    if (!data && data.error().code != "invalid_command") co_return fail(data.error());
    // The data of this command is a Base64 text, not an object. Anything else, or an empty text,
    // means no metadata.
    if (!data || json::as_string(*data).value_or("").empty()) co_return std::nullopt;
    CO_TRY(QByteArray exif, base64Bytes(*data, "data"));
    co_return std::optional(std::move(exif));
}

void MobileHandwritingApi::close() {
    // The flag is set before anything is sent, so a second close does nothing and no new call can
    // slip in behind the last command.
    if (std::exchange(closed_, true)) return;
    execute(json::dump(bareCommand("cancel_all")));
    HandwritingApi::close();
}

}  // namespace talvine::desk
