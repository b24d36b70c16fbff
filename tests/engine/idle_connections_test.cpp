#include <gmock/gmock.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <optional>

#include "engine/http/context.hpp"

namespace talvine::engine::http {
namespace {

/// Connections that owe nobody an answer are dropped oldest first to make room, but only those
/// that may be; whatever ended its wait leaves the others in their order; stopping closes the
/// rest, and any that begins to wait afterwards.
TEST(IdleConnections, TheOldestThatMayBeDroppedGoesFirstAndStoppingClosesTheRest) {
    asio::io_context io;
    Context context;
    std::array<Socket, 5> sockets{Socket(io), Socket(io), Socket(io), Socket(io), Socket(io)};
    for (Socket& socket : sockets) {
        socket.open(asio::ip::tcp::v4());
    }
    std::optional<Context::Interruptible> busy(std::in_place, context, sockets[0]);
    std::optional<Context::Interruptible> first(std::in_place, context, sockets[1],
                                                Context::Drop::ToMakeRoom);
    std::optional<Context::Interruptible> ended(std::in_place, context, sockets[2],
                                                Context::Drop::ToMakeRoom);
    std::optional<Context::Interruptible> second(std::in_place, context, sockets[3],
                                                 Context::Drop::ToMakeRoom);
    ended.reset();

    EXPECT_TRUE(context.drop_oldest_idle());
    EXPECT_FALSE(sockets[1].is_open());
    EXPECT_TRUE(sockets[3].is_open());
    EXPECT_TRUE(context.drop_oldest_idle());
    EXPECT_FALSE(sockets[3].is_open());
    EXPECT_FALSE(context.drop_oldest_idle());
    EXPECT_TRUE(sockets[0].is_open());
    EXPECT_TRUE(sockets[2].is_open());

    first.reset();
    second.reset();
    context.stop();
    EXPECT_FALSE(sockets[0].is_open());
    EXPECT_TRUE(sockets[2].is_open());
    const Context::Interruptible late(context, sockets[4], Context::Drop::ToMakeRoom);
    EXPECT_FALSE(sockets[4].is_open());
}

}  // namespace
}  // namespace talvine::engine::http
