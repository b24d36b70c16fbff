#pragma once

#include <cstdint>

namespace talvine::engine::http {

/// The memory that request bodies may hold between them, charged by the bytes they have received
/// rather than by the lengths they announce, so that slow uploads hold back only what they sent.
class BodyBudget {
public:
    /// A body of at most this many bytes may go beyond the limit by `kSmallBodyReserve`: forms are
    /// still taken while large uploads fill the budget.
    static constexpr std::uint64_t kSmallBodyBytes = 1 << 20;
    static constexpr std::uint64_t kSmallBodyReserve = 32 << 20;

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

    explicit BodyBudget(std::uint64_t limit = 0) : limit(limit) {}

    std::uint64_t limit;

private:
    std::uint64_t held_ = 0;
};

}  // namespace talvine::engine::http
