/*
 * Runs the engine as a child process and hands out an HTTP client for it. start creates a Child,
 * whose launch waits for the process to start, then for the address it announces on standard
 * output, and last checks its health. The Child turns the signals of QProcess into the completions
 * started_, ready_ and exit_, which the coroutines await. A failed launch is stopped before its
 * failure is returned, and another start is refused until the previous process has ended.
 */
#include "desk/services/desktop_backend.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include "base/base64.hpp"
#include "base/utf.hpp"
#include "desk/models/json_reading.hpp"
#include "platform/file.hpp"
#include "platform/random.hpp"

namespace talvine::desk {
namespace {

constexpr std::string_view kReadyPrefix = "HANDWRITING_READY ";
constexpr qsizetype kErrorTailLength = 2048;
constexpr std::size_t kTokenBytes = 32;

std::optional<qint64> runningEngine;

QProcessEnvironment engineEnvironment(const QString& executable, const QString& token,
                                      const QString& dataDirectory) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Port 0 lets the system pick a free port, so the address is known only once the engine
    // announces it. Each insert replaces a value of the same name inherited from the system
    // environment.
    environment.insert("HANDWRITING_LISTEN_ADDR", "127.0.0.1:0");
    environment.insert("HANDWRITING_ACCESS_TOKEN", token);
    environment.insert("HANDWRITING_DESKTOP_SIDECAR", "1");
    environment.insert("HANDWRITING_FONT_DIR", QFileInfo(executable).path() + "/font_assets");
    environment.insert("HANDWRITING_WEB_DIR", "");
    environment.insert("HANDWRITING_DATA_DIR", dataDirectory);
    return environment;
}

/// The token goes to this address, so nothing but a loopback port is believed.
Outcome<QString> announcedBase(std::string_view readyJson) {
    const json::Ordered ready = TRY(parseJsonObject(readyJson));
    QString base = TRY(requiredText(ready, "base"));
    const QUrl url(base, QUrl::StrictMode);
    // Scheme and host are compared literally, so https is refused, and so is localhost, a name
    // that need not resolve to 127.0.0.1.
    if (!url.isValid() || url.scheme() != "http" || url.host() != "127.0.0.1" || url.port() == 0) {
        return formatError("Invalid backend address");
    }
    return base;
}

}  // namespace

/// The process, with what it has said so far. Coroutines that wait for it share it.
class DesktopBackend::Child : public std::enable_shared_from_this<Child> {
public:
    explicit Child(BackendTiming timing) : timing_(timing) {
        // Both pipes are drained for good: a full one would block the engine.
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { readErrors(); });
        QObject::connect(&process_, &QProcess::finished, [this](int code) { ended(code); });
        QObject::connect(&process_, &QProcess::started, [this] { started_.complete(true); });
        QObject::connect(&process_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
            // Qt emits no finished signal for a process that failed to start, so the completions
            // are settled here; otherwise launch would wait on started_ for good. After other
            // errors the process either still runs or ends with finished.
            if (error != QProcess::FailedToStart) return;
            ready_.complete(failure(Failure::Kind::Io, process_.errorString()));
            started_.complete(false);
            exit_.complete(-1);
        });
    }

    // Destroying a running QProcess kills it, and its finished signal would then call into a Child
    // that is already being destroyed.
    ~Child() { process_.disconnect(); }

    // Also true before the process has started, so a second start is refused while the first is
    // still launching.
    bool running() const { return !exit_.isComplete(); }
    Task<int> exited() const { return exit_.wait(); }

    Task<Outcome<std::shared_ptr<HandwritingApi>>> launch(QString executable, QString dataDirectory,
                                                          ProcessStarted onStarted) {
        const auto self = shared_from_this();
        const QString token =
            toQString(base64_encode(platform::secure_random_bytes(kTokenBytes), Base64::UrlSafe));
        process_.setProcessEnvironment(engineEnvironment(executable, token, dataDirectory));
        process_.start(executable, {});
        // Awaited, not waited for: the interface goes on while the system starts the process.
        if (co_await started_.wait()) {
            // The id is recorded before onStarted runs, so engineProcessId() already answers
            // there. If onStarted fails, launch ends here and start stops the process.
            runningEngine = processId_ = process_.processId();
            if (onStarted) CO_CHECK(onStarted(processId_));
        }
        // The time limit counts from here, after the system has started the process. If the
        // address came first, this failure is ignored. With process_ as its context, the timer
        // cannot fire once the Child is gone.
        QTimer::singleShot(timing_.ready, &process_, [this] {
            ready_.complete(failure(Failure::Kind::Timeout, "Backend did not become ready"));
        });
        CO_TRY(const QString base, co_await ready_.wait());

        // A proxy must never see the token, nor could it reach this machine's loopback port.
        const auto client = makeHttpClient(ProxyUse::None);
        auto api = std::make_shared<HandwritingApi>(base, token, client);
        auto health = client->send({.url = api->uri("/api/health"),
                                    .headers = api->headers(),
                                    .timeLimit = timing_.health});
        CO_TRY(const HttpResponse response, co_await health);
        if (response.status != 200) {
            co_return failure(Failure::Kind::State,
                              QString("Backend health check failed (%1)").arg(response.status));
        }
        co_return std::move(api);
    }

    Task<> stop() {
        // The DesktopBackend may be destroyed during the wait, so the coroutine holds the Child
        // itself.
        const auto self = shared_from_this();
        // The first call closes the engine's standard input and sets the timer that kills it;
        // later calls only wait for the exit.
        if (running() && !std::exchange(stopping_, true)) {
            process_.closeWriteChannel();
            QTimer::singleShot(timing_.exit, &process_, &QProcess::kill);
        }
        co_await exited();
    }

private:
    void readOutput() {
        const QByteArray chunk = process_.readAllStandardOutput();
        if (ready_.isComplete()) return;
        // A chunk can end within a line: "HANDWRITING_RE" and then "ADY " with the rest are joined
        // here, and the line is read only when its newline arrives.
        unfinishedLine_ += chunk;
        for (qsizetype end = 0; (end = unfinishedLine_.indexOf('\n')) >= 0;) {
            readLine(textView(unfinishedLine_).substr(0, end));
            // readLine gets a view into this buffer, so the line is removed only after it returns.
            unfinishedLine_.remove(0, end + 1);
        }
    }

    void readLine(std::string_view line) {
        if (!is_valid_utf8(line)) {
            ready_.complete(formatError("Backend output is not UTF-8"));
        } else if (line.starts_with(kReadyPrefix)) {
            ready_.complete(announcedBase(line.substr(kReadyPrefix.size())));
        }
    }

    void readErrors() {
        // The decoder keeps its state between calls, so a character split over two chunks is still
        // decoded whole.
        const QString chunk = errorDecoder_(process_.readAllStandardError());
        errorTail_ = (errorTail_ + chunk).right(kErrorTailLength);
    }

    // Reads the remaining error output first, so that the report includes it. The report reaches
    // launch only if ready_ is still open; after that, exit_ alone tells of the end.
    void ended(int code) {
        readErrors();
        // A newer engine may have replaced the id, which must then stay.
        if (runningEngine == processId_) runningEngine.reset();
        const QString report = QString("Backend exited (%1): ").arg(code) + errorTail_;
        ready_.complete(failure(Failure::Kind::State, report));
        exit_.complete(code);
    }

    BackendTiming timing_;
    qint64 processId_ = 0;
    bool stopping_ = false;
    QByteArray unfinishedLine_;
    QStringDecoder errorDecoder_{QStringDecoder::Utf8};
    QString errorTail_;
    Completion<Outcome<QString>> ready_;  ///< The engine's base address; the first outcome counts.
    Completion<int> exit_;
    Completion<bool> started_;  ///< Whether the process could be started.
    QProcess process_;
};

std::optional<qint64> engineProcessId() {
    return runningEngine;
}

QString DesktopBackend::bundledExecutable() {
    return QCoreApplication::applicationDirPath() + "/backend/talvine-engine";
}

// Only a refused lock counts as in use. A directory that cannot be opened, or an error while
// locking, gives false.
bool DesktopBackend::dataInUse(const QString& dataDirectory) {
    auto handle = platform::File::open_directory(toPath(dataDirectory));
    return handle && !handle->try_lock().value_or(true);
}

DesktopBackend::DesktopBackend(QString executable, BackendTiming timing)
    : executable_(std::move(executable)), timing_(timing) {}

DesktopBackend::~DesktopBackend() {
    if (child_) child_->stop();
}

Task<Outcome<std::shared_ptr<HandwritingApi>>> DesktopBackend::start(QString dataDirectory,
                                                                     ProcessStarted onStarted) {
    if (child_ && child_->running()) {
        co_return failure(Failure::Kind::State, "Backend already started");
    }
    const auto child = std::make_shared<Child>(timing_);
    child_ = child;
    auto api = co_await child->launch(executable_, dataDirectory, onStarted);
    // Waiting for the exit makes running() false before the caller sees the failure, so the caller
    // can start again at once.
    if (!api) co_await child->stop();
    co_return std::move(api);
}

Task<> DesktopBackend::stop() {
    if (child_) co_await child_->stop();
}

Task<int> DesktopBackend::exited() const {
    return child_->exited();
}

}  // namespace talvine::desk
