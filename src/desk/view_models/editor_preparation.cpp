/*
 * Prepares the editor's text in a background job and remembers the last change, so that it can be
 * undone and redone. run starts the job and hands its result to accept; stop cancels it. job_
 * marks a run in progress and keeps a second one from starting.
 */
#include "desk/view_models/editor_preparation.hpp"

#include <QPointer>

#include "base/json/value.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"

namespace talvine::desk {

EditorPreparation::~EditorPreparation() {
    if (job_) job_->cancel();
}

Task<> EditorPreparation::run(prepare::TableMode mode, bool english,
                              std::vector<prepare::TexPackage> packages) {
    if (job_) co_return;
    tableMode_ = mode;
    const QString shown = editor_.readText();
    // If the editor still shows the last result, the work starts again from its source, so
    // preparations do not pile up. With the same mode and packages there is nothing to do.
    const std::optional<QString> earlierSource = undoText(shown);
    Preparation preparation{
        earlierSource.value_or(shown), {}, mode, json::dump(prepare::toJson(packages))};
    if (earlierSource && last_->mode == mode && last_->packagesKey == preparation.packagesKey) {
        co_return;
    }

    const QPointer self(this);
    job_ = startTextPreparation({preparation.source, mode, english, std::move(packages)});
    auto job = job_->result();
    emit changed();
    const Outcome<QString> result = co_await job;
    const bool cancelled = !result && result.error().kind == Failure::Kind::Cancelled;
    if (!cancelled) tracePreparation(preparation.source, result);
    if (!self) co_return;

    // The result is dropped if the text was edited meanwhile, so no typing is overwritten.
    if (result && !stopping_ && editor_.readText() == shown) {
        preparation.prepared = *result;
        accept(preparation, shown);
    } else if (!result && !cancelled) {
        editor_.reportFailure();
    }
    job_.reset();
    stopping_ = false;
    emit changed();
}

void EditorPreparation::accept(const Preparation& done, const QString& shown) {
    // A preparation that changed nothing leaves nothing to undo.
    last_ = done.prepared == done.source ? std::nullopt : std::optional(done);
    if (done.prepared != shown) editor_.applyText(done.prepared);
}

Task<> EditorPreparation::stop() {
    // The exchange lets only the first call for a job cancel it.
    if (!job_ || std::exchange(stopping_, true)) co_return;
    auto stopped = job_->cancel();
    emit changed();
    co_await stopped;
}

std::optional<QString> EditorPreparation::undoText(const QString& current) const {
    if (!last_ || last_->prepared != current) return std::nullopt;
    return last_->source;
}

std::optional<QString> EditorPreparation::redoText(const QString& current) const {
    if (!last_ || last_->source != current) return std::nullopt;
    return last_->prepared;
}

}  // namespace talvine::desk
