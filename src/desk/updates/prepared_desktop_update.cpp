/*
 * Starts the updater as a separate process and talks to it over pipes, line by line.
 * `launchPreparedHelper` spawns it and waits for a ready line bearing the transaction's token; an
 * error line, the end of the output or a timeout makes the wait fail. A ready updater is then
 * armed or aborted by another line with the token. Preparing and recovering share this path, and
 * differ in where the transaction comes from and which option is passed.
 */
#include "desk/updates/prepared_desktop_update.hpp"

#include <QSocketNotifier>
#include <QTimer>

#include "base/strings.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;
using updater::reject;
using updater::UpdaterResult;

constexpr auto kReadyLimit = 300s;
/// How long an error line may lag behind the end of the output.
constexpr auto kLastWordsLimit = 1s;
constexpr auto kReapInterval = 200ms;
constexpr std::size_t kMaxCodeLength = 80;
constexpr std::size_t kReadStepBytes = 4096;

// Accepts 1 to 80 lowercase letters and underscores: `disk_full` passes unchanged, while `Disk
// full` becomes `prepare_failed`.
std::string failureCode(std::string_view reported) {
    const bool wellFormed =
        !reported.empty() && reported.size() <= kMaxCodeLength &&
        reported.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == reported.npos;
    return std::string(wellFormed ? reported : "prepare_failed");
}

/// Keeps an updater that gave up from staying behind as a zombie.
void reapWhenEnded(const std::shared_ptr<platform::ChildProcess>& process) {
    const auto status = process->wait_for(0ms);
    // An error or an exit status ends the polling. Otherwise the timer's copy of the pointer keeps
    // the process object alive until the next look, even if the update object is gone.
    if (!status || *status) return;
    QTimer::singleShot(kReapInterval, [process] { reapWhenEnded(process); });
}

}  // namespace

PreparedDesktopUpdate::PreparedDesktopUpdate(platform::ChildProcess process, std::string token)
    : process_(std::make_shared<platform::ChildProcess>(std::move(process))),
      token_(std::move(token)) {
    const auto onOutput = [this](std::string_view line) {
        if (line == updater::kReadyPrefix + token_) ready_.complete();
    };
    const auto onError = [this](std::string_view line) {
        if (const auto code = strip_prefix(line, updater::kErrorPrefix)) {
            ready_.complete(reject(failureCode(*code)));
        }
    };
    const auto onOutputEnd = [this] {
        // An error line on the other stream may still be unread and names a better reason, so the
        // general one waits a second.
        QTimer::singleShot(kLastWordsLimit, this,
                           [this] { ready_.complete(reject("helper_exited")); });
    };
    readLines(process_->output(), onOutput, onOutputEnd);
    readLines(process_->errors(), onError, [] {});
    QTimer::singleShot(kReadyLimit, this, [this] { ready_.complete(reject("timed_out")); });
}

void PreparedDesktopUpdate::readLines(platform::File& stream,
                                      std::function<void(std::string_view)> onLine,
                                      std::function<void()> onEnd) {
    auto* notifier = new QSocketNotifier(stream.descriptor(), QSocketNotifier::Read, this);
    // `pending` belongs to the handler and carries an unfinished line from one read to the next.
    const auto read = [=, this, &stream, pending = std::string()]() mutable {
        std::array<std::uint8_t, kReadStepBytes> buffer;
        const auto count = stream.read(buffer);
        if (!count) ready_.complete(fail(count.error()));
        // A read error counts as the end, so `*count` is not evaluated below when there is no
        // count.
        const bool ended = count.value_or(0) == 0;

        pending += ended ? "\n" : as_text(ByteSpan(buffer).first(*count));
        // With `ab\ncd` pending, `whole` is 3: `ab` is handed on and `cd` stays. Without a
        // newline, npos + 1 is 0 and nothing is handed on; at the end of the stream the newline
        // added above flushes the rest.
        const std::size_t whole = pending.rfind('\n') + 1;
        std::ranges::for_each(split_lines(std::string_view(pending).substr(0, whole)), onLine);
        pending.erase(0, whole);

        if (!ended) return;
        // An ended pipe keeps reporting itself readable, so the notifier would go on firing.
        notifier->setEnabled(false);
        onEnd();
        // With both streams ended no error line can follow, so the delay need not be waited out.
        if (--openStreams_ == 0) ready_.complete(reject("helper_exited"));
    };
    connect(notifier, &QSocketNotifier::activated, this, read);
}

UpdaterResult<> PreparedDesktopUpdate::arm() {
    if (aborted_) return reject("cancelled");
    TRY(process_->input().write_all(updater::kArmPrefix + token_ + '\n'));
    return {};
}

void PreparedDesktopUpdate::abort() {
    if (std::exchange(aborted_, true)) return;
    ready_.complete(reject("cancelled"));
    // The updater may have ended already.
    (void)process_->input().write_all(updater::kAbortPrefix + token_ + '\n');
    process_->input().close();
    reapWhenEnded(process_);
}

Task<UpdaterResult<SharedDesktopUpdate>> launchPreparedHelper(updater::Transaction transaction,
                                                              std::string option,
                                                              UpdaterStarted onStarted) {
    platform::Command command;
    command.program = transaction.directory / updater::kUpdaterProgram;
    command.arguments = {option, transaction.directory.string(), transaction.token};
    command.working_dir = transaction.directory;
    command.input = command.output = command.errors = platform::Stream::Pipe;
    command.lifetime = platform::Lifetime::Independent;
    auto process = platform::ChildProcess::spawn(command);
    if (!process) co_return fail(updater::UpdaterFailure(process.error()));

    auto update = std::make_shared<PreparedDesktopUpdate>(*std::move(process), transaction.token);
    // Comes before the wait, which may last 300 seconds, so that the receiver can abort it.
    if (onStarted) onStarted(update);
    const UpdaterResult<> ready = co_await update->ready();
    if (ready) co_return std::move(update);
    // Tells the updater to give up and starts reaping it; after an abort by the receiver this does
    // nothing.
    update->abort();
    co_return fail(ready.error());
}

Task<UpdaterResult<SharedDesktopUpdate>> prepareDesktopUpdate(updater::UpdateRequest request,
                                                              UpdaterStarted onStarted) {
    const auto create = std::bind_front(updater::createTransaction, request);
    CO_TRY(const auto transaction, co_await inBackground(create));
    co_return co_await launchPreparedHelper(transaction, updater::kPrepareOption, onStarted);
}

Task<UpdaterResult<SharedDesktopUpdate>> recoverInterruptedUpdate(
    std::filesystem::path supportDirectory) {
    CO_TRY(const auto transaction, updater::interruptedTransaction(supportDirectory));
    if (!transaction) co_return SharedDesktopUpdate();
    const UpdaterStarted unwatched;
    co_return co_await launchPreparedHelper(*transaction, updater::kRecoverOption, unwatched);
}

}  // namespace talvine::desk
