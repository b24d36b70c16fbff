#include "engine/http/deadline.hpp"

namespace talvine::engine::http {

struct Deadline::Watch : std::enable_shared_from_this<Watch> {
    Watch(const asio::any_io_executor& executor, Socket& socket)
        : timer(executor), socket(&socket) {}

    /// Sets the timer for `when`. A wait that the timer let go of may still be due to run, when it
    /// had fired already: it finds that its round has passed and does nothing.
    void set_timer(Clock::time_point when) {
        timer_set_for = when;
        timer.expires_at(when);
        timer.async_wait(
            [watch = shared_from_this(), round = ++rounds](const boost::system::error_code& error) {
                if (!error && round == watch->rounds) watch->fired();
            });
    }

    void fired() {
        timer_set_for = Clock::time_point::max();
        if (socket == nullptr || deadline == Clock::time_point::max()) return;
        if (Clock::now() < deadline) {
            set_timer(deadline);
            return;
        }
        expired = true;
        close(*socket);
    }

    asio::steady_timer timer;
    /// Nothing once the connection has ended.
    Socket* socket;
    /// The latest: `max` while the connection waits for nothing.
    Clock::time_point deadline = Clock::time_point::max();
    Clock::time_point timer_set_for = Clock::time_point::max();
    std::uint64_t rounds = 0;
    bool expired = false;
};

Deadline::Deadline(const asio::any_io_executor& executor, Socket& socket)
    : watch_(std::make_shared<Watch>(executor, socket)) {}

Deadline::~Deadline() {
    watch_->socket = nullptr;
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
