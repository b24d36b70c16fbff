#pragma once

#include <QRectF>
#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

#include "desk/fine_edit/model/fine_warp.hpp"
#include "desk/fine_edit/model/lasso.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

enum class FineTool { Select, Box, Lasso, Move, Pan, Perspective };

/// New records for some glyphs: a draft while a gesture lasts, and then one undo step.
using FineChanges = std::vector<FineAdjustment>;

/// The quadrilateral that the perspective tool shows around a selection.
struct FinePerspectiveFrame {
    FineQuad corners;
    /// Of the glyphs that were selected when the frame was made.
    FineChanges adjustments;

    bool operator==(const FinePerspectiveFrame&) const = default;
};

/// The outcome of dragging a corner: the frame as it then is. Without adjustments nothing moved.
using FineCornerProjection = FinePerspectiveFrame;

/// The selected glyphs of one page, and what gestures and sliders make of them. Every change is
/// computed from the committed adjustments and returned, not stored; "none" means it is refused.
/// Positions are in page pixels.
class FineSelection {
public:
    explicit FineSelection(FinePagePtr page) : page_(std::move(page)) {}

    FineTool tool = FineTool::Select;
    bool snapToLines = true;

    /// In the order in which they were selected.
    const std::vector<std::int64_t>& selectedIds() const { return order_; }
    bool contains(std::int64_t id) const { return members_.contains(id); }
    bool empty() const { return order_.empty(); }
    /// The glyph that was selected first, if any.
    const FineGlyph* primaryGlyph() const;
    /// In page order.
    std::vector<const FineGlyph*> glyphs() const;

    /// With `append`, toggles the given glyphs and keeps the others.
    void select(const std::vector<std::int64_t>& ids, bool append = false);
    void box(const FineAdjustments& adjustments, const QRectF& area, bool append);
    void lasso(const FineAdjustments& adjustments, const Lasso& path, bool append);
    /// Does nothing on a page that does not know where its glyphs come from.
    void selectSource(SourceRange range);
    void selectIllustration(std::int64_t illustration);

    /// The topmost glyph under the point, if any.
    const FineGlyph* hit(const FineAdjustments& adjustments, QPointF point) const;
    std::optional<QRectF> bounds(const FineAdjustments& adjustments) const;

    using Edit = std::function<void(FineAdjustment&)>;
    FineChanges change(const FineAdjustments& adjustments, const Edit& edit) const;
    /// Keeps the selection on the page; with `snap`, a nearby writing line attracts it.
    FineChanges move(const FineAdjustments& adjustments, QPointF delta, QSizeF pageSize,
                     bool snap) const;
    /// Turns and tilts the selection as a whole; the tilts are in percent.
    std::optional<FineChanges> transform(const FineAdjustments& adjustments, int angle,
                                         int horizontal, int vertical) const;

    /// The frame that the user last saw around these glyphs in this state, else their bounds.
    std::optional<FinePerspectiveFrame> perspectiveFrame(const FineAdjustments& adjustments) const;
    std::optional<FineCornerProjection> corner(const FineAdjustments& adjustments,
                                               const FinePerspectiveFrame& frame, std::size_t index,
                                               QPointF delta, QSizeF pageSize) const;
    /// Keeps the frames before and after a committed drag, for undo and redo to bring back.
    void rememberCorner(const FinePerspectiveFrame& frame, const FineCornerProjection& projection);

private:
    void selectWhere(const std::function<bool(const FineGlyph&)>& wanted, bool append);
    double snapped(const FineAdjustments& adjustments, double dy) const;
    std::optional<FineChanges> project(const FineAdjustments& adjustments,
                                       const FineTransform& transform) const;
    bool matches(const FinePerspectiveFrame& frame, const FineAdjustments& adjustments) const;

    FinePagePtr page_;
    std::vector<std::int64_t> order_;
    std::unordered_set<std::int64_t> members_;
    /// Newest first.
    std::deque<FinePerspectiveFrame> frames_;
};

}  // namespace talvine::desk
