#include "engine/http/deadline.hpp"

namespace talvine::engine::http {

struct Deadline::Watch : std::enable_shared_from_this<Watch> {
    Watch(const asio::any_io_executor& executor, Socket& socket)
        : timer(executor), socket(&socket) {}

    /// Sets the timer for `when`. The wait that this cancels ends with an error and does nothing:
    /// were it to set the timer again, each setting would cancel the one before, without end. A
    /// firing that was already due to run when the timer was set again only looks at the deadline
    /// once more.
    void set_timer(Clock::time_point when) {
        timer_set_for = when;
        timer.expires_at(when);
        timer.async_wait([watch = shared_from_this()](const boost::system::error_code& error) {
            if (!error) watch->fired();
        });
    }

    void fired() {
        timer_set_for = Clock::time_point::max();
        if (deadline == Clock::time_point::max()) return;
        if (Clock::now() < deadline) {
            set_timer(deadline);
            return;
        }
        expired = true;
        close(*socket);
    }

    asio::steady_timer timer;
    /// Only used during a wait, and a wait ends before the connection does.
    Socket* socket;
    /// The latest: `max` while the connection waits for nothing.
    Clock::time_point deadline = Clock::time_point::max();
    Clock::time_point timer_set_for = Clock::time_point::max();
    bool expired = false;
};

Deadline::Deadline(const asio::any_io_executor& executor, Socket& socket)
    : watch_(std::make_shared<Watch>(executor, socket)) {}

Deadline::~Deadline() {
    watch_->timer.cancel();
}

Deadline::Wait::Wait(Deadline& deadline, Clock::time_point until) : deadline_(deadline) {
    Watch& watch = *deadline.watch_;
    watch.deadline = until;
    if (until < watch.timer_set_for) watch.set_timer(until);
}

Deadline::Wait::~Wait() {
    deadline_.watch_->deadline = Clock::time_point::max();
}

bool Deadline::expired() const {
    return watch_->expired;
}

}  // namespace talvine::engine::http
