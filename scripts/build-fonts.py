#!/usr/bin/env python3
"""Builds Talvine's fonts from installed font packages. Run by scripts/setup.

    build-fonts.py NODE_MODULES OUTPUT

OUTPUT/font_assets holds the handwriting fonts, OUTPUT/builtin the Latin and math fonts that are
compiled into the library, and OUTPUT/licenses a notice for each.
"""

import math
import sys
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from functools import partial
from pathlib import Path

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.perimeterPen import PerimeterPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates


@dataclass(frozen=True)
class Recipe:
    output: str
    source: str  # Absolute, or relative to node_modules; a folder holds the slices of a web font.
    family: str = ""  # A merged or subset font must not keep the name of its source.
    latin_from: str = ""  # The font whose LATIN characters replace the source's.
    borrowed: str = ""  # Characters that the source lacks, to be taken from SPARE_SYMBOLS.
    only: str = ""  # The characters to keep; empty keeps all.
    license_file: str = ""  # Empty for the SIL Open Font License.
    credit: str = ""  # Who made the source, where its own name table does not say.
    lift: int = 0  # Thousandths of an em by which the source's glyphs rise to sit as the others do.
    # Thousandths of an em by which the strokes of the Latin characters grow, so that they are
    # written with the pen of the Chinese ones.
    latin_bolden: int = 0
    # What the hand needs redrawn, in the order drawn: each mend is called with the font and the
    # hand's `Pen`.
    mends: tuple = ()


@dataclass(frozen=True)
class Pen:
    """The hand's pen, measured once on the font that its mends start from, so that no mend draws
    with a pen measured on a glyph that another mend has changed. A mend that carries on a stroke
    of the glyph that it redraws measures that stroke instead."""
    letters: float  # The width of the stroke of its l.
    lean: float  # How far its l leans, x over y.
    digits: float  # The width of the stroke of its 0, a ring whose width the measure takes well.


def fontsource(name):
    return f"@fontsource/{name}/files/{name}-chinese-simplified-400-normal.woff2"


JIANGXI_ZHUOKAI = "@chinese-fonts/jxzk/dist/江西拙楷"
GOOGLE = "@expo-google-fonts"
CAVEAT = f"{GOOGLE}/caveat/400Regular/Caveat_400Regular.ttf"
CAVEAT_SEMIBOLD = f"{GOOGLE}/caveat/600SemiBold/Caveat_600SemiBold.ttf"
HANDLEE = f"{GOOGLE}/handlee/Handlee_400Regular.ttf"
KALAM = f"{GOOGLE}/kalam/400Regular/Kalam_400Regular.ttf"
MATH = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf"
SPARE_SYMBOLS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # Under the same licence.
MATH_LICENSE = "/usr/share/doc/fonts-dejavu-extra/copyright"
OFL_TEXT = "@fontsource/ma-shan-zheng/LICENSE"


def between(first, last):
    return "".join(map(chr, range(ord(first), ord(last) + 1)))


# What formulas need beyond the handwriting fonts: arrows, operators and brackets, but not the
# markers' own ⟦ and ⟧.
FORMULA_SYMBOLS = ("ϵϰϱℶℷℸ℘ℜℑ⁗◊⌈⌉⌊⌋⌢⌣"
                   + between("←", "⋿") + between("⟨", "⟿") + between("⨀", "⫿"))

# What stands among Latin letters must come from the same hand: ASCII, accented letters, quotation
# marks and arithmetic. Greek letters, ≤ and √ are left out, so that the simulated pen draws them.
LATIN = {*range(0x20, 0x7F), *range(0xC0, 0x250), *map(ord, "‘’“”¡¿«»°±·−∂∞≈")}

# Full-width marks, which stand against the character before them or the one after them.
CLOSING_MARKS, OPENING_MARKS = "，。、：；！？）》」』】〕〉", "（《「『【〔〈"

COPYRIGHT, FAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY = 0, 1, 3, 4, 6, 16


def merge(font, donor, codes):
    """Gives `font` the outlines of `donor` for those of the code points that the donor has, and
    returns the names of the glyphs that it made."""
    scale = font["head"].unitsPerEm / donor["head"].unitsPerEm
    donor_glyphs, donor_names = donor.getGlyphSet(), donor.getBestCmap()
    outlines, metrics, names = font["glyf"], font["hmtx"], dict(font.getBestCmap())
    made = []
    for code in sorted(codes & donor_names.keys()):
        source = donor_glyphs[donor_names[code]]
        recording = DecomposingRecordingPen(donor_glyphs)
        source.draw(recording)
        pen = TTGlyphPen(None)
        recording.replay(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
        glyph = pen.glyph()
        glyph.recalcBounds(outlines)

        name = names[code] = f"merged{code:04X}"
        outlines[name] = glyph
        metrics[name] = (round(source.width * scale), glyph.xMin)
        made.append(name)
    font.setGlyphOrder(outlines.glyphOrder)
    FontBuilder(font=font).setupCharacterMap(names)
    # These tables describe the replaced glyphs, or have a row for each glyph.
    for tag in ("GSUB", "GPOS", "GDEF", "vhea", "vmtx"):
        if tag in font:
            del font[tag]
    return made


def is_clockwise(glyph, outlines):
    """Whether the outer contours of a glyph run clockwise, as TrueType's do."""
    pen = AreaPen()
    glyph.draw(pen, outlines)
    return pen.value <= 0


def bolden_contour(points, half, clockwise):
    """Moves every point of a closed contour outwards by `half`, along the bisector of its two
    edges; at a tight inner corner by no more than its shorter edge allows, so that strokes grow
    by twice `half` and short edges do not fold over."""
    count, moved = len(points), []
    for i, (x, y) in enumerate(points):
        back = next((p for p in (points[(i - k) % count] for k in range(1, count)) if p != (x, y)),
                    None)
        ahead = next((p for p in (points[(i + k) % count] for k in range(1, count)) if p != (x, y)),
                     None)
        if back is None:
            moved.append((x, y))
            continue
        in_x, in_y, out_x, out_y = x - back[0], y - back[1], ahead[0] - x, ahead[1] - y
        in_length, out_length = math.hypot(in_x, in_y), math.hypot(out_x, out_y)
        in_x, in_y, out_x, out_y = in_x / in_length, in_y / in_length, out_x / out_length, out_y / out_length
        cosine = in_x * out_x + in_y * out_y
        if cosine <= -0.9375:  # The contour turns back on itself: any bisector would be far out.
            moved.append((x, y))
            continue
        cosine += 1
        # The sum of the two edges' outward normals, and how far the contour turns inwards here.
        shift_x, shift_y = -(in_y + out_y), in_x + out_x
        turn = in_x * out_y - in_y * out_x
        if not clockwise:
            shift_x, shift_y, turn = -shift_x, -shift_y, -turn
        limit = min(in_length, out_length)
        factor = half / cosine if half * turn <= limit * cosine else limit / turn
        moved.append((x + shift_x * factor, y + shift_y * factor))
    return moved


def bolden(font, names, thousandths):
    """Thickens the strokes of the glyphs `names` by a share of the em, keeping their feet on the
    baseline and their side bearings."""
    strength = font["head"].unitsPerEm * thousandths / 1000
    outlines, metrics = font["glyf"], font["hmtx"]
    for name in names:
        glyph = outlines[name]
        if glyph.numberOfContours <= 0:
            continue
        clockwise = is_clockwise(glyph, outlines)
        points, start = [], 0
        for end in glyph.endPtsOfContours:
            contour = [tuple(p) for p in glyph.coordinates[start:end + 1]]
            points += bolden_contour(contour, strength / 2, clockwise)
            start = end + 1
        glyph.coordinates = GlyphCoordinates([(x + strength / 2, y + strength / 2)
                                              for x, y in points])
        glyph.coordinates.toInt()
        glyph.recalcBounds(outlines)
        width, _ = metrics[name]
        metrics[name] = (round(width + strength), glyph.xMin)


def stem(glyph, outlines):
    """The width of the stroke of a glyph of one stroke: twice its area over its outline."""
    area, perimeter = AreaPen(), PerimeterPen()
    glyph.draw(area, outlines)
    glyph.draw(perimeter, outlines)
    return 2 * abs(area.value) / perimeter.value


def stroke_outline(start, end, width, clockwise, steps=12):
    """The outline of a pen stroke with round ends from `start` to `end`."""
    (ax, ay), (bx, by), radius = start, end, width / 2
    length = math.hypot(bx - ax, by - ay)
    dx, dy = ((bx - ax) / length, (by - ay) / length) if length else (1, 0)  # A dot.
    nx, ny = -dy, dx  # To the left of the stroke.
    points = []
    for (cx, cy), sign in (((bx, by), 1), ((ax, ay), -1)):
        for k in range(steps + 1):
            angle = math.pi * k / steps
            points.append((cx + sign * radius * (nx * math.cos(angle) + dx * math.sin(angle)),
                           cy + sign * radius * (ny * math.cos(angle) + dy * math.sin(angle))))
    # Around the end first and then the start runs clockwise.
    return points if clockwise else points[::-1]


def with_strokes(font, name, keep, strokes):
    """Redraws glyph `name` as its own outline (when `keep`) and the given pen strokes, each a
    (start, end, width), widening its box so that nothing reaches over its neighbours."""
    outlines, metrics = font["glyf"], font["hmtx"]
    glyph = outlines[name]
    clockwise = is_clockwise(glyph, outlines)
    pen = TTGlyphPen(None)
    if keep:
        glyph.draw(pen, outlines)
    for start, end, width in strokes:
        first, *rest = stroke_outline(start, end, width, clockwise)
        pen.moveTo(first)
        for point in rest:
            pen.lineTo(point)
        pen.closePath()
    drawn = pen.glyph()
    drawn.recalcBounds(outlines)
    width, lsb = metrics[name]
    overhang = max(0, glyph.xMin - drawn.xMin) if keep else 0
    right_bearing = width - glyph.xMax if keep else width - (drawn.xMax - drawn.xMin) - lsb
    drawn.coordinates.translate((overhang, 0))
    drawn.coordinates.toInt()
    drawn.recalcBounds(outlines)
    outlines[name] = drawn
    metrics[name] = (round(max(width + overhang, drawn.xMax + right_bearing)), drawn.xMin)


def lean_of(glyph, width):
    """How far a glyph drawn by a pen of `width` leans, x over y: from the middle of its foot to the
    middle of its top, between upright and 0.3."""
    tops = [x for x, y in glyph.coordinates if y >= glyph.yMax - width]
    feet = [x for x, y in glyph.coordinates if y <= glyph.yMin + width]
    lean = (sum(tops) / len(tops) - sum(feet) / len(feet)) / (glyph.yMax - glyph.yMin - width)
    return min(0.3, max(0.0, lean))


def measure_pen(font):
    outlines, names = font["glyf"], font.getBestCmap()
    ell, zero = (outlines[names[ord(c)]] for c in "l0")
    letters = stem(ell, outlines)
    return Pen(letters, lean_of(ell, letters), stem(zero, outlines))


def bar(font, char, edge, width, reach=0.2):
    """Draws a bar of the pen's `width` across the top (`edge` 1) or the foot (-1) of the stem of
    glyph `char`, reaching a share of its height to either side."""
    outlines, names = font["glyf"], font.getBestCmap()
    glyph = outlines[names[ord(char)]]
    height = glyph.yMax - glyph.yMin
    y = glyph.yMax if edge > 0 else glyph.yMin
    xs = [x for x, py in glyph.coordinates if abs(py - y) <= width]
    x, y = sum(xs) / len(xs), y - edge * width / 2
    with_strokes(font, names[ord(char)], True,
                 [((x - reach * height, y), (x + reach * height, y), width)])


def mark_latin(font, pen):
    """Gives a hand whose 1, I and l are alike a flag on its 1, and makes its full stop, which it
    writes as a slanted tick that reads as a comma, a dot."""
    outlines, names = font["glyf"], font.getBestCmap()
    one, point = (outlines[names[ord(c)]] for c in "1.")
    width = pen.letters

    height = one.yMax - one.yMin
    tops = [x for x, y in one.coordinates if y >= one.yMax - width]
    top = (sum(tops) / len(tops), one.yMax - width / 2)
    flag = (top[0] - 0.3 * height, top[1] - 0.2 * height)
    with_strokes(font, names[ord("1")], True, [(flag, top, width)])

    # Room on either side of the dot, so that it is not read as part of the digits beside it.
    radius = 0.65 * width
    centre = ((point.xMin + point.xMax) / 2 + radius, radius)
    with_strokes(font, names[ord(".")], False, [(centre, centre, 2 * radius)])
    advance, lsb = font["hmtx"][names[ord(".")]]
    font["hmtx"][names[ord(".")]] = (round(advance + 2 * radius), lsb)


def bar_capital(font, pen):
    """Gives a capital I that is a bare stroke, and so reads as l or 1, its bars."""
    for edge in (1, -1):
        bar(font, "I", edge, pen.letters)


def school_capital(font, pen):
    """Redraws a capital I whose bars run far out to either side of a steep stem, and so reads as T
    or LT, as a school hand writes it: a stem at the lean of the hand's l with a short bar across
    each end. It stands against the right side of the old ink, by which the characters after it
    are set, and keeps its advance."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("I")]
    glyph, advance, width = outlines[name], font["hmtx"][name][0], pen.letters
    # Half the lean of the l: an I as steep as the hand's l still reads as T.
    lean = pen.lean / 2
    top, foot = glyph.yMax - width / 2, glyph.yMin + width / 2
    rise, reach = lean * (top - foot) / 2, 0.14 * (glyph.yMax - glyph.yMin)
    middle = glyph.xMax - width / 2 - rise - reach
    with_strokes(font, name, False, [
        ((middle - rise, foot), (middle + rise, top), width),
        ((middle + rise - reach, top), (middle + rise + reach, top), width),
        ((middle - rise - reach, foot), (middle - rise + reach, foot), width)])
    drawn = outlines[name]
    drawn.coordinates.translate((glyph.xMax - drawn.xMax, 0))
    drawn.recalcBounds(outlines)
    font["hmtx"][name] = (advance, drawn.xMin)


def turn_foot(font, pen):
    """Turns the foot of an l that is a bare stroke to the right, as a school hand writes it, so
    that it reads neither as I or 1 nor, where it leans, as a slash."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("l")]
    glyph, width = outlines[name], pen.letters
    height = glyph.yMax - glyph.yMin
    feet = [x for x, y in glyph.coordinates if y <= glyph.yMin + width]
    x, y, radius = sum(feet) / len(feet), glyph.yMin + width / 2, 0.12 * height
    # A quarter turn from the stem to the line, and a short rise at its end.
    turn = [(x + radius - radius * math.cos(k * math.pi / 12),
             y + radius - radius * math.sin(k * math.pi / 12)) for k in range(7)]
    turn.append((x + 1.9 * radius, y + 0.5 * radius))
    with_strokes(font, name, True, [(a, b, width) for a, b in zip(turn, turn[1:])])


def foot_one(font, pen, reach=0.15):
    """Stands the 1 of a hand whose long flag makes it read as 7 on a foot, reaching a share of its
    height to either side: against a longer foot the point after a 1 of a heavy pen is not seen
    ("31.75" read "3175")."""
    bar(font, "1", -1, pen.letters, reach=reach)


def drop_points(glyph, inside):
    """Removes from the outline of `glyph` the points for which `inside` (x, y) holds, joining
    each contour across the gap that they leave."""
    points, flags, ends, start = [], [], [], 0
    for end in glyph.endPtsOfContours:
        kept = [k for k in range(start, end + 1) if not inside(*glyph.coordinates[k])]
        if len(kept) >= 3:
            points += [glyph.coordinates[k] for k in kept]
            flags += [glyph.flags[k] for k in kept]
            ends.append(len(points) - 1)
        start = end + 1
    glyph.coordinates, glyph.flags = GlyphCoordinates(points), bytearray(flags)
    glyph.endPtsOfContours, glyph.numberOfContours = ends, len(ends)


def bar_five(font, pen):
    """Redraws a 5 whose bar flows into a stem that curves into the bowl, and so reads as S or 8,
    as a school hand writes it: a straight stem down to the bowl, and the bar a stroke of its own
    from the top of the stem."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("5")]
    glyph = outlines[name]
    width = stem(glyph, outlines)
    height, right = glyph.yMax - glyph.yMin, glyph.xMax
    band = [(x, y) for x, y in glyph.coordinates if y > glyph.yMax - 0.15 * height]
    top = (min(x for x, _ in band) + width / 2, glyph.yMax - width / 2)
    cut = glyph.yMin + 0.52 * height
    drop_points(glyph, lambda x, y: y > cut)
    glyph.recalcBounds(outlines)
    left = min((p for p in glyph.coordinates if p[1] > cut - 0.15 * height), key=lambda p: p[0])
    foot = (left[0] + width / 2, left[1])
    advance = font["hmtx"][name][0]
    with_strokes(font, name, True, [(foot, top, width),
                                    (top, (right - width / 2, top[1] + 0.02 * height), width)])
    # The bar ends where the old one did: the 5 keeps its advance.
    font["hmtx"][name] = (advance, outlines[name].xMin)


def cross_four(font, pen, keep_box=False):
    """Carries the bar of a 4 that stops at its stem, and so reads as 9, across the stem; with
    `keep_box` no farther than the 4's ink and advance reach, by which the characters after it
    are set."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("4")]
    advance = font["hmtx"][name][0]
    glyph = outlines[name]
    width, height = stem(glyph, outlines), glyph.yMax - glyph.yMin
    low, high = glyph.yMin + 0.2 * height, glyph.yMin + 0.45 * height
    bar = [(x, y) for (x, y), flag in zip(glyph.coordinates, glyph.flags)
           if flag & 1 and low <= y <= high]
    x, y = max(x for x, _ in bar), (min(y for _, y in bar) + max(y for _, y in bar)) / 2
    end = min(x + 0.2 * height, glyph.xMax - width / 2) if keep_box else x + 0.2 * height
    with_strokes(font, name, True, [((x, y), (end, y), width)])
    if keep_box:
        font["hmtx"][name] = (advance, outlines[name].xMin)


def shorten_flag(font, pen):
    """Redraws the flag of a 1 that reaches so far down its stem that the 1 reads as 2 or 4 as a
    short stroke from the top of the stem."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("1")]
    glyph = outlines[name]
    width, height = pen.letters, glyph.yMax - glyph.yMin
    top = [x for x, y in glyph.coordinates if y > glyph.yMax - width]
    low = glyph.yMin + 0.25 * height
    foot = [x for x, y in glyph.coordinates if low - width < y < low]
    # The middle of the stem at the top and where the foot ends: the flag lies left of the line.
    (x0, y0), (x1, y1) = ((min(foot) + max(foot)) / 2, low), (sum(top) / len(top), glyph.yMax)
    along = (x1 - x0) / (y1 - y0)
    drop_points(glyph, lambda x, y: y > low and x < x0 + along * (y - y0) - width)
    glyph.recalcBounds(outlines)
    tip = (x1, glyph.yMax - width / 2)
    flag = (tip[0] - 0.2 * height, tip[1] - 0.15 * height)
    with_strokes(font, name, True, [(flag, tip, width)])


def loop(centre, radii, lean, width, steps=24):
    """The pen strokes of a closed oval of the given centre and radii, leaning by `lean` (x over
    y), drawn by a pen of `width`."""
    (cx, cy), (rx, ry) = centre, radii
    points = [(cx + rx * math.cos(t) + lean * ry * math.sin(t), cy + ry * math.sin(t))
              for t in (2 * math.pi * k / steps for k in range(steps + 1))]
    return [(a, b, width) for a, b in zip(points, points[1:])]


def draw_in_box(font, name, strokes_for):
    """Redraws glyph `name` as the pen strokes that `strokes_for(widening)` gives, widened until its
    ink spans that of the old glyph, since the characters after it are set by that ink; it keeps
    its advance."""
    outlines, metrics = font["glyf"], font["hmtx"]
    old, advance = outlines[name], metrics[name][0]
    widening, short = 0, 0
    for _ in range(8):  # The width grows nearly as twice the widening.
        widening += short / 2
        outlines[name] = old
        with_strokes(font, name, False, strokes_for(widening))
        drawn = outlines[name]
        short = (old.xMax - old.xMin) - (drawn.xMax - drawn.xMin)
        if short == 0:
            break
    drawn.coordinates.translate((old.xMin - drawn.xMin, 0))
    drawn.recalcBounds(outlines)
    metrics[name] = (advance, drawn.xMin)


def school_eight(font, pen):
    """Redraws an 8 whose upper loop the hand leaves open or joins with a tail, and so reads as 3,
    as two closed loops, the upper one the smaller, leaning as the hand's 8 does."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("8")]
    glyph = outlines[name]
    width, height = pen.digits, glyph.yMax - glyph.yMin
    lean = lean_of(glyph, width)
    waist = glyph.yMin + 0.55 * height - width / 2
    low_ry = (waist - glyph.yMin - width / 2) / 2
    high_ry = (glyph.yMax - width / 2 - waist) / 2
    low_rx = (glyph.xMax - glyph.xMin - width) / 2 - lean * height / 2
    middle = (glyph.xMin + glyph.xMax) / 2 - lean * (glyph.yMin + glyph.yMax) / 2
    draw_in_box(font, name, lambda widening: (
        loop((middle + lean * (waist - low_ry), waist - low_ry), (low_rx + widening, low_ry), lean,
             width)
        + loop((middle + lean * (waist + high_ry), waist + high_ry),
               (0.75 * (low_rx + widening), high_ry), lean, width)))


def school_nine(font, pen):
    """Redraws a 9 whose bowl is open, pointed or small beside a curved stem, and so reads as 4, 7
    or Y, as a school hand writes it: a round closed bowl in the upper half, and from its right
    side a straight stem down to the line, leaning as the hand's own stem does."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord("9")]
    glyph = outlines[name]
    width, height = pen.digits, glyph.yMax - glyph.yMin
    feet = [x for x, y in glyph.coordinates if y <= glyph.yMin + width]
    upper = max((p for p in glyph.coordinates if p[1] > glyph.yMin + 0.5 * height),
                key=lambda p: p[0])
    foot = (sum(feet) / len(feet), glyph.yMin + width / 2)
    lean = min(0.3, max(0.0, (upper[0] - width / 2 - foot[0]) / (upper[1] - foot[1])))
    ry = (0.6 * height - width) / 2
    cy = glyph.yMax - width / 2 - ry
    rx = min(0.9 * ry, (glyph.xMax - glyph.xMin - width) / 2 - lean * ry)
    cx = glyph.xMin + width / 2 + rx + lean * ry
    top, bottom = cy + 0.3 * ry, glyph.yMin + width / 2

    def strokes(widening):
        side = cx + rx + 2 * widening - lean * cy  # Where the bowl's right side meets y = 0.
        return (loop((cx + widening, cy), (rx + widening, ry), lean, width)
                + [((side + lean * top, top), (side + lean * bottom, bottom), width)])

    draw_in_box(font, name, strokes)


def firm_point(font, pen, pens):
    """Redraws a point that a reader loses beside heavy digits as a firm round dot of the pen,
    `pens` times as wide as the pen of the hand's 0, on the foot and the middle of the old point;
    it keeps its advance."""
    outlines, names = font["glyf"], font.getBestCmap()
    name = names[ord(".")]
    old, advance = outlines[name], font["hmtx"][name][0]
    radius = max(old.xMax - old.xMin, pens * pen.digits) / 2
    centre = ((old.xMin + old.xMax) / 2, old.yMin + radius)
    with_strokes(font, name, False, [(centre, centre, 2 * radius)])
    font["hmtx"][name] = (advance, outlines[name].xMin)


def lower_point(font, pen):
    """Brings a point that floats above the line, and so reads as a dash, halfway down to it: on
    the line it stands under the bar of a leaning 7 before it, which then reads as % or #."""
    outlines, names = font["glyf"], font.getBestCmap()
    glyph = outlines[names[ord(".")]]
    glyph.coordinates.translate((0, -(glyph.yMin // 2)))
    glyph.recalcBounds(outlines)


# Characters whose middles make the middle of a line of the hand, where its dashes and ellipses
# stand.
MIDDLE_PROBES = "中国口的人我"


def line_middle(font):
    """The height of the middle of a line of the hand's characters."""
    outlines, names = font["glyf"], font.getBestCmap()
    glyphs = [outlines[names[ord(c)]] for c in MIDDLE_PROBES]
    for glyph in glyphs:
        glyph.recalcBounds(outlines)
    return sum((glyph.yMin + glyph.yMax) / 2 for glyph in glyphs) / len(glyphs)


def full_width(font, name, advance):
    """Sets glyph `name`, redrawn, in a box at least one em wide, as a full-width mark of the
    characters around it is."""
    font["hmtx"][name] = (max(advance, font["head"].unitsPerEm), font["glyf"][name].xMin)


def long_dash(font, pen):
    """Redraws a dash that the hand writes short and low, so that "——" reads as two dashes with a
    gap, as one line of its own pen across the box of one em at the middle of the line: two of
    them make one line over two characters' room."""
    outlines, names, em = font["glyf"], font.getBestCmap(), font["head"].unitsPerEm
    name = names[ord("—")]
    width, advance, middle = stem(outlines[name], outlines), font["hmtx"][name][0], line_middle(font)
    with_strokes(font, name, False, [((width / 2, middle), (em - width / 2, middle), width)])
    full_width(font, name, advance)


# The share of its box that the ellipsis's dots span. A mark that is not a Chinese character is set
# by its ink, close after the one before, so two of them take nearly the room of two characters;
# the second of "……" follows the first at the gap between its dots, so that the six stand evenly.
ELLIPSIS_REACH = 0.875


def centred_ellipsis(font, pen):
    """Redraws an ellipsis whose three dots the hand crowds together, or sets on the baseline, so
    that "……" takes too little room or reads as a row of full stops, as dots of the same size
    spread evenly over most of a box of one em at the middle of the line: two of them make six dots
    over two characters' room."""
    outlines, names, em = font["glyf"], font.getBestCmap(), font["head"].unitsPerEm
    name = names[ord("…")]
    # Some hands make it of three full stops: its outline is measured as one of its own.
    recording, outline = DecomposingRecordingPen(font.getGlyphSet()), TTGlyphPen(None)
    font.getGlyphSet()[name].draw(recording)
    recording.replay(outline)
    outlines[name] = outline.glyph()
    area = AreaPen()
    outlines[name].draw(area, outlines)
    size = math.sqrt(4 * abs(area.value) / (3 * math.pi))  # The width of one of its three dots.
    advance, middle = font["hmtx"][name][0], line_middle(font)
    first = (em * (1 - ELLIPSIS_REACH) + size) / 2
    last = (em * (1 + ELLIPSIS_REACH) - size) / 2
    with_strokes(font, name, False, [((x, middle), (x, middle), size)
                                     for x in (first, (first + last) / 2, last)])
    full_width(font, name, advance)


def curl(box, width, turned):
    """The pen strokes of a quotation mark's tick in `box`: a round head at the top right with a
    tail curving down to the bottom left, like a 9; `turned` half a turn, like a 6."""
    x0, y0, x1, y1 = box
    head = min(x1 - x0, (y1 - y0) / 2)
    centre = (x1 - head / 2, y1 - head / 2)
    start, bend, end = ((x1 - width / 2, centre[1]), (x1 - width / 2, y0 + 0.3 * (y1 - y0)),
                        (x0 + width / 2, y0 + width / 2))
    tail = [tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * c
                  for a, b, c in zip(start, bend, end)) for t in (k / 6 for k in range(7))]
    strokes = [(centre, centre, head)] + [(a, b, width) for a, b in zip(tail, tail[1:])]
    if turned:
        strokes = [tuple((x0 + x1 - x, y0 + y1 - y) for x, y in (a, b)) + (w,)
                   for a, b, w in strokes]
    return strokes


def curled_quotes(font, pen):
    """Redraws quotation marks that the hand writes as straight ticks, so that an opening mark looks
    like a closing one, as a school hand writes them: each tick of a closing mark a round head with
    a tail below it, and of an opening mark the same turned upside down. The marks keep their ink
    boxes and advances."""
    outlines, names = font["glyf"], font.getBestCmap()
    for char, turned in (("’", False), ("”", False), ("‘", True), ("“", True)):
        name = names[ord(char)]
        glyph, advance = outlines[name], font["hmtx"][name][0]
        strokes, start = [], 0
        for end in glyph.endPtsOfContours:
            xs, ys = zip(*glyph.coordinates[start:end + 1])
            strokes += curl((min(xs), min(ys), max(xs), max(ys)), pen.letters, turned)
            start = end + 1
        with_strokes(font, name, False, strokes)
        font["hmtx"][name] = (advance, outlines[name].xMin)


def lift_glyphs(font, thousandths):
    """Raises every outline, and so the composite glyphs made of them, by a share of the em."""
    rise = round(font["head"].unitsPerEm * thousandths / 1000)
    outlines = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = outlines[name]
        if glyph.numberOfContours > 0:
            glyph.coordinates.translate((0, rise))
            glyph.recalcBounds(outlines)


def widen_punctuation(font, pen):
    """Sets full-width marks drawn in narrow boxes in a box of one em, as the characters around
    them are, against the side of the character that they belong to."""
    em = font["head"].unitsPerEm
    glyph_set, names = font.getGlyphSet(), font.getBestCmap()
    outlines, metrics = font["glyf"], font["hmtx"]
    for marks, share in ((CLOSING_MARKS, 0), (OPENING_MARKS, 1)):
        for name in {names[ord(c)] for c in marks if ord(c) in names}:
            width = metrics[name][0]
            if width >= em:
                continue
            shift = (em - width) * share
            recording = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(recording)
            pen = TTGlyphPen(None)
            recording.replay(TransformPen(pen, (1, 0, 0, 1, shift, 0)))
            glyph = pen.glyph()
            glyph.recalcBounds(outlines)
            outlines[name] = glyph
            metrics[name] = (em, glyph.xMin)


def ensure_missing_glyph(font):
    """Gives a blank missing-glyph shape a box, so that a character no font has does not vanish."""
    name = font.getGlyphName(0)
    if font["glyf"][name].numberOfContours != 0:
        return
    unit = font["head"].unitsPerEm / 100
    pen = TTGlyphPen(None)
    for contour in ([(10, 0), (10, 70), (50, 70), (50, 0)], [(14, 4), (46, 4), (46, 66), (14, 66)]):
        first, *rest = [(round(x * unit), round(y * unit)) for x, y in contour]
        pen.moveTo(first)
        for point in rest:
            pen.lineTo(point)
        pen.closePath()
    font["glyf"][name] = pen.glyph()
    font["hmtx"][name] = (round(60 * unit), round(10 * unit))


def keep_only(font, characters):
    options = subset.Options(layout_features=[], name_IDs=["*"], notdef_outline=True)
    options.drop_tables += ["MATH", "FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)


def rename(font, family):
    names = font["name"]
    for name_id in (FAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY):
        names.removeNames(nameID=name_id)
        text = family.replace(" ", "") if name_id == POSTSCRIPT_NAME else family
        names.setName(text, name_id, platformID=3, platEncID=1, langID=0x409)


def license_notice(recipe, sources, modules):
    paragraphs = [recipe.credit, *(font["name"].getDebugName(COPYRIGHT) for font in sources)]
    ofl = (modules / OFL_TEXT).read_text(encoding="utf-8")
    ofl = ofl[ofl.index("This Font Software is licensed"):]
    if recipe.license_file:
        paragraphs.append((modules / recipe.license_file).read_text(encoding="utf-8"))
    if not recipe.license_file or recipe.latin_from:  # The Latin hands are all under the OFL.
        paragraphs.append(ofl)
    return "\n\n".join(filter(None, paragraphs))


def load(path):
    """Reads a font file, or joins the slices of a web font that a folder holds into one font."""
    if not path.is_dir():
        return TTFont(path, recalcTimestamp=False)
    first, *rest = sorted(path.glob("*.woff2"))
    font = TTFont(first, recalcTimestamp=False)
    for slice_path in rest:
        piece = TTFont(slice_path)
        merge(font, piece, set(piece.getBestCmap()))
    return font


RECIPES = [
    # The Chinese fonts' own Latin is easily misread (f as F, I as 9, ÷ as −), hence the merging.
    # Each Latin hand has the weight, or is thickened, to match the strokes of its Chinese one.
    Recipe("font_assets/晴川手书.ttf", JIANGXI_ZHUOKAI, "Talvine Qingchuan", latin_from=KALAM,
           license_file="@chinese-fonts/jxzk/LICENSE",
           credit="Jiangxi Zhuokai (江西拙楷), a handwritten regular script by Huang Yuchen.",
           lift=50, latin_bolden=16,
           mends=(mark_latin, foot_one, bar_capital, turn_foot, bar_five, cross_four, school_eight,
                  school_nine, long_dash, centred_ellipsis, partial(firm_point, pens=1.35),
                  widen_punctuation)),
    Recipe("font_assets/松风手写体.ttf", fontsource("zcool-kuaile"), "Talvine Songfeng",
           latin_from=HANDLEE, latin_bolden=40,
           mends=(foot_one, bar_capital, school_nine, long_dash, centred_ellipsis, curled_quotes)),
    Recipe("font_assets/浓墨楷书.ttf", fontsource("ma-shan-zheng"), "Talvine Nongmo", latin_from=KALAM,
           mends=(mark_latin, partial(foot_one, reach=0.1), bar_capital, turn_foot, bar_five,
                  cross_four, school_eight, school_nine, centred_ellipsis,
                  partial(firm_point, pens=1.5))),
    Recipe("font_assets/疾风行书.ttf", fontsource("zhi-mang-xing"), "Talvine Jifeng",
           latin_from=CAVEAT_SEMIBOLD,
           mends=(foot_one, school_capital, turn_foot, partial(cross_four, keep_box=True),
                  shorten_flag, school_nine, lower_point, centred_ellipsis)),
    Recipe("font_assets/霞鹜文楷.ttf", "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf",
           mends=(bar_capital, school_nine, centred_ellipsis)),
    Recipe("builtin/handlee.ttf", HANDLEE),
    Recipe("builtin/caveat.ttf", CAVEAT),
    Recipe("builtin/indie_flower.ttf", f"{GOOGLE}/indie-flower/400Regular/IndieFlower_400Regular.ttf"),
    Recipe("builtin/kalam.ttf", KALAM),
    Recipe("builtin/shadows_into_light.ttf",
           f"{GOOGLE}/shadows-into-light/400Regular/ShadowsIntoLight_400Regular.ttf"),
    Recipe("builtin/math_script.ttf", MATH, "Talvine Math Script",
           only="𝒜ℬ𝒞𝒟ℰℱ𝒢ℋℐ𝒥𝒦ℒℳ𝒩𝒪𝒫𝒬ℛ𝒮𝒯𝒰𝒱𝒲𝒳𝒴𝒵", license_file=MATH_LICENSE),
    Recipe("builtin/math_symbol.ttf", MATH, "Talvine Math Symbol", borrowed="⇠⇢",
           only="𝔸𝔹ℂ𝔻𝔼𝔽𝔾ℍ𝕀𝕁𝕂𝕃𝕄ℕ𝕆ℙℚℝ𝕊𝕋𝕌𝕍𝕎𝕏𝕐ℤ" + FORMULA_SYMBOLS, license_file=MATH_LICENSE),
]


def build(recipe, modules, output):
    donor = SPARE_SYMBOLS if recipe.borrowed else recipe.latin_from
    sources = [load(modules / path) for path in (recipe.source, donor) if path]
    target = output / recipe.output
    notice = output / "licenses" / f"{target.stem}.txt"
    for path in (target, notice):
        path.parent.mkdir(parents=True, exist_ok=True)
    notice.write_text(license_notice(recipe, sources, modules), encoding="utf-8")

    font = sources[0]
    if recipe.lift:
        lift_glyphs(font, recipe.lift)
    if recipe.latin_from:
        latin = merge(font, sources[1], LATIN)
        if recipe.latin_bolden:
            bolden(font, latin, recipe.latin_bolden)
        ensure_missing_glyph(font)
    if recipe.mends:
        pen = measure_pen(font)
        for mend in recipe.mends:
            mend(font, pen)
    if recipe.borrowed:
        merge(font, sources[1], set(map(ord, recipe.borrowed)))
    if recipe.only:
        keep_only(font, recipe.only)
    if recipe.family:
        rename(font, recipe.family)
    font.flavor = None  # Plain TrueType, also when the source is WOFF2.
    font.save(target)


def main():
    modules, output = map(Path, sys.argv[1:])
    with ProcessPoolExecutor() as pool:
        list(pool.map(partial(build, modules=modules, output=output), RECIPES))


if __name__ == "__main__":
    main()
