#pragma once

#include <boost/asio/steady_timer.hpp>
#include <memory>

#include "engine/http/context.hpp"

namespace talvine::engine::http {

/// The time by which a connection's peer must have done what the connection waits for it to do.
/// When it passes during the wait, the socket is closed, which ends the wait with an error. The
/// connection moves it for every request and every read or write, so moving it later is only a
/// store: the timer keeps the time it was set for, and when it fires before the deadline it is set
/// again for the deadline. Only a deadline earlier than the timer's time sets the timer at once.
class Deadline {
public:
    using Clock = asio::steady_timer::clock_type;

    Deadline(const asio::any_io_executor& executor, Socket& socket);
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline();

    /// While this exists the connection waits for its peer, until the time it was made with.
    class Wait {
    public:
        Wait(Deadline& deadline, Clock::time_point until);
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;
        ~Wait();

    private:
        Deadline& deadline_;
    };

    [[nodiscard]] Wait until(Clock::time_point until) { return {*this, until}; }
    [[nodiscard]] Wait after(Clock::duration duration) { return {*this, Clock::now() + duration}; }

    /// Whether the socket was closed because a wait outlasted its deadline.
    bool expired() const;

private:
    struct Watch;

    /// Shared with the timer's handler, which may run after the connection has ended.
    std::shared_ptr<Watch> watch_;
};

}  // namespace talvine::engine::http
