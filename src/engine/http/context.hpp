#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <functional>
#include <memory>
#include <set>

#include "engine/http/blocking_pool.hpp"
#include "engine/http/message.hpp"

/// Shared by the three sources that use Asio, and included nowhere else.
namespace talvine::engine::http {

namespace asio = boost::asio;
using Socket = asio::ip::tcp::socket;

/// Completion token: `co_await` yields the error code and the results, and never throws.
inline constexpr auto kWithError = asio::as_tuple_t<asio::use_awaitable_t<>>{};

/// The memory that request bodies may hold between them.
class BodyBudget {
public:
    /// What one body holds; it is given back when this is destroyed.
    class Share {
    public:
        explicit Share(BodyBudget& budget) : budget_(budget) {}
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { budget_.held_ -= bytes_; }

        /// Whether the share may grow by `bytes`: always while no other body holds any.
        [[nodiscard]] bool grow(std::uint64_t bytes);

    private:
        BodyBudget& budget_;
        std::uint64_t bytes_ = 0;
    };

    std::uint64_t limit = 0;

private:
    std::uint64_t held_ = 0;
};

/// What the connections of one server share. Only its I/O thread touches this.
class Context {
public:
    /// While this exists the socket owes nobody an answer, so stopping the server closes it.
    class Interruptible {
    public:
        Interruptible(Context& context, Socket& socket);
        Interruptible(const Interruptible&) = delete;
        Interruptible& operator=(const Interruptible&) = delete;
        ~Interruptible() { context_.interruptible_.erase(&socket_); }

    private:
        Context& context_;
        Socket& socket_;
    };

    /// Takes the service and makes the pool for its handlers.
    void start(Service service);
    const Service& service() const { return service_; }
    BodyBudget& bodies() { return bodies_; }

    bool is_stopping() const { return stopping_; }
    void stop();

    /// Runs `work` on the pool and resumes on the I/O thread, rethrowing what it threw. Pass a
    /// named function: GCC 12 destroys a temporary lambda in a `co_await` expression twice.
    asio::awaitable<void> run_blocking(const std::function<void()>& work);

private:
    Service service_;
    BodyBudget bodies_;
    bool stopping_ = false;
    std::set<Socket*> interruptible_;
    std::unique_ptr<BlockingPool> pool_;
};

void close(Socket& socket);

/// Serves the requests of one connection until it ends.
asio::awaitable<void> serve_connection(Context& context, Socket socket);

/// Completes the handshake of `request` with the extra `headers`, and sends the feed until its end.
asio::awaitable<void> serve_websocket(Context& context, Socket socket, const Request& request,
                                      const Headers& headers, Feed& feed);

}  // namespace talvine::engine::http
