#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/render/ink/coverage.hpp"

namespace talvine::render::ink {

/// A box of pixels, both ends included.
struct PixelBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;

    static PixelBox of_pixel(std::uint32_t x, std::uint32_t y) { return {x, y, x, y}; }

    std::uint32_t width() const { return right - left + 1; }
    std::uint32_t height() const { return bottom - top + 1; }
    double center_x() const { return (left + static_cast<double>(right)) / 2; }
    double center_y() const { return (top + static_cast<double>(bottom)) / 2; }

    void include(std::uint32_t x, std::uint32_t y) {
        *this = {std::min(left, x), std::min(top, y), std::max(right, x), std::max(bottom, y)};
    }
};

/// A stroke that the pen drew without lifting, in page pixels.
struct InkPiece {
    /// The middle of its solid pixels.
    double center_x = 0;
    double center_y = 0;
    /// Its solid pixels and the faint edge that belongs to them.
    PixelBox box;
};

/// The connected pieces of a band of coverage. Solid pixels join through their sides only, and
/// each faint pixel goes to the piece that reaches it first.
class InkPieces {
public:
    /// The grid's memory is kept for the thread's next band.
    ~InkPieces();
    InkPieces(InkPieces&&) = default;
    InkPieces& operator=(InkPieces&&) = default;

    static Result<InkPieces> find(const InkCoverage& coverage, PixelBox band,
                                  const CancelFlag& cancel);

    /// In the row order of their first solid pixels.
    const std::vector<InkPiece>& pieces() const { return pieces_; }

    /// Moves a piece out of the coverage into `patch`, made the size of its box with an empty
    /// border one pixel wide in whatever memory it has; the other pieces' pixels stay.
    Result<> take_piece(std::size_t index, InkCoverage& coverage, GrayImage& patch,
                        const CancelFlag& cancel) const;

    /// The index of the piece that owns a pixel of the band; none for stray faint pixels.
    std::optional<std::size_t> owner(std::uint32_t x, std::uint32_t y) const {
        const std::uint32_t cell = cells_.at(x - band_.left + 1, y - band_.top + 1);
        return cell >= kFirstLabel ? std::optional<std::size_t>(cell - kFirstLabel) : std::nullopt;
    }

private:
    class Labeller;

    /// A cell holds its coverage until it is claimed, and then this plus the index of its piece.
    static constexpr std::uint32_t kFirstLabel = 256;

    InkPieces(const InkCoverage& coverage, PixelBox band);

    PixelBox band_;
    /// The band with an empty border, so that every pixel has eight neighbours.
    Image<std::uint32_t> cells_;
    std::vector<InkPiece> pieces_;
};

}  // namespace talvine::render::ink
