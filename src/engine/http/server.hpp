#pragma once

#include <functional>
#include <memory>

#include "engine/http/message.hpp"
#include "engine/http/socket_address.hpp"
#include "platform/os_error.hpp"

namespace talvine::engine::http {

/// An HTTP/1.1 and WebSocket server. One thread moves the bytes of all connections, heads and
/// bodies; handlers run on a bounded pool beside it.
class Server {
public:
    /// Starts listening. From here on SIGINT and SIGTERM ask the server to stop.
    static platform::OsResult<Server> bind(const SocketAddress& address);

    /// With the port that the system chose, if it was asked to.
    SocketAddress local_address() const;

    /// A function that asks the server to stop. Any thread may call it, even once the server is
    /// gone.
    std::function<void()> stop_trigger() const;

    /// Serves until asked to stop. Then it calls `on_stop`, drops idle connections and WebSockets,
    /// and returns when the exchanges under way have finished.
    void run(Service service, std::function<void()> on_stop);

private:
    class Listener;

    explicit Server(std::shared_ptr<Listener> listener) : listener_(std::move(listener)) {}

    std::shared_ptr<Listener> listener_;
};

}  // namespace talvine::engine::http
