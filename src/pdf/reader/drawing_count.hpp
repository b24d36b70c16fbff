#pragma once

#include <cstddef>

namespace talvine::pdf {

/// The forms, text-showing operators and images that the interpreter draws on a page. Each is one
/// operator at least, and the count stops past as many as a page may have operators, so that the
/// limit holds for what the interpreter draws whatever the content scanner saw.
class DrawingCount {
public:
    DrawingCount& operator++() {
        ++drawn_;
        return *this;
    }
    /// For what costs the interpreter as much as `drawings` of these.
    void add(std::size_t drawings) { drawn_ += drawings; }
    void restart() { drawn_ = 0; }
    [[nodiscard]] bool too_many() const { return drawn_ > kMaxDrawings; }

    /// The interpreter's check for an abort, for a count.
    static bool stop(void* count) { return static_cast<const DrawingCount*>(count)->too_many(); }

private:
    static constexpr std::size_t kMaxDrawings = 200'000;
    std::size_t drawn_ = 0;
};

}  // namespace talvine::pdf
