#include "core/render/ink/pieces.hpp"

#include <array>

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

}  // namespace

class InkPieces::Labeller {
public:
    Labeller(InkPieces& result, const CancelFlag& cancel) : result_(result), cancel_(cancel) {}

    Result<> run() {
        for (std::uint32_t y = 1; y <= result_.band_.height(); ++y) {
            for (std::uint32_t x = 1; x <= result_.band_.width(); ++x) {
                if (is_solid({x, y})) TRY(grow_piece({x, y}));
            }
        }
        return attach_faint_edges();
    }

private:
    std::uint32_t& value(Cell cell) { return result_.cells_.at(cell.x, cell.y); }
    bool is_solid(Cell cell) {
        return value(cell) >= InkCoverage::kSolid && value(cell) < kFirstLabel;
    }
    Cell page_pixel(Cell cell) const {
        return {cell.x - 1 + result_.band_.left, cell.y - 1 + result_.band_.top};
    }

    void claim_if_solid(Cell cell, std::uint32_t label) {
        if (!is_solid(cell)) return;
        value(cell) = label;
        solid_stack_.push_back(cell);
    }

    void claim_if_faint(Cell cell, std::uint32_t label) {
        if (value(cell) == 0 || value(cell) >= InkCoverage::kSolid) return;
        value(cell) = label;
        faint_queue_.push_back(cell);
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
        claim_if_solid(seed, label);
        while (!solid_stack_.empty()) {
            const Cell cell = solid_stack_.back();
            solid_stack_.pop_back();
            TRY(visit(cell, box));
            for (const Step step : kSides) {
                claim_if_solid(cell + step, label);
                claim_if_faint(cell + step, label);
            }
            for (const Step step : kCorners)
                claim_if_faint(cell + step, label);
        }
        result_.pieces_.push_back({box.center_x(), box.center_y(), box});
        return {};
    }

    /// Breadth first from all pieces at once, so that the nearest piece wins.
    Result<> attach_faint_edges() {
        for (std::size_t next = 0; next < faint_queue_.size(); ++next) {
            const Cell cell = faint_queue_[next];
            const std::uint32_t label = value(cell);
            TRY(visit(cell, result_.pieces_[label - kFirstLabel].box));
            for (const Step step : kNeighbours)
                claim_if_faint(cell + step, label);
        }
        return {};
    }

    InkPieces& result_;
    const CancelFlag& cancel_;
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

}  // namespace talvine::render::ink
