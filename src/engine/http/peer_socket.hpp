#pragma once

// The socket's own header first: the event loop's internals below need its declarations.
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/detail/reactor.hpp>
#include <boost/asio/detail/reactor_op.hpp>
#include <boost/asio/detail/socket_ops.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/version.hpp>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include "engine/http/context.hpp"

namespace talvine::engine::http {

// The reads below are built on the internals of this version's epoll event loop, which have
// changed between versions without notice: another version needs them read again.
#if !defined(BOOST_ASIO_HAS_EPOLL) || defined(BOOST_ASIO_HAS_IO_URING_AS_DEFAULT) || \
    BOOST_ASIO_VERSION != 102600
#error "a connection's reads are written for the epoll event loop of Asio 1.26"
#endif

/// The socket of a connection, whose reads know when they have emptied its queue of received bytes:
/// the kernel says with each read how many bytes are left, counting an end of the stream that was
/// received as one. The event loop watches the socket edge-triggered, so once a read has taken
/// everything there was, what comes later brings an event of its own. Such a read tells the event
/// loop so, and the read after it waits for that event, without the read that would find nothing
/// first. Most requests on a kept-alive connection come long after the answer before them.
///
/// A read ends early when the socket is closed or cancelled, not through a cancellation slot, and
/// its handler runs on the event loop's thread rather than through an executor of its own: the
/// connection runs on that thread alone and cancels nothing else.
class PeerSocket : public Socket {
    /// Declared before the read, whose result type it decides.
    struct StartRead {
        template <typename Handler>
        void operator()(Handler&& handler, asio::mutable_buffer buffer) const {
            socket->start_read(std::forward<Handler>(handler), buffer);
        }
        PeerSocket* socket;
    };

public:
    explicit PeerSocket(Socket socket)
        : Socket(std::move(socket)),
          reactor_(&asio::use_service<asio::detail::reactor>(
              asio::query(get_executor(), asio::execution::context))) {
        // Without the count, every read is taken to have left something behind, as a plain
        // socket's is.
        const int on = 1;
        counts_left_ = ::setsockopt(native_handle(), IPPROTO_TCP, TCP_INQ, &on, sizeof on) == 0;
    }

    /// As the plain socket's, into the first buffer of `buffers` that has room. Completes with
    /// `asio::error::eof` at the end of the stream.
    template <typename Buffers, typename Token>
    auto async_read_some(const Buffers& buffers, Token&& token)
        -> decltype(asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            std::declval<StartRead>(), token, asio::mutable_buffer())) {
        return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            StartRead{this}, token, first_with_room(buffers));
    }

private:
    template <typename Handler>
    class ReadOp;

    template <typename Buffers>
    static asio::mutable_buffer first_with_room(const Buffers& buffers) {
        for (auto it = asio::buffer_sequence_begin(buffers);
             it != asio::buffer_sequence_end(buffers); ++it) {
            const asio::mutable_buffer buffer(*it);
            if (buffer.size() > 0) return buffer;
        }
        return {};
    }

    template <typename Handler>
    void start_read(Handler handler, asio::mutable_buffer buffer);

    /// Room for at least `size` bytes of a read's operation. A socket reads one thing at a time, so
    /// each read takes the room of the one before: the handlers of a connection's reads take their
    /// memory from the heap, and every request's head would cost an allocation. The room goes with
    /// the socket, so a read must not outlive it: its handler holds what holds the socket.
    void* read_room(std::size_t size) {
        const std::size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        if (read_room_units_ < units) {
            read_room_ = std::make_unique_for_overwrite<std::max_align_t[]>(units);
            read_room_units_ = units;
        }
        return read_room_.get();
    }

    asio::detail::reactor* reactor_;
    bool counts_left_ = false;
    std::unique_ptr<std::max_align_t[]> read_room_;
    std::size_t read_room_units_ = 0;
};

/// One read, performed when it starts and again whenever the socket signals input. The event loop
/// stops trying a read at once, when one starts, after a read reported `done_and_exhausted`, until
/// the socket signals again.
template <typename Handler>
class PeerSocket::ReadOp : public asio::detail::reactor_op {
public:
    ReadOp(int descriptor, bool counts_left, asio::mutable_buffer buffer, Handler handler)
        : reactor_op(boost::system::error_code(), &ReadOp::perform, &ReadOp::complete),
          descriptor_(descriptor),
          counts_left_(counts_left),
          buffer_(buffer),
          handler_(std::move(handler)) {}

    static ReadOp* make(PeerSocket& socket, int descriptor, asio::mutable_buffer buffer,
                        Handler handler) {
        static_assert(alignof(ReadOp) <= alignof(std::max_align_t));
        return new (socket.read_room(sizeof(ReadOp)))
            ReadOp(descriptor, socket.counts_left_, buffer, std::move(handler));
    }

private:
    static status perform(reactor_op* base) {
        auto& op = *static_cast<ReadOp*>(base);
        ::iovec piece{.iov_base = op.buffer_.data(), .iov_len = op.buffer_.size()};
        alignas(::cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
        ::msghdr message{};
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        if (op.counts_left_) {
            message.msg_control = control.data();
            message.msg_controllen = control.size();
        }
        ssize_t got = -1;
        do {
            got = ::recvmsg(op.descriptor_, &message, 0);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return not_done;
            // A plain socket's read tries again at once after a failure: the failure may be the
            // last thing the socket signals.
            op.ec_ = boost::system::error_code(errno, asio::error::get_system_category());
            return done;
        }
        op.bytes_transferred_ = static_cast<std::size_t>(got);
        if (got == 0) {
            op.ec_ = asio::error::eof;
            return done_and_exhausted;
        }
        return left_nothing(message) ? done_and_exhausted : done;
    }

    /// Whether the kernel said that the read took all there was. An end of the stream that has
    /// come is counted as a byte left, since no event will announce it again.
    static bool left_nothing(::msghdr& message) {
        for (::cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr;
             part = CMSG_NXTHDR(&message, part)) {
            if (part->cmsg_level == IPPROTO_TCP && part->cmsg_type == TCP_CM_INQ &&
                part->cmsg_len >= CMSG_LEN(sizeof(int))) {
                int left = 0;
                std::memcpy(&left, CMSG_DATA(part), sizeof left);
                return left == 0;
            }
        }
        return false;
    }

    /// Without an owner, the event loop is being destroyed and the handler with it, uncalled.
    static void complete(void* owner, asio::detail::operation* base,
                         const boost::system::error_code& /*unused*/, std::size_t /*unused*/) {
        auto* op = static_cast<ReadOp*>(base);
        Handler handler(std::move(op->handler_));
        const boost::system::error_code error = op->ec_;
        const std::size_t count = op->bytes_transferred_;
        // Ended before the call, which may start the next read in the same room.
        op->~ReadOp();
        if (owner != nullptr) std::move(handler)(error, count);
    }

    int descriptor_;
    bool counts_left_;
    asio::mutable_buffer buffer_;
    Handler handler_;
};

template <typename Handler>
void PeerSocket::start_read(Handler handler, asio::mutable_buffer buffer) {
    namespace socket_ops = asio::detail::socket_ops;
    auto& socket = impl_.get_implementation();
    ReadOp<Handler>* op = ReadOp<Handler>::make(*this, socket.socket_, buffer, std::move(handler));
    // A read with no room completes at once, as a plain socket's does: a read of nothing would
    // report the end of the stream, and one queued behind an emptying read would wait for input.
    if (buffer.size() == 0) {
        reactor_->post_immediate_completion(op, false);
        return;
    }
    if ((socket.state_ & socket_ops::non_blocking) == 0 &&
        !socket_ops::set_internal_non_blocking(socket.socket_, socket.state_, true, op->ec_)) {
        reactor_->post_immediate_completion(op, false);
        return;
    }
    reactor_->start_op(asio::detail::reactor::read_op, socket.socket_, socket.reactor_data_, op,
                       false, true);
}

}  // namespace talvine::engine::http
