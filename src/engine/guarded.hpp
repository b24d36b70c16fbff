#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace talvine::engine {

/// A value that can only be reached with its mutex held: `guarded.lock()->operation()`.
template <typename T>
class Guarded {
public:
    /// Holds the mutex while it exists.
    class Lock {
    public:
        T* operator->() const { return &value_; }
        T& operator*() const { return value_; }

    private:
        friend class Guarded;
        explicit Lock(Guarded& owner) : lock_(owner.mutex_), value_(owner.value_) {}
        Lock(Guarded& owner, std::try_to_lock_t)
            : lock_(owner.mutex_, std::try_to_lock), value_(owner.value_) {}

        std::unique_lock<std::mutex> lock_;
        T& value_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    [[nodiscard]] Lock lock() { return Lock(*this); }
    /// Nothing when the mutex is held: for a thread that must not wait.
    [[nodiscard]] std::optional<Lock> try_lock() {
        Lock attempt(*this, std::try_to_lock);
        if (!attempt.lock_.owns_lock()) return std::nullopt;
        return attempt;
    }

private:
    std::mutex mutex_;
    T value_{};
};

}  // namespace talvine::engine
