#include "core/render/glyph/structures/circuit/circuit.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ranges>

#include "core/fonts/stem_width.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/structures/circuit/elements.hpp"
#include "core/render/glyph/structures/circuit/flowchart.hpp"
#include "core/text/parse.hpp"

namespace talvine::render::glyph::circuit {
namespace {

/// The longer side of the drawing, in units; at least 1.
float extent_of(const text::Circuit& circuit) {
    Polyline points;
    for (const text::CircuitElement& element : circuit.elements) {
        points.insert(points.end(), {to_point(element.from), to_point(element.to)});
    }
    for (const text::CircuitNode& node : circuit.nodes) {
        if (circuit.flowchart) points.push_back(to_point(node.at));
    }
    if (points.empty()) return 1;
    const auto [left, right] = std::ranges::minmax(points, {}, &Point::x);
    const auto [low, high] = std::ranges::minmax(points, {}, &Point::y);
    return std::max({right.x - left.x, high.y - low.y, 1.0F});
}

CircuitPen make_pen(GlyphContext& context, const text::Circuit& circuit, float size,
                    float pen_width) {
    constexpr float kLongestSidePixels = 1800;
    const float scale =
        std::min(std::clamp(1.75F * size, 10.0F, 160.0F), kLongestSidePixels / extent_of(circuit));
    const float arrow_size = circuit.flowchart ? std::max(4 * pen_width / scale, 0.2F) : 0.13F;

    CircuitPen pen(context.next_glyph_rng(), scale, arrow_size, context.bow_factor);
    for (const text::CircuitElement& element : circuit.elements) {
        pen.add_junction(to_point(element.from));
        pen.add_junction(to_point(element.to));
    }
    for (const text::CircuitNode& node : circuit.nodes) {
        pen.add_junction(to_point(node.at));
    }
    return pen;
}

PlacedGlyph place_label(Glyph label, PixelPoint at, LabelAlign align) {
    const int anchor = align == LabelAlign::End     ? label.right()
                       : align == LabelAlign::Start ? label.left
                                                    : (label.left + label.right()) / 2;
    const int middle = (label.top + label.bottom()) / 2;
    return {std::move(label), at.x - anchor, at.y - middle};
}

/// One drawing in the making. The order of its steps fixes the order of the pen's random draws.
class Diagram {
public:
    Diagram(GlyphContext& context, const text::Circuit& circuit, float size, int depth)
        : context_(context),
          circuit_(circuit),
          size_(size),
          depth_(depth),
          // Flowchart lines stand beside full-size text, so they take the font's own weight.
          pen_width_(circuit.flowchart ? fonts::stem_width(context.fonts->primary(), size,
                                                           context.pen_width(size))
                                       : context.pen_width(size)),
          pen_(make_pen(context, circuit, size, pen_width_)) {}

    Result<Glyph> draw() && {
        if (circuit_.flowchart) TRY(write_shape_labels());
        for (const text::CircuitElement& element : circuit_.elements) {
            const text::CircuitElement drawn = TRY(clipped(element));
            TRY(draw_element(pen_, drawn, circuit_.american, labels_));
        }
        for (const FlowchartShape& shape : shapes_) {
            draw_shape(pen_, shape);
        }
        for (const text::CircuitNode& node : circuit_.nodes) {
            draw_node(pen_, node, labels_);
        }
        TRY(write_labels());
        TRY(ink_strokes());
        keep_labels_off_rules();
        return rasterize(0, parts_);
    }

private:
    Result<Glyph> write(const std::string& label, float size) {
        const auto mode = context_.fine_selected_19_up ? text::ParseMode::ScriptsInDenominator
                                                       : text::ParseMode::ScriptsFollowFraction;
        return render_run(context_,
                          text::parse_with_literals(label, text::NotationMode::MathLabels, mode),
                          size, depth_ + 2);
    }

    /// Writes the text of each flowchart node, which decides the size of its shape.
    Result<> write_shape_labels() {
        for (const text::CircuitNode& node : circuit_.nodes) {
            if (!is_shape(node.option)) continue;
            const Point centre = to_point(node.at);
            if (shape_at(shapes_, centre)) {
                return fail("invalid_layout", "流程图的节点中心不能重合");
            }

            Glyph label = TRY(write(node.label, size_));
            if (!budget_.add(label)) return fail("invalid_layout", "流程图节点文字超过内存预算");
            shapes_.push_back(shape_around(node, label, size_, pen_.scale()));
            parts_.push_back(
                place_label(std::move(label), pen_.to_pixel(centre), LabelAlign::Centre));
        }
        return {};
    }

    Result<text::CircuitElement> clipped(const text::CircuitElement& element) {
        if (!circuit_.flowchart || element.kind != text::ElementKind::Short) return element;
        text::CircuitElement connector = TRY(clip_connector(element, shapes_));
        pen_.add_junction(to_point(connector.from));
        pen_.add_junction(to_point(connector.to));
        return connector;
    }

    Result<> write_labels() {
        const float label_size = circuit_.flowchart ? size_ : 0.69F * size_;
        first_label_ = parts_.size();
        for (const auto& [text, at, align, arrow] : labels_) {
            Glyph label = TRY(write(text, label_size));
            TRY(budget_.add(label));
            parts_.push_back(place_label(std::move(label), pen_.to_pixel(at), align));
        }
        return {};
    }

    Result<> ink_strokes() {
        // A line of even width is crisp only when it runs between pixel centres.
        const float shift = circuit_.flowchart && round_to<int>(pen_width_) % 2 == 0 ? 0.5F : 0;
        const std::uint32_t marks = pen_.mark_count();
        CircuitPen::Strokes strokes = std::move(pen_).finish();
        // On ruled paper the arrows beside the wires are inked apart, so that they may move off
        // a rule as the labels do.
        if (context_.row_pitch > 0 && marks > 0) {
            for (std::uint32_t mark = 1; mark <= marks; ++mark) {
                auto arrow =
                    TRY(stroke::rasterize_polylines(lines_of(strokes, mark), pen_width_, shift));
                if (!arrow) continue;
                arrow_marks_.emplace(parts_.size(), mark);
                parts_.push_back({*std::move(arrow)});
            }
            strokes.lines = lines_of(strokes, 0);
        }
        movable_count_ = parts_.size() - first_label_;
        auto drawing = TRY(stroke::rasterize_polylines(strokes.lines, pen_width_, shift));
        if (drawing) parts_.push_back({*std::move(drawing)});
        return {};
    }

    static std::vector<stroke::PixelPolyline> lines_of(const CircuitPen::Strokes& strokes,
                                                       std::uint32_t mark) {
        std::vector<stroke::PixelPolyline> lines;
        for (std::size_t index = 0; index < strokes.lines.size(); ++index) {
            if (strokes.marks[index] == mark) lines.push_back(strokes.lines[index]);
        }
        return lines;
    }

    /// On ruled paper a drawing taller than a row stands on a rule, its lowest row the gap above
    /// it. A label or an arrow beside a wire that would meet a rule moves up or down, by the least
    /// that clears it, so that it is written between the rules as the text around it is; none
    /// moves below the drawing, so that the drawing stands where it did. An arrow with no room
    /// of its own takes its label along.
    void keep_labels_off_rules() {
        if (context_.row_pitch <= 0 || parts_.empty()) return;
        const auto bottom_of = [](const PlacedGlyph& part) { return part.y + part.glyph.bottom(); };
        const auto top_of = [](const PlacedGlyph& part) { return part.y + part.glyph.top; };
        bottom_ = std::ranges::max(parts_ | std::views::transform(bottom_of));
        const int top = std::ranges::min(parts_ | std::views::transform(top_of));
        if (static_cast<float>(bottom_ - top) <= context_.row_pitch) return;
        for (std::size_t index = first_label_; index < first_label_ + movable_count_; ++index) {
            // The lowest label stands on the rule with the drawing, and stays.
            if (bottom_of(parts_[index]) == bottom_) continue;
            const std::vector<int> shifts = shifts_off_rule(parts_[index]);
            // It moves no nearer the lines of the drawing, or the other labels and arrows, than it
            // was, so as not to cover them.
            const std::size_t covered = ink_under(index, 0);
            const auto alone = std::ranges::find_if(
                shifts, [&](int shift) { return ink_under(index, shift) <= covered; });
            if (alone != shifts.end()) {
                parts_[index].y += *alone;
                continue;
            }
            const std::optional<std::size_t> label = label_of_arrow(index);
            if (!label) continue;
            const std::size_t arrow_covered = ink_under(index, 0, *label);
            const std::size_t label_covered = ink_under(*label, 0, index);
            const auto together = std::ranges::find_if(shifts, [&](int shift) {
                return ink_under(index, shift, *label) <= arrow_covered &&
                       ink_under(*label, shift, index) <= label_covered &&
                       !meets_rule(parts_[*label], shift);
            });
            if (together == shifts.end()) continue;
            parts_[index].y += *together;
            parts_[*label].y += *together;
        }
    }

    /// A part's rows as heights above the rule that the drawing stands on, when moved down by
    /// `shift`.
    std::pair<float, float> heights(const PlacedGlyph& part, int shift) const {
        const int top = part.y + shift + part.glyph.top;
        return {context_.row_gap + static_cast<float>(bottom_ - (top + part.glyph.height())),
                context_.row_gap + static_cast<float>(bottom_ - top)};
    }

    /// The highest rule that a part whose top is `high` above the drawing's rule comes within the
    /// clearance of, or passes over.
    float rule_under(float high) const {
        const float pitch = context_.row_pitch;
        return std::floor((high + context_.row_clearance) / pitch) * pitch;
    }

    /// Whether a part moved down by `shift` comes within the clearance of a rule, or below the
    /// drawing.
    bool meets_rule(const PlacedGlyph& part, int shift) const {
        const auto [low, high] = heights(part, shift);
        return low < context_.row_gap || rule_under(high) >= low - context_.row_clearance;
    }

    /// The moves, the least first, that take a part off the rule that it meets: none when it meets
    /// none, or when it is too tall to stand between two rules. A label keeps the gap from a rule
    /// that a line keeps from the rule that it stands on, and more for the hand, which moves the
    /// drawing as a whole.
    std::vector<int> shifts_off_rule(const PlacedGlyph& part) const {
        const float margin = context_.row_clearance;
        const auto [low, high] = heights(part, 0);
        if (high - low + 2 * margin >= context_.row_pitch) return {};
        const float rule = rule_under(high);
        if (rule < low - margin) return {};
        const int up = -ceil_to<int>(rule + margin - low);
        const int down = ceil_to<int>(high - rule + margin);
        const bool may_go_down = low - static_cast<float>(down) >= context_.row_gap;
        if (!may_go_down) return {up};
        return -up <= down ? std::vector{up, down} : std::vector{down, up};
    }

    /// Where among `parts_` the label of the arrow at `index` lies.
    std::optional<std::size_t> label_of_arrow(std::size_t index) const {
        const auto mark = arrow_marks_.find(index);
        if (mark == arrow_marks_.end()) return std::nullopt;
        for (std::size_t label = 0; label < labels_.size(); ++label) {
            if (labels_[label].arrow == mark->second) return first_label_ + label;
        }
        return std::nullopt;
    }

    /// How many pixels of the drawn lines, and of the other labels and arrows, lie in the box of
    /// the part at `index` moved down by `shift`, but for the part at `beside`.
    std::size_t ink_under(std::size_t index, int shift,
                          std::optional<std::size_t> beside = std::nullopt) const {
        const PlacedGlyph& moved = parts_[index];
        std::size_t count = 0;
        for (std::size_t other = first_label_; other < parts_.size(); ++other) {
            if (other != index && other != beside) count += ink_within(parts_[other], moved, shift);
        }
        return count;
    }

    /// How many pixels of `ink` lie in the box of `part` moved down by `shift`.
    static std::size_t ink_within(const PlacedGlyph& ink, const PlacedGlyph& part, int shift) {
        const InkCoverage& bitmap = ink.glyph.bitmap;
        const int left = part.x + part.glyph.left - (ink.x + ink.glyph.left);
        const int top = part.y + shift + part.glyph.top - (ink.y + ink.glyph.top);
        std::size_t count = 0;
        for (int row = std::max(top, 0);
             row < std::min(top + part.glyph.height(), static_cast<int>(bitmap.height)); ++row) {
            for (int column = std::max(left, 0);
                 column < std::min(left + part.glyph.width(), static_cast<int>(bitmap.width));
                 ++column) {
                count +=
                    bitmap.at(static_cast<std::size_t>(column), static_cast<std::size_t>(row)) != 0;
            }
        }
        return count;
    }

    GlyphContext& context_;
    const text::Circuit& circuit_;
    float size_;
    int depth_;
    float pen_width_;
    CircuitPen pen_;
    std::vector<FlowchartShape> shapes_;
    std::vector<CircuitLabel> labels_;
    std::vector<PlacedGlyph> parts_;
    /// Where the labels of `labels_`, followed by the arrows inked apart, lie among `parts_`.
    std::size_t first_label_ = 0;
    std::size_t movable_count_ = 0;
    /// The mark of each arrow among `parts_`, by its place there.
    std::map<std::size_t, std::uint32_t> arrow_marks_;
    /// The lowest row of the drawing and its labels.
    int bottom_ = 0;
    ChildBudget budget_;
};

}  // namespace

Result<Glyph> render_circuit(GlyphContext& context, const text::Circuit& circuit, float size,
                             int depth) {
    Glyph glyph = TRY(Diagram(context, circuit, size, depth).draw());
    glyph.advance = static_cast<float>(glyph.width()) + 0.2F * size;
    glyph.left = 0;
    glyph.top = -(glyph.height() / 2);
    return glyph;
}

}  // namespace talvine::render::glyph::circuit
