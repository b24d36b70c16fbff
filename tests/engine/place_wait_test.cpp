// Requests that meet for one place: a request waits for the handler of the one before it that
// holds the place, as long as that handler works as a busy processor lets it, and no longer.

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/http/context.hpp"
#include "engine/http/server.hpp"

namespace talvine::engine::http {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// A request to `port`, answered in the background: the time at which its answer came.
std::future<Clock::time_point> ask_of(std::uint16_t port, std::string path) {
    return std::async(std::launch::async, [port, path] {
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::address_v4::loopback(), port});
        asio::write(socket, asio::buffer("POST " + path +
                                         " HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n"
                                         "Connection: close\r\n\r\n"));
        std::string answer;
        boost::system::error_code error;
        asio::read(socket, asio::dynamic_buffer(answer), error);
        EXPECT_THAT(answer, testing::StartsWith("HTTP/1.1 200")) << path;
        return Clock::now();
    });
}

/// A server that runs `service` until it goes.
class Serving {
public:
    explicit Serving(const Service& service)
        : server_(Server::bind({"127.0.0.1", 0}).value()),
          running_([this, service] { server_.run(service, [] {}); }) {}
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    ~Serving() { server_.stop_trigger()(); }

    std::uint16_t port() const { return server_.local_address().port; }

private:
    Server server_;
    std::jthread running_;
};

/// A server whose every request takes the one free place. The handler of "/slow" works for a
/// while; that of "/stuck" until it is let go; "/upload" has a body.
class OnePlace {
public:
    OnePlace()
        : server_(Server::bind({"127.0.0.1", 0}).value()), port_(server_.local_address().port) {
        const auto screen = [](const Request& request) {
            return Screening{.body_limit = request.path == "/upload" ? 1U << 20 : 0,
                             .free_places = 1};
        };
        Service service{
            .screen = screen,
            .screen_again = screen,
            .handle = [this](const Request& request) { return handle(request); },
            .refuse =
                [](std::string_view, std::string reason) {
                    return rejection(Status::BadRequest, std::move(reason));
                },
            .handler_threads = 4,
            .body_memory = 1 << 20,
        };
        running_ = std::jthread([this, service] { server_.run(service, [] {}); });
    }

    ~OnePlace() {
        let_go();
        server_.stop_trigger()();
    }

    /// Answered in the background: the time at which its answer came.
    std::future<Clock::time_point> ask(const std::string& path) { return ask_of(port_, path); }

    /// An upload whose body has not all come, held open by the socket.
    asio::ip::tcp::socket begin_upload(asio::io_context& io) {
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::address_v4::loopback(), port_});
        asio::write(socket,
                    asio::buffer(std::string_view(
                        "POST /upload HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\nx")));
        return socket;
    }

    /// Until the handler of `path` has begun.
    void await_handler(const std::string& path) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, 10s, [&] { return begun_.contains(path); })) << path;
    }

    Clock::time_point began(const std::string& path) {
        const std::scoped_lock lock(mutex_);
        return begun_.at(path);
    }

    Clock::time_point ended(const std::string& path) {
        const std::scoped_lock lock(mutex_);
        return ended_.at(path);
    }

    void let_go() {
        const std::scoped_lock lock(mutex_);
        stuck_ = false;
        changed_.notify_all();
    }

private:
    Response handle(const Request& request) {
        std::unique_lock lock(mutex_);
        begun_.emplace(request.path, Clock::now());
        changed_.notify_all();
        if (request.path == "/slow") {
            lock.unlock();
            std::this_thread::sleep_for(15ms);
            lock.lock();
        } else if (request.path == "/stuck") {
            changed_.wait_for(lock, 10s, [this] { return !stuck_; });
        }
        ended_.emplace(request.path, Clock::now());
        return content_response("text/plain", "ok");
    }

    Server server_;
    std::uint16_t port_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Clock::time_point> begun_;
    std::map<std::string, Clock::time_point> ended_;
    bool stuck_ = true;
    std::jthread running_;
};

TEST(PlaceWait, WaitsForAHandlerThatTakesLongerThanAMoment) {
    OnePlace server;
    auto slow = server.ask("/slow");
    server.await_handler("/slow");
    auto next = server.ask("/next");
    next.get();
    slow.get();
    EXPECT_GE(server.began("/next"), server.ended("/slow"));
}

TEST(PlaceWait, GoesToItsOwnHandlerPastOneThatIsStuck) {
    OnePlace server;
    auto stuck = server.ask("/stuck");
    server.await_handler("/stuck");
    auto next = server.ask("/next");
    const bool answered_first = next.wait_for(5s) == std::future_status::ready;
    server.let_go();
    EXPECT_TRUE(answered_first);
    EXPECT_LT(next.get(), stuck.get());
}

/// An upload that comes slowly may take long to decide its place, so the others wait for it only
/// a moment.
TEST(PlaceWait, WaitsAMomentForAnUploadBeforeIt) {
    OnePlace server;
    asio::io_context io;
    auto upload = server.begin_upload(io);
    // Until its head has been screened, and it holds the place.
    std::this_thread::sleep_for(50ms);
    constexpr int kRequests = 20;
    const auto start = Clock::now();
    for (int request = 0; request < kRequests; ++request) {
        server.ask("/next").get();
    }
    // Past the wait for a handler, these would take a second.
    EXPECT_LT(Clock::now() - start, 750ms);
}

/// With one handler thread, a handler queued behind the first begins only once the first is done;
/// the second request for the place is screened meanwhile on the thread that moves the bytes, so
/// the first request's connection cannot get back to it in between.
TEST(PlaceWait, TakesThePlaceOfAHandlerThatIsDoneBeforeItsConnectionGetsBackToIt) {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> marks;
    int screened_again = 0;
    const auto mark = [&](const std::string& what) {
        const std::scoped_lock lock(mutex);
        marks.insert(what);
        changed.notify_all();
    };
    const auto await = [&](const std::string& what) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return marks.contains(what); });
    };
    const auto screen = [&](const Request& request) -> Screening {
        mark("screened " + request.path);
        if (request.path == "/queued") return {};
        if (request.path == "/second") {
            EXPECT_TRUE(await("/queued"));
        }
        return {.free_places = 1};
    };
    Service service{
        .screen = screen,
        .screen_again =
            [&](const Request& request) {
                {
                    const std::scoped_lock lock(mutex);
                    ++screened_again;
                }
                return screen(request);
            },
        .handle =
            [&](const Request& request) {
                mark(request.path);
                if (request.path == "/first") {
                    EXPECT_TRUE(await("screened /second"));
                }
                return content_response("text/plain", "ok");
            },
        .refuse =
            [](std::string_view, std::string reason) {
                return rejection(Status::BadRequest, std::move(reason));
            },
        .handler_threads = 1,
        .body_memory = 1 << 20,
    };
    const Serving serving(service);
    const std::uint16_t port = serving.port();

    auto first = ask_of(port, "/first");
    ASSERT_TRUE(await("/first"));
    auto queued = ask_of(port, "/queued");
    ASSERT_TRUE(await("screened /queued"));
    auto second = ask_of(port, "/second");
    first.get();
    queued.get();
    second.get();
    const std::scoped_lock lock(mutex);
    EXPECT_EQ(screened_again, 0);
}

/// A handler's thread says when it is done, before its connection gets back to it: from then on its
/// place is what the service counts, and no request waits for it.
TEST(PlaceWait, APlaceWhoseHandlerIsDoneIsNoLongerInPlay) {
    Context context;
    std::optional<Context::Placing> done(std::in_place, context, true);
    const Context::Placing busy(context, true);
    EXPECT_TRUE(context.are_places_in_play(2));
    done->decided();
    done->decided();
    EXPECT_FALSE(context.are_places_in_play(2));
    EXPECT_TRUE(context.are_places_in_play(1));
    done.reset();
    EXPECT_TRUE(context.are_places_in_play(1));
    EXPECT_FALSE(context.are_places_in_play(2));
}

}  // namespace
}  // namespace talvine::engine::http
