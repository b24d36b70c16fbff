/*
 * Prepares text on a background thread and delivers the outcome on the interface thread. The
 * caller, the worker and the reply hold copies of one job, which share its stop source and
 * completion, so dropping the caller's copy does not stop the work. Cancelling only requests a
 * stop and then waits for that same completion. Tracing is separate and writes its line in the
 * background.
 */
#include "desk/services/text_preparation.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "desk/models/json_reading.hpp"
#include "desk/services/preference_store.hpp"
#include "platform/environment.hpp"
#include "prepare/prepare_text.hpp"

namespace talvine::desk {
namespace {

void appendTrace(const QString& directory, const json::Ordered& line) {
    QDir().mkpath(directory);
    // Unbuffered, so that a line is one write and lines written at once cannot mix.
    QFile file(directory + "/text-preparation.jsonl");
    if (file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        file.write(toQByteArray(json::dump(line) + '\n'));
    }
}

}  // namespace

TextPreparationJob startTextPreparation(TextPreparationRequest request) {
    const TextPreparationJob job;
    postToBackground([job, request = std::move(request)] {
        const auto prepared = prepare::prepareHandwritingText(
            utf16View(request.source), request.english, request.packages, request.tableMode,
            {job.stop_.get_token()});
        // Stands when the preparation returns no text.
        Outcome<QString> outcome = failure(Failure::Kind::State, "Text preparation failed");
        if (prepared) outcome = toQString(*prepared);
        postToInterface([job, outcome] {
            // Checked on the interface thread just before delivery, so a stop requested after the
            // text was ready still gives `Cancelled`.
            job.result_.complete(job.stop_.stop_requested()
                                     ? failure(Failure::Kind::Cancelled, "Text preparation stopped")
                                     : outcome);
        });
    });
    return job;
}

Task<> TextPreparationJob::cancel() const {
    stop_.request_stop();
    co_await result();
}

void tracePreparation(const QString& source, const Outcome<QString>& prepared) {
    if (platform::env("TALVINE_TRACE_TEXT") != "1") return;
    // Taken before the work is posted, so a late write does not shift the time.
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    json::Ordered line = {{"event", "text_preparation"},
                          {"time", time.toStdString()},
                          {"source", source.toStdString()},
                          {"prepared", nullptr}};
    if (prepared) {
        line["prepared"] = prepared->toStdString();
    } else {
        // "prepared" stays null beside the error, so that key is present in both cases.
        line["error"] = prepared.error().message.toStdString();
    }
    if (auto directory = applicationSupportDirectory()) {
        postToBackground([directory = *std::move(directory), line = std::move(line)] {
            appendTrace(directory, line);
        });
    }
}

}  // namespace talvine::desk
