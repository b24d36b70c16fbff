/*
 * Accepts connections on one event-loop thread and keeps the books on which of them may stay.
 * run() starts the context, and one coroutine then accepts sockets and spawns serve_connection()
 * for those that admit() lets in. When the bound is reached, the longest idle connection is closed
 * to make room. Work that blocks goes to a pool through run_blocking(), whose threads come back by
 * posting to the executor. Signals and the stop trigger both end in Listener::stop(), and run()
 * returns once the remaining coroutines are done.
 */
#include "engine/http/server.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>

#include <sys/ioctl.h>

#include "base/numeric.hpp"
#include "engine/http/context.hpp"
#include "platform/process.hpp"

namespace talvine::engine::http {
namespace {

/// Accepting fails while the process is out of descriptors; trying again at once would only spin.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

/// Descriptors kept for what is not a connection: the listener, the task store, and the files and
/// child processes of the handlers.
constexpr std::uint64_t kReservedDescriptors = 128;
/// A connection may hold a file that it sends, besides its socket.
constexpr std::uint64_t kDescriptorsPerConnection = 2;
/// What the heads of all connections may hold between them, however many descriptors there are.
constexpr std::uint64_t kHeadMemory = 256 << 20;

// Subtracting no more than there is keeps the unsigned difference from wrapping. With 1024
// descriptors, 896 are free and allow 448 connections, unless the memory for heads allows fewer;
// with 100, none are free and the result is still 1.
std::size_t connection_bound(std::uint64_t descriptors) {
    const std::uint64_t free = descriptors - std::min(descriptors, kReservedDescriptors);
    const std::uint64_t bound =
        std::min(free / kDescriptorsPerConnection, kHeadMemory / kMaxHeadBytes);
    return std::max<std::size_t>(1, saturate_cast<std::size_t>(bound));
}

/// Whether the peer has acknowledged all that was sent, the end of the stream included.
bool is_received(Socket& socket) {
    int unacknowledged = 0;
    return ::ioctl(socket.native_handle(), TIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

bool is_out_of_descriptors(const boost::system::error_code& error) {
    return error == boost::asio::error::no_descriptors ||
           error == boost::system::errc::too_many_files_open_in_system;
}

void log_connection_failure(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        spdlog::error("连接异常中止：{}", error.what());
    }
}

}  // namespace

void close(Socket& socket) {
    boost::system::error_code ignored;
    socket.close(ignored);
}

Context::Interruptible::Interruptible(Context& context, Socket& socket, Drop drop)
    : context_(context), idle_(&socket, drop) {
    context.interruptible_.push_back(idle_);
    // stop() closes only the sockets that are listed when it runs, so one registered later is
    // closed here, or run() would go on waiting for it.
    if (context.stopping_) close(socket);
}

Context::Interruptible::~Interruptible() {
    if (idle_.socket == nullptr) --context_.dropping_;
    context_.interruptible_.erase(context_.interruptible_.iterator_to(idle_));
}

std::optional<Context::Admission> Context::admit() {
    // Dropped connections are subtracted because their sockets are closed already, though their
    // coroutines have yet to end. With a bound of 448, 450 connections of which 3 are dropping
    // make 447, so the new one gets in without another being dropped.
    if (connections_ - dropping_ >= max_connections_ && !drop_oldest_idle()) return std::nullopt;
    return Admission(*this);
}

bool Context::drop_oldest_idle() {
    const auto oldest = std::ranges::find_if(interruptible_, [](const Idle& idle) {
        return idle.drop == Drop::ToMakeRoom ||
               (idle.drop == Drop::OnceReceived && is_received(*idle.socket));
    });
    if (oldest == interruptible_.end()) return false;
    // The null pointer keeps stop() from using the socket again and tells the destructor to take
    // back the count in `dropping_`. Drop::Never keeps the search from choosing this entry, and
    // dereferencing its null pointer, a second time.
    close(*std::exchange(oldest->socket, nullptr));
    oldest->drop = Drop::Never;
    ++dropping_;
    return true;
}

void Context::start(Service service) {
    service_ = std::move(service);
    bodies_.limit = service_.body_memory;
    max_connections_ = connection_bound(platform::descriptor_limit());
    pool_ = std::make_unique<BlockingPool>(service_.handler_threads);
}

void Context::stop() {
    stopping_ = true;
    for (const Idle& idle : interruptible_) {
        if (idle.socket != nullptr) close(*idle.socket);
    }
}

Context::Placing::Placing(Context& context, bool has_body)
    : context_(context), has_body_(has_body) {
    ++context.placing_;
    if (!has_body) ++context.placing_without_body_;
}

void Context::Placing::body_received() {
    if (!std::exchange(has_body_, true)) --context_.placing_without_body_;
}

void Context::Placing::decided() {
    if (!decided_.exchange(true)) ++context_.decided_;
}

Context::Placing::~Placing() {
    body_received();
    if (decided_) --context_.decided_;
    --context_.placing_;
    if (!context_.place_waits_.empty()) context_.place_waits_.front()->cancel();
}

void Context::pass_on_place(bool refused) {
    // cancel() only queues the end of a wait, so the erase in wait_for_place() cannot run in the
    // middle of this loop. A refusal wakes all who wait, otherwise just the first in line.
    for (asio::steady_timer* wait : place_waits_) {
        wait->cancel();
        if (!refused) return;
    }
}

// Ends at `until`, or earlier when the timer is cancelled, without telling which, so the caller
// has to check its condition again. The list points to a timer in this coroutine's frame, which is
// why the entry must be erased before returning.
asio::awaitable<void> Context::wait_for_place(asio::steady_timer::time_point until) {
    asio::steady_timer wait(co_await asio::this_coro::executor, until);
    const auto place = place_waits_.insert(place_waits_.end(), &wait);
    co_await wait.async_wait(kWithError);
    place_waits_.erase(place);
}

asio::awaitable<void> Context::run_blocking(const std::function<void()>& work) {
    const auto executor = co_await asio::this_coro::executor;
    // The cancellation is posted to this very thread, so it cannot overtake the wait below.
    asio::steady_timer finished(executor, asio::steady_timer::time_point::max());
    std::packaged_task<void()> task(std::cref(work));
    std::future<void> outcome = task.get_future();
    // The pool thread uses `work`, `task` and `finished` by reference, which holds because this
    // frame stays suspended until the posted cancellation has run. `executor` is copied, since the
    // thread may still be inside post() when the frame is gone.
    pool_->spawn([&task, &finished, executor] {
        task();
        asio::post(executor, [&finished] { finished.cancel(); });
    });
    co_await finished.async_wait(kWithError);
    outcome.get();
}

class Server::Listener {
public:
    /// Throws `boost::system::system_error`.
    explicit Listener(const asio::ip::tcp::endpoint& endpoint) : acceptor_(io_, endpoint) {}

    asio::ip::tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }

    void request_stop() {
        // Posting moves the stop to the thread inside io_.run(). A request made before run() stays
        // queued until then, when `on_stop_` has been set.
        asio::post(io_, [this] { stop(); });
    }

    void run(Service service, std::function<void()> on_stop) {
        context_.start(std::move(service));
        on_stop_ = std::move(on_stop);
        signals_.async_wait([this](const boost::system::error_code&, int) { stop(); });
        asio::co_spawn(io_, accept_connections(), [](const std::exception_ptr& failure) {
            if (failure) std::rethrow_exception(failure);
        });
        io_.run();
    }

private:
    asio::awaitable<void> accept_connections() {
        while (!context_.is_stopping()) {
            // stop() closes the acceptor, which completes a pending accept with an error; the loop
            // then sees that the context is stopping and ends.
            auto [error, socket] = co_await acceptor_.async_accept(kWithError);
            if (!error) {
                if (auto admission = context_.admit()) {
                    asio::co_spawn(
                        io_, serve_connection(context_, std::move(socket), std::move(*admission)),
                        log_connection_failure);
                } else {
                    close(socket);
                }
            } else if (is_out_of_descriptors(error) && context_.drop_oldest_idle()) {
                // Something else holds the descriptors that the bound keeps free.
            } else if (!context_.is_stopping()) {
                asio::steady_timer pause(io_, kAcceptRetryDelay);
                co_await pause.async_wait(kWithError);
            }
        }
    }

    void stop() {
        // Cancelling the signal wait below runs its handler, which calls this once more, and a
        // trigger may follow a signal. Just the first call has an effect.
        if (context_.is_stopping()) return;
        on_stop_();
        context_.stop();
        acceptor_.close();
        signals_.cancel();
        signals_.clear();  // A second signal ends the process without waiting for anybody.
    }

    asio::io_context io_{1};
    asio::ip::tcp::acceptor acceptor_;
    asio::signal_set signals_{io_, SIGINT, SIGTERM};
    std::function<void()> on_stop_;
    // Last, so that the pool's threads are joined while the executor they post to still exists.
    Context context_;
};

platform::OsResult<Server> Server::bind(const SocketAddress& address) {
    try {
        // Text that is no IP address throws the same type as a failed bind or listen, so both come
        // back as an OsError.
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address.ip), address.port);
        return Server(std::make_shared<Listener>(endpoint));
    } catch (const boost::system::system_error& error) {
        return fail(platform::OsError{error.code().value()});
    }
}

SocketAddress Server::local_address() const {
    const auto endpoint = listener_->endpoint();
    return {endpoint.address().to_string(), endpoint.port()};
}

std::function<void()> Server::stop_trigger() const {
    return [weak = std::weak_ptr(listener_)] {
        if (const auto listener = weak.lock()) listener->request_stop();
    };
}

void Server::run(Service service, std::function<void()> on_stop) {
    listener_->run(std::move(service), std::move(on_stop));
}

}  // namespace talvine::engine::http
