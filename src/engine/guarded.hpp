#pragma once

#include <mutex>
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

        std::lock_guard<std::mutex> lock_;
        T& value_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    [[nodiscard]] Lock lock() { return Lock(*this); }

private:
    std::mutex mutex_;
    T value_{};
};

}  // namespace talvine::engine
