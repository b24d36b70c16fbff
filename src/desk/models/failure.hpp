#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "base/result.hpp"

namespace talvine::desk {

/// Why an operation of the application failed. `message` is the text to show or to log.
struct Failure {
    enum class Kind {
        Engine,    ///< A task ended badly in the engine.
        Api,       ///< The engine refused a request, or its reply broke the protocol.
        Picker,    ///< The chosen document cannot be used; `code` says why.
        Timeout,   ///< No answer in time.
        Format,    ///< Data of the wrong form or type.
        Io,        ///< The network, a file or a child process.
        State,     ///< Not possible now, or not with this engine.
        Cancelled  ///< Stopped on request.
    };

    Kind kind = Kind::State;
    QString message;
    std::optional<QString> code;                       ///< Such as "queue_full".
    std::optional<std::int64_t> estimatedWaitSeconds;  ///< Suggested after a full queue.
    std::optional<int> statusCode;                     ///< Of the HTTP reply, if there was one.

    /// Whether the engine, rather than the way to it, is the source.
    bool isEngineFailure() const { return kind == Kind::Engine || kind == Kind::Api; }
};

/// A value, or the failure that prevented it.
template <class T = void>
using Outcome = Result<T, Failure>;

/// A failure to return: `return failure(Failure::Kind::Timeout, "Task timed out");`.
inline tl::unexpected<Failure> failure(Failure::Kind kind, QString message,
                                       std::optional<QString> code = std::nullopt) {
    return tl::unexpected(Failure{kind, std::move(message), std::move(code)});
}

inline tl::unexpected<Failure> formatError(QString message) {
    return failure(Failure::Kind::Format, std::move(message));
}

/// Carries the result of a library call into the application, keeping its code and message.
template <class T>
Outcome<T> toOutcome(Result<T> result, Failure::Kind kind) {
    return std::move(result).map_error([kind](const CoreError& error) {
        return Failure{kind, QString::fromStdString(error.message),
                       QString::fromStdString(std::string(error.code))};
    });
}

}  // namespace talvine::desk
