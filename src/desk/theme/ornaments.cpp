/*
 * Paints the theme's ornaments from path strings held in the code. Except for the wave, each
 * drawing opens a `Sketch`, which maps the design's own units onto `box`; until the function
 * returns, both the sketch and the raw painter work in those units. Shapes are laid down back to
 * front, so the order of the calls decides what covers what. The iris and the tendrils take their
 * colours from the scheme or, when it is null, from constants here. The quill drawing nests the
 * iris as one of its parts.
 */
#include "desk/theme/ornaments.hpp"

#include <QtMath>
#include <algorithm>

#include "desk/theme/color.hpp"
#include "desk/theme/sketch.hpp"

namespace talvine::desk::theme {
namespace {

/// A blade or a petal. With a scheme its colour lies `depth` of the way from the surface to an
/// accent.
struct IrisShape {
    std::string_view path;
    // Used only when no scheme is given; `depth` is then ignored.
    QRgb ownColor;
    double depth;
};

constexpr IrisShape kIrisBlades[] = {
    {"M 20,101 C 49,84 58,57 57,36 C 62,59 54,85 25,101 Z", 0xFF678051, 0.4},
    {"M 24,100 C 12,79 25,60 12,39 C 33,52 36,78 24,100 Z", 0xFF73885A, 0.54},
    {"M 32,95 C 61,89 67,61 91,55 C 75,72 71,96 32,95 Z", 0xFF516F45, 0.28},
};

// The order here is the painting order: a later petal covers earlier ones where they overlap.
constexpr IrisShape kIrisPetals[] = {
    {"M 56,44 C 40,42 29,24 35,17 C 39,14 43,22 48,20 C 54,24 53,35 56,44 Z", 0xFF9E81B0, 0.6},
    {"M 56,42 C 48,28 43,11 54,9 C 60,7 60,14 65,14 C 72,17 64,32 56,42 Z", 0xFFC4A6C9, 0.9},
    {"M 57,43 C 59,32 69,17 79,19 C 86,21 82,27 86,29 C 80,35 70,38 57,43 Z", 0xFFA68AB9, 0.68},
    {"M 56,40 C 45,28 25,32 20,45 C 16,56 22,60 30,55 C 42,48 37,39 56,40 Z", 0xFFB6A0C5, 0.8},
    {"M 57,41 C 70,32 86,36 90,48 C 95,62 83,61 76,54 C 70,47 66,42 57,41 Z", 0xFFAA8EB9, 0.7},
    {"M 54,38 C 43,40 41,56 45,62 C 47,67 53,65 56,61 C 66,55 65,45 60,39 Z", 0xFF94749E, 0.46},
};

// The point where a leaf joins the vine, in the units of the 340 by 84 design, and the leaf's turn
// about that point. Positive angles turn clockwise on screen.
struct LeafPlace {
    QPointF origin;
    double radians;
};

constexpr LeafPlace kTendrilLeaves[] = {
    {{77, 54}, -0.58}, {{98, 39}, -0.48}, {{225, 22}, -0.38},
    {{249, 19}, 0.12}, {{285, 47}, 0.05}, {{307, 41}, -0.34},
};

/// The gold oval and the arc around it, which opens where the blades come out.
QPainterPath irisFrame() {
    constexpr QRectF kOval(20, 5, 70, 74);
    constexpr QRectF kOuter = kOval.adjusted(-3, -3, 3, 3);
    // Qt's angles are degrees and run anticlockwise.
    constexpr double kStart = qRadiansToDegrees(2.94);
    // The negative sweep runs clockwise: from 168° on the left, over the top and down the right
    // side, 256° in all, to about -88°, just short of the bottom. The lower left stays open.
    constexpr double kSweep = qRadiansToDegrees(-4.47);
    QPainterPath frame;
    frame.addEllipse(kOval);
    // Without this move `arcTo` would join the oval to the arc with a straight line.
    frame.arcMoveTo(kOuter, kStart);
    frame.arcTo(kOuter, kStart, kSweep);
    return frame;
}

}  // namespace

void paintAtelierIris(QPainter& painter, const QRectF& box, const ColorScheme* scheme) {
    Sketch sketch(painter, box, {104, 104});
    // `accent` names a role instead of a colour, so the scheme is read only once it is known not
    // to be null. A petal of depth 0.9 comes out close to the full primary, while a blade of 0.28
    // stays near the surface.
    const auto draw = [&](const IrisShape& shape, QColor ColorScheme::*accent) {
        sketch.shape(shape.path,
                     scheme ? lerp(scheme->surfaceContainerLow, scheme->*accent, shape.depth)
                            : argb(shape.ownColor));
    };
    sketch.setLine(scheme ? scheme->tertiary : argb(0xFFE4C76C), 0.95);
    // The sketch has cleared the brush, so only the pen draws here. The frame goes first and lies
    // behind blades and petals.
    painter.drawPath(irisFrame());
    for (const IrisShape& blade : kIrisBlades) {
        draw(blade, &ColorScheme::secondary);
    }
    sketch.line("M 23,96 Q 28,64 17,48 M 36,93 Q 57,90 82,63");
    for (const IrisShape& petal : kIrisPetals) {
        draw(petal, &ColorScheme::primary);
    }
    sketch.line(
        "M 53,42 Q 55,50 48,59 M 57,36 Q 59,25 55,16 "
        "M 61,40 Q 77,37 85,52 M 48,38 Q 31,36 24,49");
    sketch.fillEllipse({52, 39, 8, 4}, scheme ? scheme->onSurface : argb(0xFFECD27C));
}

void paintAtelierTendrils(QPainter& painter, const QRectF& box, const ColorScheme* scheme) {
    Sketch sketch(painter, box, {340, 84});
    sketch.setLine(scheme ? withAlpha(scheme->tertiary, 0.52) : argb(0x99DFC47A), 1);
    sketch.line(
        "M -6,86 C 69,83 75,16 153,17 C 209,16 211,73 170,65 "
        "C 143,59 155,30 171,39 C 178,44 173,51 170,49 "
        "M 27,85 C 75,68 102,16 151,23 "
        "M 100,38 C 155,0 202,9 239,35 C 274,59 300,53 340,20 "
        "M 212,21 C 251,26 260,8 285,6");

    const QColor leaf = scheme ? withAlpha(scheme->secondary, 0.18) : argb(0x666F8850);
    for (const auto& [origin, radians] : kTendrilLeaves) {
        // Moving to the origin and then turning swings the leaf about its stem end. Its tip, at
        // (31, -16), points 27° upwards, and a turn of -0.58 radians lifts it to about 60°. The
        // save and restore keep one leaf's transform from adding to the next, while the pen set
        // above carries through.
        painter.save();
        painter.translate(origin);
        painter.rotate(qRadiansToDegrees(radians));
        sketch.shape("M 0,0 C 8,-13 20,-13 31,-16 C 25,-5 15,2 0,0 Z", leaf);
        sketch.line("M 3,-1 Q 16,-6 26,-13");
        painter.restore();
    }
}

void paintAtelierBud(QPainter& painter, const QRectF& box, const BudColors& colors) {
    Sketch sketch(painter, box, {96, 160});
    sketch.setLine(colors.line, 1);
    sketch.shape("M 20,151 C 54,114 47,80 60,45 C 51,82 61,112 25,152 Z", colors.leaf);
    sketch.shape("M 23,148 C 36,118 10,89 15,58 C 18,78 47,105 29,139 Z", colors.leaf);
    sketch.shape("M 30,145 C 44,135 56,105 81,89 C 70,105 66,133 30,145 Z", colors.leaf);
    sketch.shape("M 58,55 C 53,45 50,34 56,23 Q 61,14 65,10 C 70,23 73,39 58,55 Z", colors.bud);
    // Comes after the bud, so that this leaf-coloured shape wraps the bud's foot.
    sketch.shape("M 57,56 C 52,50 50,43 51,37 Q 56,40 58,48 Q 64,38 71,33 Q 67,47 57,56 Z",
                 colors.leaf);
    sketch.line(
        "M 59,46 Q 66,29 63,19 M 29,137 Q 31,106 19,80 "
        "M 37,139 Q 51,132 71,103 M 14,152 Q 28,154 40,149");
}

void paintIrisQuill(QPainter& painter, const QRectF& box, const ColorScheme& scheme) {
    const QColor paper = lerp(argb(0xFFF3EAD6), scheme.secondary, 0.09);
    const QColor quill = lerp(scheme.secondary, scheme.primary, 0.32);
    Sketch sketch(painter, box, kQuillDesignSize);
    const auto drawIn = [&sketch](const QColor& color) { sketch.setLine(color, 1.15); };

    drawIn(scheme.secondary);
    // The stalk goes before the iris: its upper end, (42, 98), falls inside the foot of the
    // blades, which then cover it.
    sketch.line("M 65,153 C 65,122 43,118 42,98");
    // The iris opens a second sketch inside this one, so its box is in the quill design's units
    // and its lines grow by 114/104. That sketch puts this one's pen and transform back when it
    // ends.
    paintAtelierIris(painter, {17, 5, 114, 114}, &scheme);

    // The sheet, its curled corner and three lines of writing.
    drawIn(scheme.tertiary);
    sketch.shape(
        "M 53,154 C 90,144 134,158 170,141 Q 183,136 193,143 Q 201,152 192,158 "
        "L 174,161 C 164,177 168,191 142,195 C 114,200 92,180 55,185 Z",
        paper);
    sketch.shape("M 174,161 Q 182,138 193,143 Q 181,147 192,158 Z",
                 lerp(paper, scheme.tertiary, 0.38));
    drawIn(withAlpha(scheme.tertiary, 0.52));
    sketch.line(
        "M 87,163 C 103,161 116,168 139,164 M 87,169 C 103,167 116,174 133,170 "
        "M 87,175 C 103,173 116,180 127,176");

    // The feather: vane, shaft and barbs.
    drawIn(quill);
    sketch.shape(
        "M 78,125 C 84,102 98,84 120,73 L 115,81 C 140,60 169,59 199,34 "
        "C 193,55 178,73 155,87 L 162,85 C 139,105 108,104 78,125 Z",
        lerp(paper, quill, 0.23));
    sketch.line("M 61,153 C 82,115 106,99 140,83 Q 174,66 197,37");
    drawIn(withAlpha(quill, 0.62));
    sketch.line(
        "M 94,111 Q 97,100 104,90 M 111,99 Q 120,87 130,78 M 132,87 Q 145,75 155,70 "
        "M 103,105 Q 120,105 135,97 M 126,90 Q 143,89 156,81");

    // The pot comes last, so that the stalk and the shaft rise out of it.
    drawIn(scheme.tertiary);
    sketch.shape(
        "M 50,148 L 68,148 L 68,155 C 68,160 81,162 80,169 L 77,179 Q 61,186 41,179 "
        "L 39,169 C 38,162 50,161 50,155 Z",
        lerp(scheme.surfaceContainerLow, scheme.primary, 0.55));
    sketch.fillEllipse({49, 145, 20, 6}, scheme.tertiary);
    sketch.fillEllipse({52, 146.5, 14, 2.4}, scheme.surfaceContainerLow);
    drawIn(withAlpha(paper, 0.7));
    sketch.line("M 46,167 Q 51,165 54,161 M 46,176 Q 56,180 67,178");
}

void paintWave(QPainter& painter, const QRectF& box, const QColor& line) {
    constexpr double kPeriod = 120;
    const double middle = box.center().y();
    // A box 20 high gives 6.5; from a height of about 24.6 on, the cap of 8 holds.
    const double amplitude = std::min(0.65 * box.height() / 2, 8.0);
    // A cubic reaches three quarters of the way to its control points.
    const double pull = 1.33 * amplitude;

    QPainterPath wave({box.left(), middle});
    // Each pass adds a whole period, a crest and then a trough, so the last one can run past the
    // right edge: a box 300 wide gets 360 of wave, and the clip cuts off the rest.
    for (double x = box.left(); x < box.right(); x += kPeriod) {
        wave.cubicTo(x + 20, middle - pull, x + 40, middle - pull, x + 60, middle);
        wave.cubicTo(x + 80, middle + pull, x + 100, middle + pull, x + kPeriod, middle);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(box, Qt::IntersectClip);
    // A pen of width 0 is cosmetic: it stays one device pixel wide under any scale.
    painter.strokePath(wave, QPen(line, 0));
    painter.restore();
}

void paintSeal(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& ink) {
    Sketch sketch(painter, box, {36, 36});
    sketch.fillEllipse({3, 1, 30, 33}, fill);
    sketch.setLine(ink, 1.1, Qt::FlatCap);
    sketch.line("M 3,10 C -1,19 5,31 17,33 C 24,34 33,30 35,23");
    sketch.fill("M 7,28 Q 0,28 0,21 Q 6,22 7,28 Z M 29,30 Q 29,24 33,22 Q 34,27 29,30 Z", ink);
}

void paintPaletteFlower(QPainter& painter, const QRectF& box, const QColor& primary,
                        const QColor& secondary) {
    constexpr int kPetals = 5;
    Sketch sketch(painter, box, {58, 64});
    sketch.setLine(secondary, 1.8);
    sketch.line("M 6,60 C 25,54 35,36 36,22");
    sketch.fill("M 19,53 Q 5,50 6,34 Q 20,39 19,53 Z M 29,42 Q 35,28 53,30 Q 44,43 29,42 Z",
                secondary);

    // From here the origin is the flower's centre, just above the stem's end at (36, 22), and five
    // turns of 72° bring the petals full circle. The shift and the turns need no save of their
    // own, as the sketch's destructor undoes them.
    painter.translate(36, 20);
    for (int petal = 0; petal < kPetals; ++petal) {
        sketch.fill("M 0,0 C -8,-4 -8,-14 -2,-16 C 5,-19 8,-7 0,0 Z", primary);
        painter.rotate(360.0 / kPetals);
    }
    sketch.fillEllipse({-3.4, -3.4, 6.8, 6.8}, secondary);
}

}  // namespace talvine::desk::theme
