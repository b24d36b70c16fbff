/*
 * Draws the elements and nodes of a circuit with the pen and gathers their labels, which are only
 * placed here, not drawn. draw_element sets up an ElementFrame from the two ends, draws the body
 * for the element's kind, then the terminals, and last the annotations. Most shapes are given
 * along and across the frame, so they turn with the element; grounds, polarity signs and the sine
 * wave keep to the page. An arrow that belongs to a label is drawn as a mark of its own, and the
 * label carries the mark's number.
 */
#include "core/render/glyph/structures/circuit/elements.hpp"

#include <algorithm>
#include <numbers>

namespace talvine::render::glyph::circuit {
namespace {

using text::AnnotationKind;
using text::ElementKind;
using text::NodeOption;
using text::TerminalMark;

constexpr float kPi = std::numbers::pi_v<float>;
/// Half the distance between the plates of a capacitor or a battery.
constexpr float kPlateOffset = 0.055F;

/// An element's own coordinates: along its axis and across it, from its middle.
struct ElementFrame {
    // The members are initialised in the order they are declared, and later ones use earlier ones,
    // so that order matters. The ends must differ, as the axis divides by their distance. A span
    // of 2 gives a half length of 0.38 and a half width of 0.15; a span of 0.5 gives 0.16 and
    // 0.096. Each lead keeps at least 0.18 of the span.
    explicit ElementFrame(const text::CircuitElement& element)
        : from(to_point(element.from)),
          to(to_point(element.to)),
          span(length(to - from)),
          axis(unit_vector(to - from)),
          middle((from + to) * 0.5F),
          half_length(std::min(0.32F * span, 0.38F)),
          half_width(std::min(0.6F * half_length, 0.15F)) {}

    // Positive `across` lies to the left when looking from `from` to `to`: above an element that
    // runs right, below one that runs left.
    Point at(float along, float across = 0) const {
        return middle + axis * along + normal(axis) * across;
    }
    Point body_start() const { return at(-half_length); }
    Point body_end() const { return at(half_length); }

    Point from;
    Point to;
    float span;
    Point axis;
    Point middle;
    /// Of the body, between the leads.
    float half_length;
    float half_width;
};

/// Continues both leads into the body, as far as `reach` from the middle.
void draw_inner_leads(CircuitPen& pen, const ElementFrame& frame, float reach) {
    pen.line(frame.body_start(), frame.at(-reach));
    pen.line(frame.at(reach), frame.body_end());
}

/// A bar across the axis, in two halves so that it meets the lead exactly.
void draw_plate(CircuitPen& pen, const ElementFrame& frame, float along, float half_length) {
    pen.line(frame.at(along, -half_length), frame.at(along));
    pen.line(frame.at(along), frame.at(along, half_length));
}

/// The long plate at `first`, and another opposite it.
void draw_plates(CircuitPen& pen, const ElementFrame& frame, float first, float second_share) {
    // The leads stop at the plates' offset, where each plate has its middle point.
    draw_inner_leads(pen, frame, kPlateOffset);
    draw_plate(pen, frame, first, 1.5F * frame.half_width);
    draw_plate(pen, frame, -first, second_share * frame.half_width);
}

// Starts and ends in the middle of one short side and passes the middle of the other, so both
// leads meet the outline at a fixed point.
Polyline box_resistor(const ElementFrame& frame) {
    const float h = frame.half_length;
    const float w = frame.half_width;
    return {frame.at(-h),    frame.at(-h, w),  frame.at(h, w), frame.at(h),
            frame.at(h, -w), frame.at(-h, -w), frame.at(-h)};
}

Polyline zigzag_resistor(const ElementFrame& frame) {
    constexpr int kPeaks = 7;
    Polyline line{frame.body_start()};
    for (int peak = 0; peak < kPeaks; ++peak) {
        // Spreads the peaks evenly, from -6/7 of the half length through 0 for the fourth to 6/7.
        // The ends are half a step away from the outer peaks.
        const float along = frame.half_length * (static_cast<float>(2 * peak + 1) / kPeaks - 1);
        line.push_back(frame.at(along, peak % 2 == 0 ? frame.half_width : -frame.half_width));
    }
    line.push_back(frame.body_end());
    return line;
}

Polyline coil(const ElementFrame& frame) {
    constexpr int kTurns = 4;
    constexpr int kStepsPerTurn = 12;
    const float radius = frame.half_length / kTurns;
    Polyline line;
    for (int turn = 0; turn < kTurns; ++turn) {
        const float centre = static_cast<float>(2 * turn + 1) * radius - frame.half_length;
        for (int step = 0; step <= kStepsPerTurn; ++step) {
            // Runs from pi down to 0, so each arch goes forwards and ends where the next begins.
            // The sine is not negative there, which keeps all arches on the positive side. A half
            // length of 0.38 gives arches of radius 0.095, stretched to a height of about 0.18.
            const float angle = kPi - static_cast<float>(step) * kPi / kStepsPerTurn;
            line.push_back(
                frame.at(centre + radius * std::cos(angle), 1.9F * radius * std::sin(angle)));
        }
    }
    return line;
}

void draw_diode(CircuitPen& pen, const ElementFrame& frame, bool emits_light) {
    const float w = frame.half_width;
    draw_inner_leads(pen, frame, w);
    // The tip points towards `to`. The base is drawn through its middle, where the lead ends.
    pen.polyline({frame.at(-w, -w), frame.at(w), frame.at(-w, w), frame.at(-w), frame.at(-w, -w)});
    draw_plate(pen, frame, w, w);
    if (emits_light) {
        pen.arrow(frame.at(0, 1.7F * w), frame.at(0.9F * w, 2.6F * w));
        pen.arrow(frame.at(0.9F * w, 1.7F * w), frame.at(1.8F * w, 2.6F * w));
    }
}

// The signs inside a source stay upright on the page, whichever way the element runs.

void draw_polarity(CircuitPen& pen, const ElementFrame& frame, float radius) {
    const float arm = 0.36F * frame.half_width;
    // Only the places of the signs follow the axis: plus on the side of `to`, minus on the side of
    // `from`.
    const Point plus = frame.at(0.48F * radius);
    const Point minus = frame.at(-0.48F * radius);
    pen.line(plus - Point{arm, 0}, plus + Point{arm, 0});
    pen.line(plus - Point{0, arm}, plus + Point{0, arm});
    pen.line(minus - Point{arm, 0}, minus + Point{arm, 0});
}

Polyline sine_wave(const ElementFrame& frame, float radius) {
    constexpr int kSteps = 24;
    Polyline line;
    for (int step = 0; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        line.push_back(frame.middle + Point{radius * (1.2F * t - 0.6F),
                                            0.7F * frame.half_width * std::sin(2 * kPi * t)});
    }
    return line;
}

void draw_source(CircuitPen& pen, const ElementFrame& frame, ElementKind kind) {
    // Never more than the body's half length, so the inner leads run inwards: a span of 2 leaves
    // 0.06 between 0.38 and 0.32. Up to a span of 1 both are equal and the leads in between have
    // no length.
    const float radius = std::min(0.32F * frame.span, 0.32F);
    draw_inner_leads(pen, frame, radius);
    // Starting at the axis's angle puts two of the circle's wobble-free quarters where the leads
    // arrive.
    pen.circle(frame.middle, radius, std::atan2(frame.axis.y, frame.axis.x));
    if (kind == ElementKind::VoltageSource) {
        draw_polarity(pen, frame, radius);
    } else if (kind == ElementKind::CurrentSource) {
        pen.arrow(frame.at(-0.55F * radius), frame.at(0.55F * radius));
    } else {
        pen.polyline(sine_wave(frame, radius));
    }
}

void draw_switch(CircuitPen& pen, const ElementFrame& frame, ElementKind kind) {
    const float w = frame.half_width;
    // The blade starts at the edge of the first ring rather than at its centre, and rises to 1.7
    // half widths above the edge of the second.
    const float reach = frame.half_length - kTerminalRadius;
    pen.terminal(frame.body_start(), true);
    pen.terminal(frame.body_end(), true);
    pen.line(frame.at(-reach), frame.at(reach, 1.7F * w));

    // The blade crosses the middle at 0.85 half widths, so the arrow has its near end just at the
    // blade. It points away from the axis for an opening switch and towards it for a closing one.
    const Point near = frame.at(0, 0.8F * w);
    const Point far = frame.at(0, 2.5F * w);
    if (kind == ElementKind::OpeningSwitch) pen.arrow(near, far);
    if (kind == ElementKind::ClosingSwitch) pen.arrow(far, near);
}

Result<> draw_component(CircuitPen& pen, const ElementFrame& frame, ElementKind kind,
                        bool american) {
    // Drawn before the kind is checked, so a failure leaves both leads in the pen.
    pen.line(frame.from, frame.body_start());
    pen.line(frame.body_end(), frame.to);
    switch (kind) {
        using enum ElementKind;
        case Resistor: pen.polyline(american ? zigzag_resistor(frame) : box_resistor(frame)); break;
        // The sign of the offset chooses the side of the long plate. A capacitor's plates are
        // equally long; a battery has the long one towards `to` and one half as long towards
        // `from`.
        case Capacitor: draw_plates(pen, frame, -kPlateOffset, 1.5F); break;
        case Battery: draw_plates(pen, frame, kPlateOffset, 0.75F); break;
        case Inductor: pen.polyline(coil(frame)); break;
        case Diode:
        case Led: draw_diode(pen, frame, kind == Led); break;
        case VoltageSource:
        case CurrentSource:
        case SinusoidalSource: draw_source(pen, frame, kind); break;
        case Switch:
        case ClosingSwitch:
        case OpeningSwitch: draw_switch(pen, frame, kind); break;
        default: return fail("invalid_layout", "不支持的电路元件");
    }
    return {};
}

/// A lead after the body shorter than this, in units, has no room for a current's arrow.
constexpr float kLeastCurrentLead = 0.3F;
/// How far a current's arrow runs beside its wire, in units.
constexpr float kCurrentOffset = 0.15F;
/// How far the label of a current or a voltage stands beyond its arrow, in units.
constexpr float kArrowLabelOffset = 0.34F;

/// A current is drawn as it is marked by hand: a short arrow just beside the `lead` after the
/// body, with its label next to it, clear of the labels over the body.
void annotate_current(CircuitPen& pen, const ElementFrame& frame, float lead,
                      const text::CircuitAnnotation& note, LabelAlign align,
                      std::vector<CircuitLabel>& labels) {
    // The middle of the lead on the side of `to`. A span of 2 has a lead of 0.62, so the arrow is
    // centred at 0.69 and reaches 0.248 each way. A negative direction swaps its ends.
    const float along = frame.half_length + 0.5F * lead;
    const float reach = std::min(0.25F, 0.4F * lead) * note.direction;
    const float across = note.side * kCurrentOffset;
    pen.begin_mark();
    pen.arrow(frame.at(along - reach, across), frame.at(along + reach, across));
    pen.end_mark();
    labels.push_back({note.text, frame.at(along, note.side * (kCurrentOffset + kArrowLabelOffset)),
                      align, pen.mark_count()});
}

void annotate(CircuitPen& pen, const ElementFrame& frame, const text::CircuitElement& element,
              std::vector<CircuitLabel>& labels) {
    // These carry arrows of their own on the upper side, which the labels must clear.
    const bool tall = element.kind == ElementKind::Led ||
                      element.kind == ElementKind::ClosingSwitch ||
                      element.kind == ElementKind::OpeningSwitch;
    // A span of 2 leaves 0.62, enough for a current's arrow beside the wire; a span of 1 leaves
    // 0.18, and the arrow goes over the body like that of a voltage.
    const float lead = 0.5F * frame.span - frame.half_length;
    int labels_above = 0;
    int labels_below = 0;
    for (const text::CircuitAnnotation& note : element.annotations) {
        // A second label goes opposite the side the annotation names.
        const float side = note.kind == AnnotationKind::SecondLabel ? -note.side : note.side;
        LabelAlign align = LabelAlign::Centre;
        // For elements steeper than 30 degrees the labels stand beside them, so the text must run
        // away from the wire. The sideways part of the frame's normal is -axis.y: for an element
        // running up, side 1 is on the left, and the label ends at its point.
        if (std::abs(frame.axis.y) > 0.5F) {
            align = side * -frame.axis.y >= 0 ? LabelAlign::Start : LabelAlign::End;
        }
        if (note.kind == AnnotationKind::Current && lead >= kLeastCurrentLead) {
            annotate_current(pen, frame, lead, note, align, labels);
            continue;
        }

        // Counted for each side, so labels stack outwards at 0.48, 1.03, 1.58 and so on. Currents
        // beside the lead have left the loop by now and take no place in the stack.
        const int earlier = side > 0 ? labels_above++ : labels_below++;
        const float distance =
            (tall && side > 0 ? 0.85F : 0.48F) + 0.55F * static_cast<float>(earlier);
        const bool has_arrow =
            note.kind == AnnotationKind::Current || note.kind == AnnotationKind::Voltage;
        labels.push_back({note.text,
                          frame.at(0, side * (distance + (has_arrow ? kArrowLabelOffset : 0))),
                          align});

        if (has_arrow) {
            const float reach = 1.1F * frame.half_length * note.direction;
            // note.side equals `side` here, as only second labels are flipped and they have no
            // arrow. In the first place the arrow runs at 0.53 and its label stands at 0.82.
            const float across = note.side * (distance + 0.05F);
            pen.begin_mark();
            pen.arrow(frame.at(-reach, across), frame.at(reach, across));
            pen.end_mark();
            // The label was added before its arrow had a number, so the number is filled in
            // afterwards.
            labels.back().arrow = pen.mark_count();
        }
    }
}

/// The wire between a ground symbol and its point.
constexpr float kGroundStem = 0.18F;

void draw_ground(CircuitPen& pen, Point at) {
    pen.line(at, {at.x, at.y - kGroundStem});
    // Each bar is 0.07 lower than the one before and its half 0.06 shorter: 0.2, 0.14, 0.08.
    // Drawing it as two halves keeps its middle on the stem's line.
    for (const float bar : {0.0F, 1.0F, 2.0F}) {
        const Point middle{at.x, at.y - kGroundStem - 0.07F * bar};
        const Point half{0.2F - 0.06F * bar, 0};
        pen.line(middle - half, middle);
        pen.line(middle, middle + half);
    }
}

void draw_reference_ground(CircuitPen& pen, Point at) {
    const Point top{at.x, at.y - kGroundStem};
    const Point half{0.2F, 0};
    pen.line(at, top);
    // A triangle pointing down the page, closed through `top` so that the stem meets its upper
    // side exactly.
    pen.polyline({top - half, {at.x, at.y - 0.48F}, top + half, top, top - half});
}

// Offsets from the node in units. Labels to the left end at their point and those to the right
// start there, so the text grows away from the node; the others are centred.
constexpr struct {
    NodeOption option;
    Point offset;
    LabelAlign align = LabelAlign::Centre;
} kLabelPlaces[] = {
    {NodeOption::None, {0, 0}},
    {NodeOption::Left, {-0.45F, 0}, LabelAlign::End},
    {NodeOption::Right, {0.45F, 0}, LabelAlign::Start},
    {NodeOption::Above, {0, 0.3F}},
    {NodeOption::Below, {0, -0.3F}},
    {NodeOption::AboveLeft, {-0.35F, 0.3F}},
    {NodeOption::BelowLeft, {-0.35F, -0.3F}},
    {NodeOption::AboveRight, {0.35F, 0.3F}},
    {NodeOption::BelowRight, {0.35F, -0.3F}},
};

}  // namespace

Result<> draw_element(CircuitPen& pen, const text::CircuitElement& element, bool american,
                      std::vector<CircuitLabel>& labels) {
    const ElementFrame frame(element);
    if (element.kind == ElementKind::Short) {
        pen.line(frame.from, frame.to);
        // The line is drawn already, so only the head is added.
        if (element.arrow) pen.arrowhead(frame.from, frame.to);
    } else if (element.kind != ElementKind::Open) {
        TRY(draw_component(pen, frame, element.kind, american));
    }
    // Open elements get here too: they have no body, but keep their terminals and annotations.
    for (const auto& [mark, at] :
         {std::pair(element.start_mark, frame.from), std::pair(element.end_mark, frame.to)}) {
        if (mark != TerminalMark::None) pen.terminal(at, mark == TerminalMark::Ring);
    }
    annotate(pen, frame, element, labels);
    return {};
}

void draw_node(CircuitPen& pen, const text::CircuitNode& node, std::vector<CircuitLabel>& labels) {
    const Point at = to_point(node.at);
    switch (node.option) {
        case NodeOption::Circ: pen.terminal(at, false); break;
        case NodeOption::Ocirc: pen.terminal(at, true); break;
        case NodeOption::Ground: draw_ground(pen, at); break;
        case NodeOption::Rground: draw_reference_ground(pen, at); break;
        default:
            // Options with a symbol are handled above and add no label. An option that isn't in
            // the table adds nothing.
            for (const auto& [option, offset, align] : kLabelPlaces) {
                if (option == node.option) labels.push_back({node.label, at + offset, align});
            }
    }
}

}  // namespace talvine::render::glyph::circuit
