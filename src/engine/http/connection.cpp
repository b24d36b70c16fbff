// One HTTP/1.1 connection: a request's head, the service's screen of it, as much of the body as
// that asks for, the handler, the response.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

#include <sys/socket.h>
#include <sys/uio.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "base/unicode.hpp"
#include "engine/http/context.hpp"
#include "engine/http/deadline.hpp"
#include "engine/http/peer_socket.hpp"
#include "engine/http/request_parser.hpp"
#include "engine/http/wire_head.hpp"

namespace talvine::engine::http {
namespace {

namespace beast = boost::beast;
namespace wire = beast::http;

/// What is taken from a socket, and from a file, at a time.
constexpr std::size_t kReadStep = 64 * 1024;
constexpr std::size_t kFileStep = 256 * 1024;
constexpr std::size_t kMaxChunkBytes = 4096;
/// Room for the fields of a head such as browsers send, kept by the connection between requests.
constexpr std::size_t kHeadRoomBytes = 4096;
/// A peer that sends or takes nothing for this long is given up.
constexpr std::chrono::minutes kStallTimeout{2};
/// A body has this long, and one more second for each so many bytes it has sent, or it is dropped:
/// a client that trickles its body holds memory that others could use.
constexpr std::chrono::seconds kBodyGrace{20};
constexpr std::uint64_t kMinBodyBytesPerSecond = 1024;
/// Room made for a body at once, when its length is known; beyond it, it grows as it comes.
constexpr std::uint64_t kMaxBodyReservation = 64 << 20;
/// How long a request that may take a place waits at most for the requests before it to take
/// theirs while one of them still waits for its body, so that a slow upload delays the others
/// little.
constexpr std::chrono::milliseconds kPlaceWait{5};
/// How long it waits at most once they all have their bodies. Their handlers wait for no peer, but
/// on a busy processor they take longer than a moment, and a request that stopped waiting too soon
/// would only be refused by a handler of its own; a handler that is stuck, on a large form or a
/// slow store, holds the others no longer than this.
constexpr std::chrono::milliseconds kHandlerWait{50};
/// How long a refused upload is read and discarded, so that its sender gets to see the refusal.
constexpr std::chrono::seconds kLingerTimeout{10};
constexpr std::string_view kContinueResponse = "HTTP/1.1 100 Continue\r\n\r\n";

bool is_malformed_request(const beast::error_code& error) {
    return error.category() == make_error_code(wire::error::bad_method).category() &&
           error != wire::error::end_of_stream && error != wire::error::partial_message;
}

/// Frames a block as many chunks in `framed`, which then cost one write; the last block is followed
/// by the final chunk.
void frame_chunks(std::string_view data, bool last, std::string& framed) {
    framed.clear();
    while (!data.empty()) {
        const std::string_view chunk = data.substr(0, kMaxChunkBytes);
        fmt::format_to(std::back_inserter(framed), "{:x}\r\n{}\r\n", chunk.size(), chunk);
        data.remove_prefix(chunk.size());
    }
    if (last) framed += "0\r\n\r\n";
}

/// The blocks of a file that is sent, read one at a time; each read blocks.
class FileReader {
public:
    void read(platform::File& file) {
        if (!block_) {
            // Left unset: a result smaller than the block would otherwise pay for clearing it all.
            block_ = std::make_unique_for_overwrite<std::uint8_t[]>(kFileStep);
            if (const auto about = file.metadata()) left_ = about->size;
        }
        filled_ = file.read(std::span(block_.get(), kFileStep));
        if (filled_ && left_) *left_ -= std::min<std::uint64_t>(*left_, *filled_);
    }

    /// What the last read found; nothing when it failed.
    std::optional<std::string_view> data() const {
        if (!filled_) return std::nullopt;
        return as_text(std::span(block_.get(), *filled_));
    }

    /// Whether the last read reached the end. The size that the file had when it was first read
    /// says where it ends, so that the end costs no read that finds nothing; without a size, it
    /// ends where a read finds nothing.
    bool at_end() const { return filled_ && (*filled_ == 0 || left_ == 0); }

private:
    std::unique_ptr<std::uint8_t[]> block_;
    std::optional<std::uint64_t> left_;
    platform::OsResult<std::size_t> filled_ = 0;
};

class Connection {
public:
    Connection(Context& context, Socket socket)
        : context_(context),
          socket_(std::move(socket)),
          deadline_(socket_.get_executor(), socket_) {
        beast::error_code error;
        const auto peer = socket_.remote_endpoint(error);
        if (!error) request_.peer = peer.address().to_string();
        socket_.set_option(asio::ip::tcp::no_delay(true), error);
        // Beast reads no more at a time than the buffer has room for.
        buffer_.reserve(kReadStep);
    }

    /// Requests one after another, as long as the connection can carry them. They share one frame:
    /// a frame this large is beyond what the event loop keeps for reuse, and would cost each
    /// request an allocation of its own.
    asio::awaitable<void> serve() {
        for (;;) {
            // The strings of a head larger than the room kept for one are given back, rather than
            // held while the connection idles.
            if (std::exchange(head_bytes_, 0) > kHeadRoomBytes) {
                request_ = Request{.peer = std::move(request_.peer)};
            }
            request_.body = {};
            RequestParser parser(request_);
            parser.header_limit(kMaxHeadBytes);
            // Handlers set their own.
            parser.body_limit(std::numeric_limits<std::uint64_t>::max());
            if (const beast::error_code error = co_await read_head(parser)) {
                if (!is_malformed_request(error)) co_return;
                const bool too_large = error == wire::error::header_limit;
                Response response = context_.service().refuse(
                    too_large ? "header_limit" : "invalid_request", error.message());
                const Framing closing;
                std::optional<FileReader> no_file;
                co_await respond(response, closing, no_file);
                co_return;
            }

            Request& request = request_;
            head_bytes_ = parser.head_bytes();
            Screening screening = context_.service().screen(request);
            // A request that would find no place once those before it have taken theirs is refused
            // from its head, rather than by a handler of its own.
            const auto screened_at = std::chrono::steady_clock::now();
            const auto in_play = [&] {
                return screening.free_places && context_.are_places_in_play(*screening.free_places);
            };
            bool waited = false;
            while (in_play()) {
                const auto until =
                    screened_at + (context_.are_bodies_in_play() ? kPlaceWait : kHandlerWait);
                if (std::chrono::steady_clock::now() >= until) break;
                co_await context_.wait_for_place(until);
                waited = true;
                screening = context_.service().screen_again(request);
            }
            const FixedAnswer* const fixed = screening.fixed_answer;
            const bool refused = screening.answer.has_value() || fixed != nullptr;
            // One that stopped waiting while the places are still in play holds one too, and wakes
            // the next once it is done.
            if (waited && !in_play()) context_.pass_on_place(refused);
            std::optional<Context::Placing> placing;
            if (!refused && screening.free_places) {
                placing.emplace(context_, screening.body_limit == 0 || has_buffered_body(parser));
            }
            Response response;
            std::optional<FileReader> read_ahead;
            if (refused) {
                if (screening.answer) response = std::move(*screening.answer);
                // A client that waits to be asked for its body is not asked for one that would be
                // thrown away: it reads the answer, and the connection closes behind it.
                if (screening.drop_small_body && !parser.expects_continue() &&
                    parser.content_length().value_or(kReadStep + 1) <= kReadStep &&
                    !drop_buffered_body(parser)) {
                    BodyBudget::Share share(context_.bodies());
                    if (!co_await read_body(parser, kReadStep, share)) co_return;
                }
            } else {
                BodyBudget::Share share(context_.bodies());
                if (screening.body_limit > 0) {
                    auto body = co_await read_body(parser, screening.body_limit, share);
                    if (!body) co_return;
                    request.body = std::move(*body);
                }
                if (placing) placing->body_received();
                const std::function<void()> handle = [&] {
                    response = context_.service().handle(request);
                    if (placing) placing->decided();
                    // A file's first block is read in the same turn of the pool as its handler.
                    if (auto* file = std::get_if<FileBody>(&response.body);
                        file != nullptr && request.method != "HEAD") {
                        read_ahead.emplace().read(file->file);
                    }
                };
                co_await context_.run_blocking(handle);
                placing.reset();
                // Its memory goes back with its share: an empty body assigned to it would keep the
                // buffer for as long as the connection lingers.
                std::string().swap(request.body.bytes);
            }

            if (const auto* feed = std::get_if<std::unique_ptr<Feed>>(&response.body)) {
                co_await serve_websocket(context_, Socket(std::move(socket_)), request,
                                         response.headers, **feed);
                co_return;
            }
            // The next request cannot be found behind a body that was left unread.
            const Framing framing{.version = parser.version(),
                                  .keep_alive = parser.version() == kHttp11 &&
                                                parser.keep_alive() && parser.is_done() &&
                                                !context_.is_stopping(),
                                  .head_only = request.method == "HEAD"};
            if (fixed != nullptr) {
                if (const auto framed = fixed->wire(framing)) {
                    if (!co_await write_all(*framed)) co_return;
                    continue;
                }
                response = fixed->copy();
            }
            if (!co_await respond(response, framing, read_ahead)) co_return;
        }
    }

private:
    asio::awaitable<beast::error_code> read_head(RequestParser& parser) {
        const Context::Interruptible idle(context_, socket_, Context::Drop::ToMakeRoom);
        const auto waiting = deadline_.after(kStallTimeout);
        const auto [error, count] =
            co_await wire::async_read_header(socket_, buffer_, parser, kWithError);
        co_return error;
    }

    /// Whether the whole body has come with its head, or there is none.
    bool has_buffered_body(const RequestParser& parser) const {
        if (parser.is_done()) return true;
        const auto length = parser.content_length();
        return length && !parser.expects_continue() && buffer_.size() >= *length;
    }

    /// Whether nothing of the body is left to read: a body that came with its head, as a small
    /// form does, is dropped without a read or a timer. One that the parser refuses counts as read
    /// too, since the connection closes behind the answer.
    bool drop_buffered_body(RequestParser& parser) {
        std::array<char, 1024> sink;
        while (!parser.is_done() && buffer_.size() > 0) {
            auto& room = parser.room();
            room.data = sink.data();
            room.size = sink.size();
            beast::error_code error;
            buffer_.consume(parser.put(buffer_.data(), error));
            if (error && error != wire::error::need_buffer) return true;
        }
        return parser.is_done();
    }

    /// Up to `limit` bytes of the body, held in `share`; nothing when the body came too slowly and
    /// the connection was dropped.
    asio::awaitable<std::optional<Body>> read_body(RequestParser& parser, std::uint64_t limit,
                                                   BodyBudget::Share& share) {
        const auto declared = parser.content_length();
        const std::optional<std::uint64_t> length =
            declared ? std::optional<std::uint64_t>(*declared) : std::nullopt;
        if (length > limit) co_return Body{.end = Body::End::OverLimit};
        if (parser.expects_continue()) {
            co_await write_all(kContinueResponse);
        }
        Body body;
        body.bytes.reserve(std::min(length.value_or(0), kMaxBodyReservation));
        // A short body is read in one piece of its size: a piece as large as the step is returned
        // to the heap at a cost that outweighs reading a small form.
        const std::size_t step =
            length ? std::clamp<std::uint64_t>(*length, 1, kReadStep) : kReadStep;
        // Left unset, so that a body that trickles in makes resident only what it fills.
        const auto piece = std::make_unique_for_overwrite<char[]>(step);
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t received_in_all = 0;
        while (!parser.is_done() && body.end == Body::End::Complete) {
            auto& room = parser.room();
            room.data = piece.get();
            room.size = step;
            const std::chrono::seconds earned(received_in_all / kMinBodyBytesPerSecond);
            beast::error_code error;
            {
                const auto waiting = deadline_.until(std::min(
                    std::chrono::steady_clock::now() + kStallTimeout, start + kBodyGrace + earned));
                error = std::get<0>(
                    co_await wire::async_read_some(socket_, buffer_, parser, kWithError));
            }
            if (deadline_.expired()) co_return std::nullopt;
            const std::uint64_t received = step - room.size;
            const std::uint64_t allowed = limit - body.bytes.size();
            const std::uint64_t kept = std::min(received, allowed);
            received_in_all += received;
            if (!share.grow(kept)) {
                body.end = Body::End::Busy;
                break;
            }
            body.bytes.append(piece.get(), kept);
            if (error && error != wire::error::need_buffer) body.end = Body::End::Broken;
            if (received > allowed) body.end = Body::End::OverLimit;
        }
        co_return body;
    }

    /// Whether the connection stays open.
    asio::awaitable<bool> respond(Response& response, const Framing& framing,
                                  std::optional<FileReader>& read_ahead) {
        const bool sent = co_await send(response, framing, read_ahead);
        response.body.emplace<std::string>();  // Freed, and a lease ends with its body.
        read_ahead.reset();  // Its block too, which would otherwise stay while the socket lingers.
        if (!sent) co_return false;
        if (!framing.keep_alive) co_await linger();
        co_return framing.keep_alive;
    }

    /// A text goes out in the same write as its head, so that a short answer costs one segment
    /// and wakes its client once.
    asio::awaitable<bool> send(Response& response, const Framing& framing,
                               std::optional<FileReader>& read_ahead) {
        const std::string framed_head = wire_head(response, framing);
        const auto* text = std::get_if<std::string>(&response.body);
        if (framing.head_only || text == nullptr) {
            const bool sent = co_await write_all(framed_head);
            if (!sent || framing.head_only) co_return sent;
            // Over HTTP/1.1 its head says that it comes in chunks.
            co_return co_await send_file(std::get<FileBody>(response.body).file,
                                         framing.version == kHttp11, read_ahead);
        }
        co_return co_await write_all(framed_head, *text);
    }

    /// A read error drops the connection before the final chunk, so the client can tell. The last
    /// piece of the file goes out with the final chunk. `reader` may hold the first block already.
    asio::awaitable<bool> send_file(platform::File& file, bool chunked,
                                    std::optional<FileReader>& reader) {
        const std::function<void()> read_block = [&] { reader->read(file); };
        if (!reader) {
            reader.emplace();
            co_await context_.run_blocking(read_block);
        }
        // Framed in the memory of the block before: without chunks, the block goes as it is.
        std::string framed;
        for (;;) {
            const auto data = reader->data();
            if (!data) co_return false;
            const bool last = reader->at_end();
            if (chunked) frame_chunks(*data, last, framed);
            const bool sent = co_await write_all(chunked ? std::string_view(framed) : *data);
            if (!sent || last) co_return sent;
            co_await context_.run_blocking(read_block);
        }
    }

    /// Both pieces, in as few writes as the socket takes. The timeout starts anew with every bit
    /// of progress, so a slow client is not cut off.
    asio::awaitable<bool> write_all(std::string_view first, std::string_view second = {}) {
        if (!send_at_once(first, second)) co_return false;
        while (!first.empty() || !second.empty()) {
            const auto waiting = deadline_.after(kStallTimeout);
            const std::array pieces{asio::buffer(first), asio::buffer(second)};
            const auto [error, count] = co_await socket_.async_write_some(pieces, kWithError);
            if (error) co_return false;
            const std::size_t from_first = std::min(count, first.size());
            first.remove_prefix(from_first);
            second.remove_prefix(count - from_first);
        }
        co_return true;
    }

    /// Sends what the socket takes of both pieces now, and leaves the rest in them. A short answer
    /// then costs its one system call, with no timer armed and no turn of the event loop before it
    /// goes. False when the connection failed.
    bool send_at_once(std::string_view& first, std::string_view& second) {
        if (first.empty() && second.empty()) return true;
        std::array pieces{
            ::iovec{.iov_base = const_cast<char*>(first.data()), .iov_len = first.size()},
            ::iovec{.iov_base = const_cast<char*>(second.data()), .iov_len = second.size()}};
        ::msghdr message{};
        message.msg_iov = pieces.data();
        message.msg_iovlen = second.empty() ? 1 : pieces.size();
        ssize_t sent = -1;
        do {
            sent = ::sendmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        const std::size_t from_first = std::min(static_cast<std::size_t>(sent), first.size());
        first.remove_prefix(from_first);
        second.remove_prefix(static_cast<std::size_t>(sent) - from_first);
        return true;
    }

    /// Closing a socket with unread input resets it, which can destroy the response in flight.
    asio::awaitable<void> linger() {
        const Context::Interruptible answered(context_, socket_, Context::Drop::OnceReceived);
        beast::error_code error;
        socket_.shutdown(Socket::shutdown_send, error);
        const auto waiting = deadline_.after(kLingerTimeout);
        buffer_.clear();
        while (!error) {
            error = std::get<0>(
                co_await socket_.async_read_some(buffer_.prepare(kReadStep), kWithError));
        }
    }

    Context& context_;
    PeerSocket socket_;
    /// Of the peer's reads and writes, each of which can stall.
    Deadline deadline_;
    beast::flat_buffer buffer_;
    /// The current request. Its peer is the connection's.
    Request request_;
    /// What the current request's head holds in its strings.
    std::size_t head_bytes_ = 0;
};

}  // namespace

// The admission is held in the frame until the connection ends.
asio::awaitable<void> serve_connection(Context& context, Socket socket,
                                       [[maybe_unused]] Context::Admission admission) {
    Connection connection(context, std::move(socket));
    co_await connection.serve();
}

}  // namespace talvine::engine::http
