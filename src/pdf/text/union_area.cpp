#include "pdf/text/union_area.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace talvine::pdf {
namespace {

/// Where a sweep along x enters or leaves a box.
struct Edge {
    double x;
    double y0;
    double y1;
    int change;  ///< 1 on entering, -1 on leaving.
};

/// A segment tree that tells how much of the y axis the boxes under the sweep cover.
class CoveredLength {
public:
    /// `levels` holds every y of every edge.
    explicit CoveredLength(std::vector<double> levels) : levels_(std::move(levels)) {
        std::ranges::sort(levels_);
        levels_.erase(std::ranges::unique(levels_).begin(), levels_.end());
        nodes_.resize(4 * levels_.size());
    }

    void cross(const Edge& edge) { update(kRoot, 0, levels_.size() - 1, edge); }
    [[nodiscard]] double total() const { return nodes_[kRoot].length; }

private:
    static constexpr std::size_t kRoot = 1;

    struct Node {
        int cover_count = 0;  ///< Of the boxes that span this node but not its parent.
        double length = 0;
    };

    /// The node stands for the stretch from `levels_[low]` to `levels_[high]`.
    void update(std::size_t index, std::size_t low, std::size_t high, const Edge& edge) {
        if (edge.y1 <= levels_[low] || levels_[high] <= edge.y0) return;
        Node& node = nodes_[index];
        if (edge.y0 <= levels_[low] && levels_[high] <= edge.y1) {
            node.cover_count += edge.change;
        } else {
            const std::size_t middle = (low + high) / 2;
            update(2 * index, low, middle, edge);
            update(2 * index + 1, middle, high, edge);
        }
        if (node.cover_count > 0) {
            node.length = levels_[high] - levels_[low];
        } else {
            const bool is_leaf = high - low == 1;
            node.length = is_leaf ? 0 : nodes_[2 * index].length + nodes_[2 * index + 1].length;
        }
    }

    std::vector<double> levels_;
    std::vector<Node> nodes_;
};

}  // namespace

double union_area(std::span<const Box> boxes) {
    std::vector<Edge> edges;
    std::vector<double> levels;
    for (const Box& box : boxes) {
        edges.insert(edges.end(), {{box.x0, box.y0, box.y1, 1}, {box.x1, box.y0, box.y1, -1}});
        levels.insert(levels.end(), {box.y0, box.y1});
    }
    std::ranges::sort(edges, {}, &Edge::x);

    CoveredLength covered(std::move(levels));
    double area = 0;
    double swept_to = 0;
    for (const Edge& edge : edges) {
        area += covered.total() * (edge.x - std::exchange(swept_to, edge.x));
        covered.cross(edge);
    }
    return area;
}

}  // namespace talvine::pdf
