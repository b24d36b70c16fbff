#include "engine/http/peer_socket.hpp"

#include <gmock/gmock.h>

#include <array>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <optional>
#include <string>

#include "engine/http/deadline.hpp"

namespace talvine::engine::http {
namespace {

using namespace std::chrono_literals;
using Clock = Deadline::Clock;

/// A connection over loopback: the client's socket, and the server's end as the engine holds it.
struct Loopback {
    Loopback() {
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
        client.connect(acceptor.local_endpoint());
        server.emplace(acceptor.accept());
        deadline.emplace(server->get_executor(), *server);
    }

    void send(std::string_view bytes) { asio::write(client, asio::buffer(bytes)); }

    struct Read {
        boost::system::error_code error;
        std::string bytes;
        Clock::duration took{};
    };

    /// One read into room for `room` bytes, waited for `within` at most, and for ten seconds at
    /// most by the test.
    Read read(std::size_t room, std::optional<Clock::duration> within = std::nullopt) {
        std::string buffer(room, '\0');
        std::optional<Read> read;
        const auto start = Clock::now();
        std::optional<Deadline::Wait> waiting;
        if (within) waiting.emplace(*deadline, start + *within);
        server->async_read_some(
            asio::buffer(buffer), [&](const boost::system::error_code& error, std::size_t count) {
                read = Read{error, buffer.substr(0, count), Clock::now() - start};
            });
        io.restart();
        while (!read && Clock::now() < start + 10s) {
            io.run_one_for(10s);
        }
        EXPECT_TRUE(read) << "the read did not end";
        return read.value_or(Read{});
    }

    /// Lets the event loop take what it finds, with nothing waiting to read. Without work to do it
    /// would not look at the sockets at all.
    void turn() {
        const auto working = asio::make_work_guard(io);
        io.restart();
        io.poll();
    }

    asio::io_context io{1};
    Socket client{io};
    std::optional<PeerSocket> server;
    std::optional<Deadline> deadline;
};

/// A read that takes all there is tells the event loop that the socket is empty; what comes later
/// must still be found, whether it comes while a read waits or while none does.
TEST(PeerSocket, FindsWhatComesAfterAReadThatEmptiedIt) {
    Loopback loopback;
    loopback.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(loopback.read(1024).bytes, "GET / HTTP/1.1\r\n\r\n");

    loopback.send("second");
    loopback.turn();
    EXPECT_EQ(loopback.read(1024).bytes, "second");

    // A read whose room the bytes fill exactly may have left more behind.
    loopback.send("0123456789");
    loopback.turn();
    EXPECT_EQ(loopback.read(4).bytes, "0123");
    EXPECT_EQ(loopback.read(1024).bytes, "456789");

    loopback.send("late");  // after the read has begun to wait
    EXPECT_EQ(loopback.read(1024).bytes, "late");

    // An end of the stream that came with the last bytes brings no event of its own after them.
    loopback.send("last");
    loopback.client.shutdown(Socket::shutdown_send);
    loopback.turn();
    EXPECT_EQ(loopback.read(1024).bytes, "last");
    EXPECT_EQ(loopback.read(1024).error, asio::error::eof);
}

/// Each read takes the room of the one before, which grows for a handler larger than any before.
TEST(PeerSocket, ReadsForHandlersOfAnySize) {
    Loopback loopback;
    loopback.send("small");
    EXPECT_EQ(loopback.read(16).bytes, "small");

    std::array<char, 4096> carried{};
    carried.fill('!');
    std::string buffer(16, '\0');
    std::optional<std::string> got;
    loopback.send("large");
    loopback.server->async_read_some(
        asio::buffer(buffer),
        [&got, &buffer, carried](const boost::system::error_code& error, std::size_t count) {
            got = error ? "failed" : buffer.substr(0, count) + carried.front() + carried.back();
        });
    loopback.io.restart();
    const auto start = Clock::now();
    while (!got && Clock::now() < start + 10s) {
        loopback.io.run_one_for(10s);
    }
    EXPECT_EQ(got, "large!!");

    loopback.send("small again");
    EXPECT_EQ(loopback.read(16).bytes, "small again");
}

/// After a read that emptied the socket, a read with no room and a read after a failure end at
/// once, as a plain socket's do, rather than wait for input that may never come.
TEST(PeerSocket, EndsAtOnceWhatNeedsNoInput) {
    {
        Loopback loopback;
        loopback.send("x");
        EXPECT_EQ(loopback.read(16).bytes, "x");
        const auto read = loopback.read(0, 300ms);
        EXPECT_EQ(read.error, boost::system::error_code());
        EXPECT_FALSE(loopback.deadline->expired());
    }
    {
        Loopback loopback;
        loopback.client.set_option(asio::socket_base::linger(true, 0));
        loopback.client.close();  // with a reset
        loopback.turn();
        EXPECT_EQ(loopback.read(16).error, asio::error::connection_reset);
        EXPECT_NE(loopback.read(16, 300ms).error, boost::system::error_code());
        EXPECT_FALSE(loopback.deadline->expired());
    }
}

/// The socket is closed when a wait outlasts its deadline, and only then: not at an earlier
/// deadline that was moved on, nor once the wait has ended.
TEST(Deadline, EndsAWaitThatOutlastsItsOwnTime) {
    {
        Loopback loopback;
        const auto read = loopback.read(16, 50ms);
        EXPECT_NE(read.error, boost::system::error_code());
        EXPECT_GE(read.took, 50ms);
        EXPECT_TRUE(loopback.deadline->expired());
        EXPECT_FALSE(loopback.server->is_open());
    }
    {
        // The timer, set for the first wait's time, fires during the second.
        Loopback loopback;
        loopback.send("x");
        EXPECT_EQ(loopback.read(16, 30ms).bytes, "x");
        const auto read = loopback.read(16, 300ms);
        EXPECT_GE(read.took, 300ms);
        EXPECT_TRUE(loopback.deadline->expired());
    }
    {
        // A deadline earlier than the one before holds at its own time.
        Loopback loopback;
        loopback.send("x");
        EXPECT_EQ(loopback.read(16, 1h).bytes, "x");
        const auto read = loopback.read(16, 50ms);
        EXPECT_TRUE(loopback.deadline->expired());
        EXPECT_LT(read.took, 5s);
    }
    {
        // Setting the timer for an earlier deadline cancels its wait, and the event loop settles.
        Loopback loopback;
        loopback.send("x");
        EXPECT_EQ(loopback.read(16, 1h).bytes, "x");
        const Deadline::Wait waiting(*loopback.deadline, Clock::now() + 30min);
        loopback.io.restart();
        EXPECT_LT(loopback.io.run_for(50ms), 10U);
    }
    {
        // Between waits the peer owes nothing: the time of the last one passes unheeded.
        Loopback loopback;
        loopback.send("x");
        EXPECT_EQ(loopback.read(16, 30ms).bytes, "x");
        const auto idle_until = Clock::now() + 100ms;
        while (Clock::now() < idle_until) {
            loopback.io.restart();
            loopback.io.run_for(idle_until - Clock::now());
        }
        EXPECT_FALSE(loopback.deadline->expired());
        loopback.send("y");
        EXPECT_EQ(loopback.read(16, 30ms).bytes, "y");
    }
}

}  // namespace
}  // namespace talvine::engine::http
