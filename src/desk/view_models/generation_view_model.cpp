/*
 * Takes one engine run at a time from a request to decoded pages or an exported file. generate()
 * installs an Operation in operation_ and awaits run(), which submits the task, polls it in
 * follow() and fetches the result. The coroutines share that Operation and give up once it is no
 * longer in place or a stop has been asked for. cancel() and shutdown() work beside the run and
 * learn the task's id through the Operation. A failure with an estimated wait also starts
 * retryTimer_, which holds back the next run.
 */
#include "desk/view_models/generation_view_model.hpp"

#include <QPointer>

#include <algorithm>

#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

/// A timer counts milliseconds in an int.
constexpr std::int64_t kLongestRetrySeconds = std::numeric_limits<int>::max() / 1000;

struct DecodedPages {
    QByteArrayList images;
    std::vector<InkPagePtr> layers;
};

Outcome<DecodedPages> decodePages(const QByteArrayList& packets) {
    DecodedPages pages;
    for (const QByteArray& packet : packets) {
        const InkPagePtr page = TRY(InkPage::fromPacket(packet));
        // A null page stands for a packet that is itself the image. The null still goes into the
        // layers, so that both lists keep the same indexes.
        pages.images.append(page ? page->paper : packet);
        pages.layers.push_back(page);
    }
    return pages;
}

}  // namespace

/// One run. The coroutines that work on it share it, and ask it after every wait whether the model
/// may still be touched.
struct GenerationViewModel::Operation {
    QPointer<GenerationViewModel> model;
    Job job;
    ApiEngineGateway gateway;
    /// Known from the start when the client chooses it, so that a stop need not wait for the
    /// submission. None when the run ended without one.
    Completion<std::optional<QString>> id;
    bool submitted = false;
    bool cancelRequested = false;
    std::optional<Completion<>> stopping;

    bool live() const { return job.options.preview && job.options.live; }
    bool modelAlive() const { return model && !model->disposed_; }
    // Compares by identity: a run that was stopped, disposed or replaced is no longer the one in
    // operation_. The model is tested first because it is dereferenced here.
    bool inPlace() const { return modelAlive() && model->operation_.get() == this; }
    bool current() const { return inPlace() && !cancelRequested; }
    bool wanted() const { return !job.options.acceptSample || job.options.acceptSample(); }
    bool acceptsFailure() const { return !live() || wanted(); }

    // Static and given the shared pointer, so that shutdown() can use it after the model has let
    // go of the run. Without an id there is no task, and the stop counts as done.
    static Task<Outcome<>> cancelInEngine(OperationPtr operation) {
        const std::optional<QString> taskId = co_await operation->id.wait();
        if (taskId) CO_CHECK(co_await operation->gateway.cancel(*taskId));
        co_return {};
    }
};

GenerationViewModel::GenerationViewModel(GenerationTiming timing) : timing_(timing) {
    retryTimer_.setSingleShot(true);
    retryTimer_.setTimerType(Qt::PreciseTimer);
    connect(&retryTimer_, &QTimer::timeout, this, &GenerationViewModel::notify);
}

bool GenerationViewModel::available() const {
    return !disposed_ && !running() && !retryTimer_.isActive();
}

bool GenerationViewModel::live() const {
    return operation_ && operation_->live();
}

bool GenerationViewModel::sampling() const {
    return operation_ && operation_->job.options.samplePage;
}

bool GenerationViewModel::cancelRequested() const {
    return operation_ && operation_->cancelRequested;
}

bool GenerationViewModel::stopping() const {
    return operation_ && operation_->stopping;
}

InkPagePtr GenerationViewModel::currentInkPage() const {
    return pageIndex_ >= 0 && pageIndex_ < std::ssize(inkPages_) ? inkPages_[pageIndex_] : nullptr;
}

void GenerationViewModel::setPages(QByteArrayList pages) {
    pages_ = std::move(pages);
    inkPages_.clear();
    morePages_ = false;
}

void GenerationViewModel::setError(QString message) {
    message_ = std::move(message);
    estimatedWaitSeconds_.reset();
}

void GenerationViewModel::notify() {
    if (!disposed_) emit changed();
}

Task<bool> GenerationViewModel::generate(Job job, ApiEngineGateway gateway) {
    if (!available()) co_return false;
    const auto operation =
        std::make_shared<Operation>(Operation{this, std::move(job), std::move(gateway)});
    operation_ = operation;
    begin();

    const Outcome<bool> outcome = co_await run(operation);
    // Releases a stop that still waits for an id when the submission failed before giving one.
    operation->id.complete(std::nullopt);
    // After a stop request, stop() settles the phase and operation_, so this coroutine must leave
    // both alone.
    if (!operation->current()) co_return false;

    const bool finished = outcome.value_or(false);
    if (!outcome) publishFailure(*operation, outcome.error());
    // A full queue has taken no task, so there is none to stop.
    const bool queueFull =
        !outcome && !operation->submitted && outcome.error().code == "queue_full";
    // A timeout, for example, leaves the task at work in the engine. The stop sets
    // cancelRequested, so the next check then ends this coroutine without a second reset.
    if (!finished && !queueFull && needsStop(*operation)) co_await stopAfterFailure(operation);
    if (!operation->current()) co_return false;

    operation_.reset();
    notify();
    co_return bool{finished};
}

// Old pages and an old export stay while the new run works. The id and the phase must be reset, as
// needsStop() would otherwise judge this run by the task of the last one.
void GenerationViewModel::begin() {
    setError({});
    taskId_.clear();
    progress_ = 0;
    pagesCompleted_ = 0;
    phase_ = TaskPhase::pending;
    stage_ = "preparing";
    notify();
}

Task<Outcome<bool>> GenerationViewModel::run(OperationPtr operation) {
    if (!operation->current()) co_return false;
    const Job& job = operation->job;
    const std::optional<QString> ownId = operation->gateway.createTaskId();
    // With an id of its own the run can be stopped even if the answer to the submission is lost,
    // since taskId_ is already set.
    if (ownId) {
        taskId_ = *ownId;
        operation->id.complete(ownId);
    }
    auto submission = operation->gateway.submit(job.request, ownId);
    CO_TRY(const QString id, co_await submission);
    operation->submitted = true;
    operation->id.complete(id);
    if (!operation->current()) co_return false;
    taskId_ = id;
    if (job.onSubmitted) co_await job.onSubmitted();
    if (!operation->current()) co_return false;

    CO_TRY(const bool completed, co_await follow(operation, id));
    if (!completed || !operation->current()) co_return false;

    if (job.options.preview) {
        CO_TRY(const bool shown, co_await fetchPreview(operation, id));
        if (!shown) co_return false;
    } else {
        CO_TRY(QByteArray file, co_await operation->gateway.exportFile(id));
        if (!operation->current()) co_return false;
        exportBytes_ = std::move(file);
        exportFormat_ = job.options.pdf ? "pdf" : "zip";
    }
    progress_ = 100;
    co_return true;
}

// Polls until the task completes, fails or passes the deadline; false means that the run was
// stopped or replaced. With the default timing the pauses are 100, 200, 400, 800, 1600 and then
// 2000 ms, while a sample keeps to 100 ms.
Task<Outcome<bool>> GenerationViewModel::follow(OperationPtr operation, QString id) {
    const Clock::time_point deadline = Clock::now() + timing_.deadline;
    const bool sample = sampling();
    auto pause = sample ? timing_.samplePollInterval
                        : std::min(timing_.firstPollInterval, timing_.pollInterval);
    while (operation->current()) {
        CO_TRY(const EngineTask task, co_await operation->gateway.status(id));
        if (!operation->current()) break;
        CO_TRY(const bool completed, publishStatus(task, deadline));
        if (completed) co_return true;
        co_await delay(pause);
        if (!sample) pause = std::min(2 * pause, timing_.pollInterval);
    }
    co_return false;
}

// Completion is tested first and the deadline last, so a task that is found completed after the
// deadline still counts. False means to go on polling.
Outcome<bool> GenerationViewModel::publishStatus(const EngineTask& task,
                                                 Clock::time_point deadline) {
    phase_ = task.phase;
    progress_ = task.progress;
    stage_ = task.stage.value_or(QString());
    pagesCompleted_ = task.pagesCompleted;
    notify();
    if (task.phase == TaskPhase::completed) return true;
    if (isTerminal(task.phase)) {
        return failure(Failure::Kind::Engine, task.message.value_or("Task failed"), task.errorCode);
    }
    if (Clock::now() > deadline) return failure(Failure::Kind::Timeout, "Task timed out");
    return false;
}

Task<Outcome<bool>> GenerationViewModel::fetchPreview(OperationPtr operation, QString id) {
    if (!operation->wanted()) co_return false;
    CO_TRY(const PreviewPackets packets, co_await operation->gateway.preview(id));
    auto decode = [packets = packets.packets] { return decodePages(packets); };
    Outcome<DecodedPages> decoded = co_await inBackground(decode);
    if (!operation->current() || !operation->wanted()) co_return false;
    // Unwrapped only now, so that a decoding error in a result no longer wanted is not reported.
    CO_TRY(DecodedPages pages, std::move(decoded));

    const GenerateOptions& options = operation->job.options;
    if (!options.samplePage) {
        pages_ = std::move(pages.images);
        inkPages_ = std::move(pages.layers);
        morePages_ = packets.morePages;
        previewRevision_ = operation->job.revision;
        const bool keepsPage = options.acceptSample && !pages_.isEmpty();
        // If the index was 4 and only three pages have come, it becomes 2. Without acceptSample
        // the view goes back to the first page.
        pageIndex_ = keepsPage ? clamp_to(pageIndex_, 0, saturate_cast<int>(pages_.size() - 1)) : 0;
    } else if (pages.images.size() == 1 && pageIndex_ == *options.samplePage) {
        publishSample(pages.images.front(), pages.layers.front());
    }
    co_return true;
}

void GenerationViewModel::publishSample(const QByteArray& image, const InkPagePtr& inkPage) {
    if (pages_.isEmpty() && pageIndex_ == 0) pages_.resize(1);
    if (pageIndex_ < 0 || pageIndex_ >= pages_.size()) return;
    // setPages() leaves the layers empty. With five pages and no layers, this adds five nulls
    // before the one at the index is set.
    inkPages_.resize(pages_.size());
    pages_[pageIndex_] = image;
    inkPages_[pageIndex_] = inkPage;
}

void GenerationViewModel::publishFailure(const Operation& operation, const Failure& failure) {
    if (failure.estimatedWaitSeconds) {
        // Comes before the acceptsFailure() test, so the wait holds back later runs even if this
        // failure is not shown.
        startRetryWindow(*failure.estimatedWaitSeconds);
        if (operation.job.options.onRateLimited) operation.job.options.onRateLimited();
    }
    if (!operation.acceptsFailure()) return;
    message_ = failure.message;
    estimatedWaitSeconds_ = failure.estimatedWaitSeconds;
}

void GenerationViewModel::startRetryWindow(std::int64_t seconds) {
    // A negative wait becomes 0. At the other end, 3000000 seconds become 2147483, which is
    // 2147483000 ms and still fits an int.
    retryTimer_.start(std::chrono::seconds(clamp_to(seconds, 0, kLongestRetrySeconds)));
}

bool GenerationViewModel::needsStop(const Operation& operation) const {
    return !taskId_.isEmpty() && operation.gateway.supportsCancel() &&
           !(phase_ && isTerminal(*phase_));
}

Task<> GenerationViewModel::stopAfterFailure(OperationPtr operation) {
    const QString reason = message_;
    co_await cancel();
    // The stop has cleared the message. It comes back unless the stop failed or another run began.
    if (!operation->modelAlive() || running() || !operation->acceptsFailure()) co_return;
    message_ = reason;
    notify();
}

Task<> GenerationViewModel::cancel() {
    const OperationPtr operation = operation_;
    if (!operation || !operation->gateway.supportsCancel()) co_return;
    if (operation->stopping) {
        co_await operation->stopping->wait();
    } else {
        co_await stop(operation);
    }
}

Task<> GenerationViewModel::stop(OperationPtr operation) {
    const Completion<> stopped;
    operation->stopping = stopped;
    // From here on current() is false and the run's coroutines stop publishing, so a late status
    // does not overwrite the phase set next.
    operation->cancelRequested = true;
    phase_ = TaskPhase::cancelling;
    message_.clear();
    notify();

    const Outcome<> outcome = co_await Operation::cancelInEngine(operation);
    // Cleared before the waiters wake, so that they find stopping() false and may ask for another
    // stop.
    operation->stopping.reset();
    stopped.complete();
    if (!operation->inPlace()) co_return;
    if (outcome) {
        phase_ = TaskPhase::cancelled;
        operation_.reset();
    } else {
        message_ = outcome.error().message;  // Still running: the user can ask again.
    }
    notify();
}

void GenerationViewModel::shutdown(std::function<void()> done) {
    const OperationPtr operation = operation_;
    dispose();
    if (!operation || !operation->gateway.supportsCancel()) return done();
    operation->cancelRequested = true;
    // The lambda takes parameters and captures nothing, because its closure is gone after this
    // statement while the parameters live in the coroutine's frame. The callback runs even if the
    // stop failed.
    [](OperationPtr running, std::function<void()> then) -> Task<> {
        co_await Operation::cancelInEngine(running);
        then();
    }(operation, std::move(done));
}

void GenerationViewModel::dispose() {
    // Set first: it silences notify() and makes current() false for coroutines that are still
    // waiting.
    disposed_ = true;
    operation_.reset();
    retryTimer_.stop();
    setPages({});
    exportBytes_.reset();
}

}  // namespace talvine::desk
