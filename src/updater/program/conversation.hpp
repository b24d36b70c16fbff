#pragma once

#include <string>

#include "platform/file.hpp"
#include "updater/updater_failure.hpp"

namespace talvine::updater {

/// The updater's end of the standard streams that it shares with the application.
class Conversation {
public:
    static UpdaterResult<Conversation> open(std::string token);

    /// Before the ready line, anything that the application says or does means "stop".
    bool interrupted() const;

    /// Reports readiness and listens until the application closes its end. Fails with `cancelled`
    /// unless it armed the update and did not take that back.
    UpdaterResult<> awaitConsent();

private:
    Conversation(platform::File input, std::string token)
        : input_(std::move(input)), token_(std::move(token)) {}

    platform::File input_;
    std::string token_;
};

}  // namespace talvine::updater
