#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

namespace talvine {

/// A counting semaphore that admits in arrival order, which neither `std::mutex` nor
/// `std::counting_semaphore` promises. It must outlive its tickets.
class Gate {
    /// Everybody inside or waiting, oldest first; true for those inside.
    using Line = std::list<bool>;

public:
    /// A place in the line and, once admitted, a permit. Destroying it gives up either.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket() { release(); }

        void wait();
        /// Whether the ticket is admitted; it keeps its place when the time runs out.
        [[nodiscard]] bool wait_for(std::chrono::milliseconds timeout);
        /// Gives up the permit or the place early. The ticket can then no longer wait.
        void release();

    private:
        friend class Gate;
        Ticket(Gate& gate, Line::iterator place) : gate_(&gate), place_(place) {}

        Gate* gate_;
        Line::iterator place_;
    };

    explicit Gate(std::uint64_t permits = 1) : permits_(permits) {}

    /// Takes the next place without waiting, so that one thread can fix the order and another wait.
    [[nodiscard]] Ticket line_up();
    /// Enters only if a permit is free, which it never is while somebody waits.
    [[nodiscard]] std::optional<Ticket> try_enter();

private:
    Ticket append_locked();

    const std::uint64_t permits_;
    std::mutex mutex_;
    std::condition_variable admitted_;
    Line line_;
};

}  // namespace talvine
