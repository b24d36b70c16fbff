#include "core/render/ink/pieces.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "core/imaging/page_memory.hpp"

namespace talvine::render::ink {
namespace {

constexpr std::size_t kCellsPerCancelCheck = 8192;
/// The most memory that a thread keeps in each of its working lists for its next band.
constexpr std::size_t kMostListBytesKept = std::size_t{1} << 20;

template <class Item>
void let_go_if_large(std::vector<Item>& items) {
    if (items.capacity() * sizeof(Item) > kMostListBytesKept) std::vector<Item>().swap(items);
}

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

// The order in which the faint edge spreads decides which piece gets a contested pixel, and so is
// part of the output.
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

static_assert(InkCoverage::kSolid == 0x80);
constexpr std::uint64_t kHighBits = 0x8080808080808080;

static_assert(std::endian::native == std::endian::little);

/// The first byte of a word whose high bit is in `marks`, which has some.
std::uint32_t first_marked(std::uint64_t marks) {
    return static_cast<std::uint32_t>(std::countr_zero(marks)) / 8;
}

/// The first of `shades[from, end)` that is solid, or `end`.
std::uint32_t next_solid(const std::uint8_t* shades, std::uint32_t from, std::uint32_t end) {
    std::uint32_t x = from;
    // Eight at a time through the stretches where no value has its high bit.
    for (; x + 8 <= end; x += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, shades + x, sizeof word);
        if (const std::uint64_t solid = word & kHighBits) return x + first_marked(solid);
    }
    while (x < end && shades[x] < InkCoverage::kSolid)
        ++x;
    return x;
}

/// The first of `shades[from, end)` that is not solid, or `end`.
std::uint32_t end_of_solid(const std::uint8_t* shades, std::uint32_t from, std::uint32_t end) {
    std::uint32_t x = from;
    for (; x + 8 <= end; x += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, shades + x, sizeof word);
        if (const std::uint64_t faint = ~word & kHighBits) return x + first_marked(faint);
    }
    while (x < end && shades[x] >= InkCoverage::kSolid)
        ++x;
    return x;
}

/// Moves the pixels of one row that carry `label` from `from` to `to`, which holds 0 there; without
/// branches, so that whole vectors of them are moved at once.
void move_own(const std::uint32_t* labels, std::uint32_t label, std::uint8_t* from,
              std::uint8_t* to, std::uint32_t count) {
    for (std::uint32_t x = 0; x < count; ++x) {
        const auto own = static_cast<std::uint8_t>(0 - static_cast<unsigned>(labels[x] == label));
        const std::uint8_t value = from[x];
        to[x] = value & own;
        from[x] = value & static_cast<std::uint8_t>(~own);
    }
}

}  // namespace

class InkPieces::Labeller {
public:
    Labeller(InkPieces& result, const InkCoverage& coverage, const CancelFlag& cancel)
        : result_(result),
          coverage_(coverage),
          cancel_(cancel),
          stride_(result.cells_.width),
          cells_(result.cells_.pixels.data()),
          neighbours_(in_grid(kNeighbours, stride_)) {
        runs_.clear();
        faint_queue_.clear();
    }
    ~Labeller() {
        let_go_if_large(runs_);
        let_go_if_large(faint_queue_);
    }
    Labeller(const Labeller&) = delete;
    Labeller& operator=(const Labeller&) = delete;

    Result<> run() {
        const std::uint32_t width = result_.band_.width();
        for (std::uint32_t y = 1; y <= result_.band_.height(); ++y) {
            const std::uint8_t* shades =
                &coverage_.at(result_.band_.left, result_.band_.top + y - 1);
            const std::uint32_t* row = &value({0, y});
            // Side by side, solid pixels belong to one piece: once it has grown, they are all
            // its own.
            for (std::uint32_t x = next_solid(shades, 0, width); x < width;
                 x = next_solid(shades, end_of_solid(shades, x, width), width)) {
                if (is_free_solid(row[x + 1])) TRY(grow_piece({x + 1, y}));
            }
        }
        return attach_faint_edges();
    }

private:
    /// Solid pixels of one row of a piece, both ends included.
    struct Run {
        std::uint32_t y;
        std::uint32_t left;
        std::uint32_t right;
        /// The row of the run that claimed this one, beside which `covered_left` ..
        /// `covered_right` hold nothing free any more; none for the seed.
        std::uint32_t from_y = 0;
        std::uint32_t covered_left = 1;
        std::uint32_t covered_right = 0;
    };

    static bool is_free_solid(std::uint32_t cell) {
        return cell >= InkCoverage::kSolid && cell < kFirstLabel;
    }
    static bool is_free_faint(std::uint32_t cell) { return cell - 1 < InkCoverage::kSolid - 1; }

    std::uint32_t& value(Cell cell) { return cells_[cell.y * stride_ + cell.x]; }
    Cell page_pixel(Cell cell) const {
        return {cell.x - 1 + result_.band_.left, cell.y - 1 + result_.band_.top};
    }

    Result<> count_visits(std::size_t cells) {
        const std::size_t before = visited_;
        visited_ += cells;
        return visited_ / kCellsPerCancelCheck != before / kCellsPerCancelCheck
                   ? check_cancelled(cancel_)
                   : Result<>{};
    }

    /// Claims the run of free solid pixels through `seed`, which is one, and gives its right end.
    /// `from` is the run beside which it was found, if any.
    std::uint32_t claim_run(Cell seed, std::uint32_t label, PixelBox& box,
                            const Run* from = nullptr) {
        std::uint32_t* row = &value({0, seed.y});
        std::uint32_t left = seed.x;
        std::uint32_t right = seed.x;
        while (is_free_solid(row[left - 1]))
            --left;
        while (is_free_solid(row[right + 1]))
            ++right;
        std::fill(row + left, row + right + 1, label);
        box.include(page_pixel({left, seed.y}).x, page_pixel(seed).y);
        box.include(page_pixel({right, seed.y}).x, page_pixel(seed).y);
        Run run{seed.y, left, right};
        // The run that found this one claimed everything free in its own row from a pixel before
        // it to a pixel after it.
        if (from) run = {seed.y, left, right, from->y, from->left - 1, from->right + 1};
        runs_.push_back(run);
        return right;
    }

    /// Claims, in row `y` next to `run`, the free solid pixels that touch it by a side and the
    /// free faint ones that touch it at all.
    void claim_beside(std::uint32_t y, const Run& run, std::uint32_t label, PixelBox& box) {
        if (y != run.from_y || run.covered_left > run.covered_right) {
            claim_between(y, run.left - 1, run.right + 1, run, label, box);
            return;
        }
        // Nothing is left to claim where the run's finder has been.
        if (run.left - 1 < run.covered_left) {
            claim_between(y, run.left - 1, std::min(run.right + 1, run.covered_left - 1), run,
                          label, box);
        }
        if (run.right + 1 > run.covered_right) {
            claim_between(y, std::max(run.left - 1, run.covered_right + 1), run.right + 1, run,
                          label, box);
        }
    }

    void claim_between(std::uint32_t y, std::uint32_t first, std::uint32_t last, const Run& run,
                       std::uint32_t label, PixelBox& box) {
        std::uint32_t* row = &value({0, y});
        for (std::uint32_t x = first; x <= last; ++x) {
            const std::uint32_t cell = row[x];
            if (is_free_faint(cell)) {
                row[x] = label;
                faint_queue_.push_back({x, y});
            } else if (is_free_solid(cell) && x >= run.left && x <= run.right) {
                x = claim_run({x, y}, label, box, &run);
            }
        }
    }

    /// Solid pixels join through their sides, and the faint pixels around them through sides and
    /// corners alike. The order in which a piece takes its pixels shows nowhere: every pixel that
    /// it can reach is its own, the faint ones queued ahead of those of any later piece.
    Result<> grow_piece(Cell seed) {
        const auto label = static_cast<std::uint32_t>(kFirstLabel + result_.pieces_.size());
        const Cell origin = page_pixel(seed);
        PixelBox box = PixelBox::of_pixel(origin.x, origin.y);
        claim_run(seed, label, box);
        while (!runs_.empty()) {
            const Run run = runs_.back();
            runs_.pop_back();
            TRY(count_visits(run.right - run.left + 1));
            // The faint pixels are queued in the order of the rows above, beside and below the
            // run; solid ones are claimed as they are met, which no faint pixel depends on.
            claim_beside(run.y - 1, run, label, box);
            std::uint32_t* row = &value({0, run.y});
            for (const std::uint32_t x : {run.left - 1, run.right + 1}) {
                if (!is_free_faint(row[x])) continue;
                row[x] = label;
                faint_queue_.push_back({x, run.y});
            }
            claim_beside(run.y + 1, run, label, box);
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
            PixelBox& box = result_.pieces_[label - kFirstLabel].box;
            const Cell pixel = page_pixel(cell);
            box.include(pixel.x, pixel.y);
            TRY(count_visits(1));
            for (const Neighbour& neighbour : neighbours_) {
                std::uint32_t& target = slot[neighbour.offset];
                if (!is_free_faint(target)) continue;
                target = label;
                faint_queue_.push_back(cell + neighbour.step);
            }
        }
        return {};
    }

    InkPieces& result_;
    const InkCoverage& coverage_;
    const CancelFlag& cancel_;
    std::ptrdiff_t stride_;
    std::uint32_t* cells_;
    std::array<Neighbour, 8> neighbours_;
    // Kept by the thread between bands: a page labels thousands of them.
    static thread_local std::vector<Run> runs_;
    static thread_local std::vector<Cell> faint_queue_;
    // A thread that goes idle gives them back along with its pages.
    static inline const bool kReleasedWithPages = imaging::release_also([] {
        std::vector<Run>().swap(runs_);
        std::vector<Cell>().swap(faint_queue_);
    });
    std::size_t visited_ = 0;
};

thread_local std::vector<InkPieces::Labeller::Run> InkPieces::Labeller::runs_;
thread_local std::vector<Cell> InkPieces::Labeller::faint_queue_;

namespace {

/// The largest grid of labels that a thread keeps for its next band.
constexpr std::size_t kMostCellsKept = std::size_t{1} << 20;

std::vector<std::uint32_t>& kept_cells() {
    thread_local std::vector<std::uint32_t> cells;
    return cells;
}

[[maybe_unused]] const bool kCellsReleasedWithPages =
    imaging::release_also([] { std::vector<std::uint32_t>().swap(kept_cells()); });

/// Gives `image` the size of `width` × `height` in whatever memory it has, and sets its outermost
/// rows and columns to 0; the rest is left for the caller to write.
template <class Pixel>
void frame_with_zeros(Image<Pixel>& image, std::uint32_t width, std::uint32_t height) {
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t{width} * height);
    std::ranges::fill(image.row(0), Pixel{});
    std::ranges::fill(image.row(height - 1), Pixel{});
    for (std::uint32_t y = 1; y + 1 < height; ++y) {
        image.at(0, y) = Pixel{};
        image.at(width - 1, y) = Pixel{};
    }
}

}  // namespace

InkPieces::InkPieces(const InkCoverage& coverage, PixelBox band) : band_(band) {
    cells_.pixels = std::exchange(kept_cells(), {});
    frame_with_zeros(cells_, band.width() + 2, band.height() + 2);
    for (std::uint32_t y = 0; y < band.height(); ++y) {
        std::ranges::copy(coverage.row(band.top + y).subspan(band.left, band.width()),
                          &cells_.at(1, y + 1));
    }
}

InkPieces::~InkPieces() {
    std::vector<std::uint32_t>& kept = kept_cells();
    if (cells_.pixels.capacity() > kept.capacity() && cells_.pixels.capacity() <= kMostCellsKept) {
        kept = std::move(cells_.pixels);
    }
}

Result<InkPieces> InkPieces::find(const InkCoverage& coverage, PixelBox band,
                                  const CancelFlag& cancel) {
    InkPieces result(coverage, band);
    TRY(Labeller(result, coverage, cancel).run());
    return result;
}

Result<> InkPieces::take_piece(std::size_t index, InkCoverage& coverage, GrayImage& patch,
                               const CancelFlag& cancel) const {
    const PixelBox& box = pieces_[index].box;
    const auto label = static_cast<std::uint32_t>(kFirstLabel + index);
    const std::uint32_t width = box.width();
    // Every pixel inside the border is written.
    frame_with_zeros(patch, width + 2, box.height() + 2);
    for (std::uint32_t y = box.top; y <= box.bottom; ++y) {
        TRY(check_cancelled(cancel));
        move_own(&cells_.at(box.left - band_.left + 1, y - band_.top + 1), label,
                 &coverage.at(box.left, y), &patch.at(1, y - box.top + 1), width);
    }
    return {};
}

}  // namespace talvine::render::ink
