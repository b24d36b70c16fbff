#pragma once

#include <stop_token>
#include <vector>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"
#include "prepare/markdown/table_mode.hpp"
#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::desk {

struct TextPreparationRequest {
    QString source;
    prepare::TableMode tableMode = prepare::TableMode::Latex;
    bool english = false;
    std::vector<prepare::TexPackage> packages;
};

/// One preparation on a background thread. Copies refer to the same job.
class TextPreparationJob {
public:
    /// The prepared text; a failure of the kind `Cancelled`; or "Text preparation failed".
    Task<Outcome<QString>> result() const { return result_.wait(); }

    /// Completes when the worker has ended.
    Task<> cancel() const;

private:
    friend TextPreparationJob startTextPreparation(TextPreparationRequest request);

    std::stop_source stop_;
    Completion<Outcome<QString>> result_;
};

TextPreparationJob startTextPreparation(TextPreparationRequest request);

/// When TALVINE_TRACE_TEXT is "1", appends a line about a finished preparation to
/// "text-preparation.jsonl" in the application-support directory. It neither waits nor fails.
void tracePreparation(const QString& source, const Outcome<QString>& prepared);

}  // namespace talvine::desk
