#include "core/render/glyph/structures/circuit/circuit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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
        label_count_ = labels_.size();
        for (const auto& [text, at, align] : labels_) {
            Glyph label = TRY(write(text, label_size));
            TRY(budget_.add(label));
            parts_.push_back(place_label(std::move(label), pen_.to_pixel(at), align));
        }
        return {};
    }

    Result<> ink_strokes() {
        // A line of even width is crisp only when it runs between pixel centres.
        const float shift = circuit_.flowchart && round_to<int>(pen_width_) % 2 == 0 ? 0.5F : 0;
        auto drawing =
            TRY(stroke::rasterize_polylines(std::move(pen_).finish(), pen_width_, shift));
        has_lines_ = drawing.has_value();
        if (drawing) parts_.push_back({*std::move(drawing)});
        return {};
    }

    /// On ruled paper a drawing taller than a row stands on a rule, its lowest row the gap above
    /// it. A label that would meet a rule moves up or down, by the least that clears it, so that
    /// it is written between the rules as the text around it is; none moves below the drawing, so
    /// that the drawing stands where it did.
    void keep_labels_off_rules() {
        const float pitch = context_.row_pitch;
        if (pitch <= 0 || parts_.empty()) return;
        const auto bottom_of = [](const PlacedGlyph& part) { return part.y + part.glyph.bottom(); };
        const auto top_of = [](const PlacedGlyph& part) { return part.y + part.glyph.top; };
        const int bottom = std::ranges::max(parts_ | std::views::transform(bottom_of));
        const int top = std::ranges::min(parts_ | std::views::transform(top_of));
        if (static_cast<float>(bottom - top) <= pitch) return;
        // A label keeps the gap from a rule that a line keeps from the rule that it stands on, as
        // the drawing moves with the hand.
        const float margin = context_.row_gap;
        for (std::size_t index = first_label_; index < first_label_ + label_count_; ++index) {
            PlacedGlyph& label = parts_[index];
            // The lowest label stands on the rule with the drawing, and stays.
            if (bottom_of(label) == bottom) continue;
            // Its rows as heights above the rule that the drawing stands on.
            const float low = context_.row_gap + static_cast<float>(bottom - bottom_of(label));
            const float high = context_.row_gap + static_cast<float>(bottom - top_of(label));
            if (high - low + 2 * margin >= pitch) continue;
            const float rule = std::floor((high + margin) / pitch) * pitch;
            if (rule < low - margin) continue;
            const int up = -ceil_to<int>(rule + margin - low);
            const int down = ceil_to<int>(high - rule + margin);
            const bool may_go_down = low - static_cast<float>(down) >= context_.row_gap;
            // It moves no nearer the lines of the drawing than it was, so as not to cover them.
            const std::size_t covered = lines_under(label, 0);
            std::optional<int> move;
            for (const int shift : -up <= down ? std::array{up, down} : std::array{down, up}) {
                if (move || (shift == down && !may_go_down)) continue;
                if (lines_under(label, shift) <= covered) move = shift;
            }
            if (move) label.y += *move;
        }
    }

    /// How many pixels of the drawn lines lie in the box of a label moved down by `shift`.
    std::size_t lines_under(const PlacedGlyph& label, int shift) const {
        if (!has_lines_) return 0;
        const PlacedGlyph& lines = parts_.back();
        const InkCoverage& ink = lines.glyph.bitmap;
        const int left = label.x + label.glyph.left - (lines.x + lines.glyph.left);
        const int top = label.y + shift + label.glyph.top - (lines.y + lines.glyph.top);
        std::size_t count = 0;
        for (int row = std::max(top, 0);
             row < std::min(top + label.glyph.height(), static_cast<int>(ink.height)); ++row) {
            for (int column = std::max(left, 0);
                 column < std::min(left + label.glyph.width(), static_cast<int>(ink.width));
                 ++column) {
                count +=
                    ink.at(static_cast<std::size_t>(column), static_cast<std::size_t>(row)) != 0;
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
    /// Where the labels of `labels_` lie among `parts_`.
    std::size_t first_label_ = 0;
    std::size_t label_count_ = 0;
    /// Whether the last of `parts_` holds the drawn lines.
    bool has_lines_ = false;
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
