// A WebSocket that sends a feed. One coroutine writes; another reads, only to notice the client.

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "base/scope_exit.hpp"
#include "engine/http/context.hpp"

namespace talvine::engine::http {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

using Clock = asio::steady_timer::clock_type;

/// How long the client gets to take the last message and close its side.
constexpr std::chrono::seconds kLingerTimeout{2};

/// Shared by the two coroutines, whichever ends last.
struct Session {
    explicit Session(Socket socket) : stream(std::move(socket)), wake(stream.get_executor()) {}

    // Cancelling wakes a writer that is asleep; the flag keeps the request for one that is busy.
    // Several requests before its next look become one message.
    void request_message() {
        message_due = true;
        wake.cancel();
    }

    /// Returns at the deadline, or early when `wake` is cancelled.
    asio::awaitable<void> sleep_until(Clock::time_point deadline) {
        wake.expires_at(deadline);
        co_await wake.async_wait(kWithError);
    }

    websocket::stream<Socket, false> stream;
    asio::steady_timer wake;
    // True from the start, so the first snapshot goes out without waiting for a change.
    bool message_due = true;
    bool client_gone = false;
};

asio::awaitable<bool> shake_hands(Session& session, const Request& request,
                                  const Headers& headers) {
    // The request has been read already, so it is rebuilt for Beast, which then reads no head from
    // the socket.
    websocket::request_type upgrade;
    upgrade.method(beast::http::verb::get);
    upgrade.target(request.path);
    for (const auto& [name, value] : request.headers) {
        upgrade.insert(name, value);
    }
    session.stream.set_option(
        websocket::stream_base::decorator([headers](websocket::response_type& response) {
            for (const auto& [name, value] : headers) {
                response.set(name, value);
            }
        }));
    const auto [error] = co_await session.stream.async_accept(upgrade, kWithError);
    co_return !error;
}

asio::awaitable<void> watch_client(std::shared_ptr<Session> session) {
    // Beast answers pings inside a read, which does not complete for them.
    session->stream.control_callback([&self = *session](websocket::frame_type kind, auto) {
        if (kind != websocket::frame_type::close) self.request_message();
    });
    std::array<char, 1024> discarded{};
    for (;;) {
        const auto [error, count] =
            co_await session->stream.async_read_some(asio::buffer(discarded), kWithError);
        if (error) break;
        if (session->stream.is_message_done()) session->request_message();
    }
    session->client_gone = true;
    session->wake.cancel();
}

asio::awaitable<void> send_feed(Context& context, Session& session, Feed& feed) {
    std::optional<Feed::Snapshot> snapshot;
    const std::function<void()> take_snapshot = [&] { snapshot = feed.snapshot(); };
    while (!session.client_gone) {
        // Clearing the flag before the snapshot lets a change during the snapshot or the write set
        // it again and cause another round. Cleared afterwards, that change would be lost.
        if (!std::exchange(session.message_due, false)) {
            co_await session.sleep_until(Clock::time_point::max());
            continue;
        }
        co_await context.run_blocking(take_snapshot);
        if (!snapshot) break;
        const auto [error, count] =
            co_await session.stream.async_write(asio::buffer(snapshot->text), kWithError);
        if (error || snapshot->is_last) break;
    }
}

/// There is no closing handshake; half-closing first keeps a reset from destroying the last
/// message.
asio::awaitable<void> hang_up(Session& session) {
    beast::error_code ignored;
    session.stream.next_layer().shutdown(Socket::shutdown_send, ignored);
    const auto deadline = Clock::now() + kLingerTimeout;
    // A change in the feed cancels the same timer, so waking up early does not mean that the
    // client has gone.
    while (!session.client_gone && Clock::now() < deadline) {
        co_await session.sleep_until(deadline);
    }
}

}  // namespace

asio::awaitable<void> serve_websocket(Context& context, Socket socket, const Request& request,
                                      const Headers& headers, Feed& feed) {
    const auto executor = socket.get_executor();
    // The order of these three matters, as they are destroyed in reverse: the socket is closed,
    // which ends the pending read of watch_client(), then the context forgets it, and last this
    // pointer lets go of the session.
    const auto session = std::make_shared<Session>(std::move(socket));
    const Context::Interruptible interruptible(context, session->stream.next_layer());
    const ScopeExit end_reading([&] { close(session->stream.next_layer()); });
    if (!co_await shake_hands(*session, request, headers)) co_return;

    // The weak pointer lets the feed keep this callback without keeping the session, and posting
    // leaves the session's flags to its executor. It is registered before the first snapshot, so
    // that no change falls between the two.
    feed.on_change([executor, weak = std::weak_ptr(session)] {
        asio::post(executor, [weak] {
            if (const auto alive = weak.lock()) alive->request_message();
        });
    });
    // The reader has its own shared pointer and uses neither `context`, `request` nor `feed`,
    // since it may end after this function has returned.
    asio::co_spawn(executor, watch_client(session), asio::detached);
    co_await send_feed(context, *session, feed);
    co_await hang_up(*session);
}

}  // namespace talvine::engine::http
