#pragma once

#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/intrusive/list.hpp>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

#include "engine/http/blocking_pool.hpp"
#include "engine/http/body_budget.hpp"
#include "engine/http/message.hpp"

/// Shared by the sources that use Asio, and included nowhere else.
namespace talvine::engine::http {

namespace asio = boost::asio;
using Socket = asio::ip::tcp::socket;

/// Completion token: `co_await` yields the error code and the results, and never throws.
inline constexpr auto kWithError = asio::as_tuple_t<asio::use_awaitable_t<>>{};

/// A request's head, as it waits to be read in full, holds up to this many bytes.
inline constexpr std::uint32_t kMaxHeadBytes = 64 * 1024;

/// What the connections of one server share. Only its I/O thread touches this, except for the count
/// of places whose handlers are done, which the handlers' threads raise.
class Context {
public:
    /// What may be dropped to make room for another connection: one that waits for a request's
    /// head, and one that has answered, once the peer has received all of the answer. Until then,
    /// closing a socket with unread input would reset it and destroy the answer in flight.
    enum class Drop { Never, ToMakeRoom, OnceReceived };

private:
    /// Held by its `Interruptible`, so that marking a socket costs no allocation.
    struct Idle : boost::intrusive::list_base_hook<> {
        Idle(Socket* socket, Drop drop) : socket(socket), drop(drop) {}
        Socket* socket;
        Drop drop;
    };

public:
    /// While this exists the socket owes nobody an answer, so stopping the server closes it.
    class Interruptible {
    public:
        Interruptible(Context& context, Socket& socket, Drop drop = Drop::Never);
        Interruptible(const Interruptible&) = delete;
        Interruptible& operator=(const Interruptible&) = delete;
        ~Interruptible();

    private:
        Context& context_;
        Idle idle_;
    };

    /// A place among the open connections, held while it exists.
    class Admission {
    public:
        explicit Admission(Context& context) : context_(&context) { ++context.connections_; }
        Admission(Admission&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}
        Admission& operator=(Admission&&) = delete;
        ~Admission() {
            if (context_ != nullptr) --context_->connections_;
        }

    private:
        Context* context_;
    };

    /// Takes the service and makes the pool for its handlers.
    void start(Service service);
    /// A place for a new connection. Past the bound the connection that has waited longest and
    /// may be dropped is dropped for it, so that clients which never finish their heads, or go on
    /// sending after their answer, cannot shut everyone else out; nothing when none may be.
    std::optional<Admission> admit();
    /// Whether a connection was dropped to make room, which frees its descriptor.
    bool drop_oldest_idle();
    const Service& service() const { return service_; }
    BodyBudget& bodies() { return bodies_; }

    bool is_stopping() const { return stopping_; }
    void stop();

    /// Held from the screening of a request that found a place until its handler is done.
    class Placing {
    public:
        /// `has_body`: the whole body has come already, or there is none to read.
        Placing(Context& context, bool has_body);
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;
        ~Placing();

        /// Once the body is in, only the handler decides the request, and it waits for no peer.
        void body_received();
        /// Called on the handler's thread once the handler is done: the place is taken, and the
        /// service counts it, or it was given back. Either way a request screened from then on
        /// does not wait for it, though its connection may take a while to get back to it on a
        /// busy processor. A request screened between the service's counting a place taken and
        /// this call counts that place twice, and may wait for it.
        void decided();

    private:
        Context& context_;
        bool has_body_;
        std::atomic<bool> decided_{false};
    };

    /// Whether every one of `free_places` may be taken by a request before this one.
    bool are_places_in_play(std::uint64_t free_places) const {
        return placing_ - decided_ >= free_places;
    }
    /// Whether a request that holds a place waits for its body, which a slow peer may take long
    /// to send.
    bool are_bodies_in_play() const { return placing_without_body_ > 0; }
    /// Until one of those requests is done, or `until`. Only the first in line is woken, as every
    /// request that waits would find the same: it passes on what it found with `pass_on_place`.
    asio::awaitable<void> wait_for_place(asio::steady_timer::time_point until);
    /// For a request that has waited and no longer does: one that was refused wakes all the
    /// others, who are refused as well; one that took a place, or needs none, wakes the next, who
    /// may find another.
    void pass_on_place(bool refused);

    /// Runs `work` on the pool and resumes on the I/O thread, rethrowing what it threw. Pass a
    /// named function: GCC 12 destroys a temporary lambda in a `co_await` expression twice.
    asio::awaitable<void> run_blocking(const std::function<void()>& work);

private:
    Service service_;
    BodyBudget bodies_;
    bool stopping_ = false;
    /// Oldest first.
    boost::intrusive::list<Idle> interruptible_;
    std::size_t max_connections_ = 0;
    std::size_t connections_ = 0;
    /// Connections that were dropped and have not yet ended.
    std::size_t dropping_ = 0;
    std::unique_ptr<BlockingPool> pool_;
    std::size_t placing_ = 0;
    std::size_t placing_without_body_ = 0;
    /// Of those placing, the ones whose handlers are done.
    std::atomic<std::size_t> decided_{0};
    /// Of the requests that wait for a place.
    std::list<asio::steady_timer*> place_waits_;
};

void close(Socket& socket);

/// Serves the requests of one connection until it ends.
asio::awaitable<void> serve_connection(Context& context, Socket socket,
                                       Context::Admission admission);

/// Completes the handshake of `request` with the extra `headers`, and sends the feed until its end.
asio::awaitable<void> serve_websocket(Context& context, Socket socket, const Request& request,
                                      const Headers& headers, Feed& feed);

}  // namespace talvine::engine::http
