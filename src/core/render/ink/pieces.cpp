#include "core/render/ink/pieces.hpp"

#include <array>
#include <utility>

namespace talvine::render::ink {
namespace {

constexpr std::size_t kCellsPerCancelCheck = 8192;

struct Cell {
    std::uint32_t x;
    std::uint32_t y;
};

struct Step {
    int dx;
    int dy;
};

Cell operator+(Cell cell, Step step) {
    return {cell.x + step.dx, cell.y + step.dy};
}

// These orders decide which piece gets a contested pixel, and so are part of the output.
constexpr std::array<Step, 4> kSides{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
constexpr std::array<Step, 4> kCorners{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
constexpr std::array<Step, 8> kNeighbours{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

/// A step as a distance in the label grid too.
struct Neighbour {
    Step step;
    std::ptrdiff_t offset;
};

template <std::size_t count>
std::array<Neighbour, count> in_grid(const std::array<Step, count>& steps, std::ptrdiff_t stride) {
    std::array<Neighbour, count> result;
    for (std::size_t i = 0; i < count; ++i)
        result[i] = {steps[i], steps[i].dy * stride + steps[i].dx};
    return result;
}

}  // namespace

class InkPieces::Labeller {
public:
    Labeller(InkPieces& result, const CancelFlag& cancel)
        : result_(result),
          cancel_(cancel),
          stride_(result.cells_.width),
          cells_(result.cells_.pixels.data()),
          sides_(in_grid(kSides, stride_)),
          corners_(in_grid(kCorners, stride_)),
          neighbours_(in_grid(kNeighbours, stride_)) {}

    Result<> run() {
        for (std::uint32_t y = 1; y <= result_.band_.height(); ++y) {
            const std::uint32_t* row = &value({0, y});
            for (std::uint32_t x = 1; x <= result_.band_.width(); ++x) {
                if (row[x] >= InkCoverage::kSolid && row[x] < kFirstLabel) TRY(grow_piece({x, y}));
            }
        }
        return attach_faint_edges();
    }

private:
    std::uint32_t& value(Cell cell) { return cells_[cell.y * stride_ + cell.x]; }
    Cell page_pixel(Cell cell) const {
        return {cell.x - 1 + result_.band_.left, cell.y - 1 + result_.band_.top};
    }

    /// Claims the neighbour of `cell` if nobody has: a solid one for the stack (unless
    /// `faint_only`), a faint one for the queue.
    template <bool faint_only>
    void claim(Cell cell, std::uint32_t* slot, const Neighbour& neighbour, std::uint32_t label) {
        std::uint32_t& target = slot[neighbour.offset];
        if (target == 0 || target >= kFirstLabel) return;
        if (target < InkCoverage::kSolid) {
            target = label;
            faint_queue_.push_back(cell + neighbour.step);
        } else if (!faint_only) {
            target = label;
            solid_stack_.push_back(cell + neighbour.step);
        }
    }

    Result<> visit(Cell cell, PixelBox& box) {
        const Cell pixel = page_pixel(cell);
        box.include(pixel.x, pixel.y);
        return ++visited_ % kCellsPerCancelCheck == 0 ? check_cancelled(cancel_) : Result<>{};
    }

    Result<> grow_piece(Cell seed) {
        const auto label = static_cast<std::uint32_t>(kFirstLabel + result_.pieces_.size());
        const Cell origin = page_pixel(seed);
        PixelBox box = PixelBox::of_pixel(origin.x, origin.y);
        value(seed) = label;
        solid_stack_.push_back(seed);
        while (!solid_stack_.empty()) {
            const Cell cell = solid_stack_.back();
            solid_stack_.pop_back();
            TRY(visit(cell, box));
            std::uint32_t* slot = &value(cell);
            for (const Neighbour& side : sides_)
                claim<false>(cell, slot, side, label);
            for (const Neighbour& corner : corners_)
                claim<true>(cell, slot, corner, label);
        }
        result_.pieces_.push_back({box.center_x(), box.center_y(), box});
        return {};
    }

    /// Breadth first from all pieces at once, so that the nearest piece wins.
    Result<> attach_faint_edges() {
        for (std::size_t next = 0; next < faint_queue_.size(); ++next) {
            const Cell cell = faint_queue_[next];
            std::uint32_t* slot = &value(cell);
            const std::uint32_t label = *slot;
            TRY(visit(cell, result_.pieces_[label - kFirstLabel].box));
            for (const Neighbour& neighbour : neighbours_)
                claim<true>(cell, slot, neighbour, label);
        }
        return {};
    }

    InkPieces& result_;
    const CancelFlag& cancel_;
    std::ptrdiff_t stride_;
    std::uint32_t* cells_;
    std::array<Neighbour, 4> sides_;
    std::array<Neighbour, 4> corners_;
    std::array<Neighbour, 8> neighbours_;
    std::vector<Cell> solid_stack_;
    std::vector<Cell> faint_queue_;
    std::size_t visited_ = 0;
};

InkPieces::InkPieces(const InkCoverage& coverage, PixelBox band)
    : band_(band), cells_(band.width() + 2, band.height() + 2) {
    for (std::uint32_t y = 0; y < band.height(); ++y) {
        std::ranges::copy(coverage.row(band.top + y).subspan(band.left, band.width()),
                          &cells_.at(1, y + 1));
    }
}

Result<InkPieces> InkPieces::find(const InkCoverage& coverage, PixelBox band,
                                  const CancelFlag& cancel) {
    InkPieces result(coverage, band);
    TRY(Labeller(result, cancel).run());
    return result;
}

Result<GrayImage> InkPieces::take_piece(std::size_t index, InkCoverage& coverage,
                                        const CancelFlag& cancel) const {
    const PixelBox& box = pieces_[index].box;
    const auto label = static_cast<std::uint32_t>(kFirstLabel + index);
    GrayImage patch(box.width() + 2, box.height() + 2);
    for (std::uint32_t y = box.top; y <= box.bottom; ++y) {
        TRY(check_cancelled(cancel));
        const std::uint32_t* labels = &cells_.at(box.left - band_.left + 1, y - band_.top + 1);
        std::uint8_t* from = &coverage.at(box.left, y);
        std::uint8_t* to = &patch.at(1, y - box.top + 1);
        for (std::uint32_t x = 0; x < box.width(); ++x) {
            if (labels[x] != label) continue;
            to[x] = std::exchange(from[x], 0);
        }
    }
    return patch;
}

}  // namespace talvine::render::ink
