#include "updater/program/conversation.hpp"

#include "base/strings.hpp"
#include "platform/child_process.hpp"
#include "updater/protocol.hpp"

namespace talvine::updater {
namespace {

/// The application says two short lines at most.
constexpr std::uint64_t kMaxInputBytes = 4096;

}  // namespace

UpdaterResult<Conversation> Conversation::open(std::string token) {
    platform::File input = TRY(platform::File::standard_input());
    return Conversation(std::move(input), std::move(token));
}

bool Conversation::interrupted() const {
    return platform::wait_readable(input_, std::chrono::milliseconds::zero()).value_or(true);
}

UpdaterResult<> Conversation::awaitConsent() {
    platform::File output = TRY(platform::File::standard_output());
    TRY(output.write_all(kReadyPrefix + token_ + '\n'));

    // The input ends after an abort, and otherwise when the application exits.
    const Bytes input = TRY(input_.read_to_end(kMaxInputBytes));
    const auto lines = split_lines(as_text(input));
    if (!is_one_of(kArmPrefix + token_, lines) || is_one_of(kAbortPrefix + token_, lines)) {
        return reject("cancelled");
    }
    return {};
}

}  // namespace talvine::updater
