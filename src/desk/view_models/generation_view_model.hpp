#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desk/models/ink_page.hpp"
#include "desk/services/engine_gateway.hpp"

namespace talvine::desk {

/// What one run is for.
struct GenerateOptions {
    bool preview = true;  ///< Pages to show; otherwise a file to export.
    bool pdf = false;     ///< The file is a PDF; otherwise a ZIP of PNG pages.
    bool live = false;    ///< Started by the live preview rather than by the user.
    /// The zero-based index of the only page to render and replace.
    std::optional<int> samplePage;
    /// Whether the result is still wanted. With it, the preview stays on its page.
    std::function<bool()> acceptSample;
    /// Called when the engine asks to wait before the next run.
    std::function<void()> onRateLimited;
};

struct GenerationTiming {
    /// The pause between status requests once a task has run for a while.
    std::chrono::milliseconds pollInterval{2000};
    std::chrono::milliseconds samplePollInterval{100};
    std::chrono::milliseconds deadline = std::chrono::seconds(1740);
    /// The first pause, doubled after each request up to `pollInterval`: most pages are written in
    /// a fraction of a second, and a task that runs long soon costs the engine no more requests
    /// than the steady pace.
    std::chrono::milliseconds firstPollInterval{100};
};

/// The state of the engine's work, and the run that leads from a request to pages or a file.
class GenerationViewModel : public QObject {
    Q_OBJECT

public:
    /// A request, and what the workspace adds to a run's options.
    struct Job {
        GenerationRequest request;
        GenerateOptions options;
        std::int64_t revision = 0;            ///< The edit revision that the request shows.
        std::function<Task<>()> onSubmitted;  ///< Awaited once the engine has accepted the task.
    };

    explicit GenerationViewModel(GenerationTiming timing = {});

    /// Whether a run may start: none is in progress, and no full queue is being waited out.
    bool available() const;
    bool running() const { return operation_ != nullptr; }
    /// Whether the run in progress is a live preview, and whether it renders one sample page.
    bool live() const;
    bool sampling() const;
    /// A stop was asked for; it is still so after a stop that failed.
    bool cancelRequested() const;
    /// A stop is under way.
    bool stopping() const;

    /// None before the first run.
    std::optional<TaskPhase> phase() const { return phase_; }
    /// "preparing" until the first status, then the engine's word.
    const QString& stage() const { return stage_; }
    /// The failure to show, or empty. "validation" stands for a request that was not sent.
    const QString& message() const { return message_; }
    int progress() const { return progress_; }
    int pagesCompleted() const { return pagesCompleted_; }
    std::optional<std::int64_t> estimatedWaitSeconds() const { return estimatedWaitSeconds_; }

    /// The images of the last preview, and their layers index for index (null, or missing, for a
    /// plain image).
    const QByteArrayList& pages() const { return pages_; }
    const std::vector<InkPagePtr>& inkPages() const { return inkPages_; }
    /// The text goes on beyond these pages, which a preview of the first page leaves out.
    bool morePages() const { return morePages_; }
    int pageIndex() const { return pageIndex_; }
    /// The layers of the page on show, or null.
    InkPagePtr currentInkPage() const;
    std::optional<std::int64_t> previewRevision() const { return previewRevision_; }
    const std::optional<QByteArray>& exportBytes() const { return exportBytes_; }
    /// "pdf" or "zip".
    const QString& exportFormat() const { return exportFormat_; }

    // For the workspace, which announces these changes itself.
    void setPages(QByteArrayList pages);
    void setPageIndex(int index) { pageIndex_ = index; }
    void setError(QString message);
    void clearExport() { exportBytes_.reset(); }

    /// Yields true only when the run finished and was still wanted.
    Task<bool> generate(Job job, ApiEngineGateway gateway);

    /// Stops the running task; a second call joins the first.
    Task<> cancel();

    /// Disposes the model, stops the running task in the background and then calls `done`.
    void shutdown(std::function<void()> done);
    void dispose();

signals:
    void changed();

private:
    struct Operation;
    using OperationPtr = std::shared_ptr<Operation>;
    using Clock = std::chrono::steady_clock;

    void notify();
    void begin();
    // These three yield false when the run is no longer wanted.
    Task<Outcome<bool>> run(OperationPtr operation);
    Task<Outcome<bool>> follow(OperationPtr operation, QString id);
    Task<Outcome<bool>> fetchPreview(OperationPtr operation, QString id);
    Outcome<bool> publishStatus(const EngineTask& task, Clock::time_point deadline);
    void publishFailure(const Operation& operation, const Failure& failure);
    void publishSample(const QByteArray& image, const InkPagePtr& inkPage);
    void startRetryWindow(std::int64_t seconds);
    bool needsStop(const Operation& operation) const;
    Task<> stopAfterFailure(OperationPtr operation);
    Task<> stop(OperationPtr operation);

    GenerationTiming timing_;
    bool disposed_ = false;
    OperationPtr operation_;
    QTimer retryTimer_;  ///< Runs while a full queue is being waited out.

    std::optional<TaskPhase> phase_;
    QString stage_;
    QString message_;
    QString taskId_;
    int progress_ = 0;
    int pagesCompleted_ = 0;
    std::optional<std::int64_t> estimatedWaitSeconds_;

    QByteArrayList pages_;
    std::vector<InkPagePtr> inkPages_;
    bool morePages_ = false;
    int pageIndex_ = 0;
    std::optional<std::int64_t> previewRevision_;
    std::optional<QByteArray> exportBytes_;
    QString exportFormat_;
};

}  // namespace talvine::desk
