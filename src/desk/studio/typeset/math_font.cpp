/*
 * Turns characters into outlines and measures in em, taking the outlines from Qt and the numbers
 * from HarfBuzz, both out of one font read at the same size. glyph() gives a character at its own
 * size. stretched() tries the font's larger variants, then an assembly of parts, and scales the
 * result if it is still too short. Glyphs of the font are cached by index in a map that const
 * methods fill without a lock, while characters that the font lacks are built anew from text fonts
 * on each call.
 */
#include "desk/studio/typeset/math_font.hpp"

#include <QFontMetricsF>
#include <QTransform>
#include <array>
#include <span>
#include <vector>

namespace talvine::desk::typeset {
namespace {

/// The size at which outlines and measures are read.
constexpr int kUnitsPerEm = 1000;
// One factor serves for Qt's outlines and HarfBuzz's lengths, because the constructor gives
// HarfBuzz the same kUnitsPerEm as its scale.
constexpr double kUnit = 1.0 / kUnitsPerEm;
/// More than any character of the font has.
constexpr unsigned kMostForms = 16;
/// Beyond this an assembly is scaled, which keeps an absurd formula cheap.
constexpr int kMostRepeats = 64;

QFont unhintedFont(const QStringList& families) {
    QFont font(families);
    font.setPixelSize(kUnitsPerEm);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath inEm(QPainterPath outline) {
    outline.setFillRule(Qt::WindingFill);
    return QTransform::fromScale(kUnit, kUnit).map(outline);
}

hb_blob_t* readTable(hb_face_t*, hb_tag_t tag, void* font) {
    // HarfBuzz writes four characters and no terminator; the fifth, zeroed byte ends the string
    // for Qt.
    std::array<char, 5> name{};
    hb_tag_to_string(tag, name.data());
    const QByteArray table = static_cast<const QRawFont*>(font)->fontTable(name.data());
    // The blob must hold a copy, since the byte array dies when this function returns.
    return hb_blob_create(table.constData(), static_cast<unsigned>(table.size()),
                          HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
}

hb_direction_t axisOf(Qt::Orientation direction) {
    return direction == Qt::Vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
}

Glyph fallbackGlyph(char32_t character) {
    const QFont font = unhintedFont({"Noto Serif CJK SC", "Noto Sans CJK SC", "DejaVu Sans"});
    const QString text = QString::fromUcs4(&character, 1);
    QPainterPath outline;
    outline.addText(0, 0, font, text);
    const double advance = QFontMetricsF(font).horizontalAdvance(text) * kUnit;
    // There is no MATH data for these fonts, so the slant is taken as 0 and an accent goes over
    // the middle of the advance.
    return {inEm(outline), advance, 0, advance / 2};
}

/// Pulls a glyph that is too short out to `extent`.
Glyph scaledUp(Glyph glyph, Qt::Orientation direction, double extent) {
    const bool vertical = direction == Qt::Vertical;
    const QRectF bounds = glyph.outline.boundingRect();
    const double present = vertical ? bounds.height() : bounds.width();
    // An empty outline, such as that of a space, has no length to scale and would divide by zero.
    // A glyph that is long enough is never shrunk.
    if (present <= 0 || present >= extent) return glyph;
    const double factor = extent / present;
    glyph.outline =
        QTransform::fromScale(vertical ? 1 : factor, vertical ? factor : 1).map(glyph.outline);
    // The advance runs horizontally, so a vertical pull leaves it alone.
    if (!vertical) glyph.advance *= factor;
    return glyph;
}

using Parts = std::vector<hb_ot_math_glyph_part_t>;

/// The length of parts that overlap their neighbours by `overlap`.
double joinedLength(const Parts& parts, double overlap) {
    // There is one joint fewer than there are parts, so one overlap is given back at the start.
    // Three parts of 0.5 that overlap by 0.1 make 0.1 + 3 × 0.4 = 1.3.
    double length = overlap;
    for (const auto& part : parts) {
        length += part.full_advance * kUnit - overlap;
    }
    return length;
}

Parts withExtendersRepeated(std::span<const hb_ot_math_glyph_part_t> recipe, int repeats) {
    Parts parts;
    for (const auto& part : recipe) {
        const bool extender = (part.flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0;
        parts.insert(parts.end(), static_cast<std::size_t>(extender ? repeats : 1), part);
    }
    return parts;
}

}  // namespace

const MathFont& MathFont::instance() {
    // Never destroyed: a QRawFont must not be released after the application object.
    static const MathFont* font = new MathFont;
    return *font;
}

MathFont::MathFont() : outlines_(QRawFont::fromFont(unhintedFont({"DejaVu Math TeX Gyre"}))) {
    // HarfBuzz calls readTable when it needs a table, not just here, so outlines_ must be set up
    // before this and keep its address as long as tables_ is in use. The font takes its own
    // reference to the face, which lets ours go below.
    hb_face_t* face = hb_face_create_for_tables(readTable, &outlines_, nullptr);
    tables_ = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(tables_, kUnitsPerEm, kUnitsPerEm);
}

bool MathFont::isUsable() const {
    // Qt silently substitutes another font for a missing family, so the test is for the MATH table
    // and not for a name.
    return hb_ot_math_has_data(hb_font_get_face(tables_)) != 0;
}

double MathFont::length(hb_ot_math_constant_t constant) const {
    return hb_ot_math_get_constant(tables_, constant) * kUnit;
}

double MathFont::ratio(hb_ot_math_constant_t constant) const {
    // HarfBuzz does not scale percentages, so kUnit has no place here: 70 becomes 0.7.
    return hb_ot_math_get_constant(tables_, constant) / 100.0;
}

std::optional<hb_codepoint_t> MathFont::indexOf(char32_t character) const {
    hb_codepoint_t index = 0;
    if (!hb_font_get_nominal_glyph(tables_, character, &index)) return std::nullopt;
    return index;
}

hb_codepoint_t MathFont::scriptFormOf(char32_t character) const {
    constexpr hb_feature_t kScriptStyle{HB_TAG('s', 's', 't', 'y'), 1, HB_FEATURE_GLOBAL_START,
                                        HB_FEATURE_GLOBAL_END};
    const hb_codepoint_t text = character;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, &text, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_MATH);
    // Shaping with 'ssty' replaces the character by its script form. Afterwards the codepoint
    // field holds a glyph index, no longer a character. Should shaping give anything but one
    // glyph, the ordinary glyph is used.
    hb_shape(tables_, buffer, &kScriptStyle, 1);
    unsigned count = 0;
    const hb_glyph_info_t* shaped = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_codepoint_t index = count == 1 ? shaped->codepoint : indexOf(character).value_or(0);
    hb_buffer_destroy(buffer);
    return index;
}

const Glyph& MathFont::glyphAt(hb_codepoint_t index) const {
    // The returned reference stays valid while further glyphs are added, since an unordered_map
    // does not move its elements when it grows.
    const auto [entry, isNew] = glyphs_.try_emplace(index);
    if (isNew) {
        entry->second = {inEm(outlines_.pathForGlyph(index)),
                         hb_font_get_glyph_h_advance(tables_, index) * kUnit,
                         hb_ot_math_get_glyph_italics_correction(tables_, index) * kUnit,
                         hb_ot_math_get_glyph_top_accent_attachment(tables_, index) * kUnit};
    }
    return entry->second;
}

Glyph MathFont::glyph(char32_t character, bool forScript) const {
    const auto index = indexOf(character);
    if (!index) return fallbackGlyph(character);
    return glyphAt(forScript ? scriptFormOf(character) : *index);
}

Glyph MathFont::stretched(char32_t character, Qt::Orientation direction, double extent) const {
    const auto index = indexOf(character);
    if (!index) return scaledUp(fallbackGlyph(character), direction, extent);

    std::array<hb_ot_math_glyph_variant_t, kMostForms> variants{};
    unsigned count = kMostForms;
    hb_ot_math_get_glyph_variants(tables_, *index, axisOf(direction), 0, &count, variants.data());
    hb_codepoint_t largest = *index;
    // Variants come in order of growing size, so the first that reaches `extent` is the smallest
    // that will do. If none does, `largest` ends as the last one, or as the plain glyph when there
    // are no variants, and serves when there is no assembly either.
    for (const auto& variant : std::span(variants).first(count)) {
        if (variant.advance * kUnit >= extent) return glyphAt(variant.glyph);
        largest = variant.glyph;
    }
    return scaledUp(assembled(*index, direction, extent).value_or(glyphAt(largest)), direction,
                    extent);
}

std::optional<Glyph> MathFont::assembled(hb_codepoint_t index, Qt::Orientation direction,
                                         double extent) const {
    std::array<hb_ot_math_glyph_part_t, kMostForms> recipe{};
    unsigned count = kMostForms;
    hb_ot_math_get_glyph_assembly(tables_, index, axisOf(direction), 0, &count, recipe.data(),
                                  nullptr);
    // Fewer than two parts have no joint, and the division by parts.size() - 1 below needs at
    // least one.
    if (count < 2) return std::nullopt;

    double overlap = hb_ot_math_get_min_connector_overlap(tables_, axisOf(direction)) * kUnit;
    Parts parts;
    // Lengths are tried with the smallest overlap, hence at their longest, to find the fewest
    // repeats that reach `extent`. A recipe without extenders stays the same on each pass, and
    // scaledUp() makes up what is missing.
    for (int repeats = 1; repeats <= kMostRepeats; ++repeats) {
        parts = withExtendersRepeated(std::span(recipe).first(count), repeats);
        if (joinedLength(parts, overlap) >= extent) break;
    }
    // The joints take up the excess, as far as the shortest connector lets them.
    double wanted = (joinedLength(parts, 0) - extent) / static_cast<double>(parts.size() - 1);
    // Four parts of 0.5 for an extent of 1.7 have 0.3 to lose over three joints, so 0.1 is wanted
    // at each. A connector of 0.08 on either side of a joint would limit that to 0.08 throughout.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        wanted = std::min({wanted, parts[i - 1].end_connector_length * kUnit,
                           parts[i].start_connector_length * kUnit});
    }
    // If the parts are still too short, `wanted` is negative and the font's minimum holds.
    overlap = std::max(overlap, wanted);

    Glyph whole;
    whole.outline.setFillRule(Qt::WindingFill);
    double along = 0;
    for (const auto& part : parts) {
        const Glyph& piece = glyphAt(part.glyph);
        const QRectF bounds = piece.outline.boundingRect();
        // Parts are listed from bottom to top or from left to right, and y grows downwards. The
        // first vertical part therefore has its lower edge on the baseline, and each later one
        // goes further into negative y.
        const QPointF origin = direction == Qt::Vertical ? QPointF(0, -along - bounds.bottom())
                                                         : QPointF(along - bounds.left(), 0);
        whole.outline.addPath(piece.outline.translated(origin));
        whole.advance = std::max(whole.advance, origin.x() + piece.advance);
        along += part.full_advance * kUnit - overlap;
    }
    // Overlaps would be antialiased twice and show as knots. Qt merges them only at pixel scale.
    whole.outline =
        inEm(QTransform::fromScale(kUnitsPerEm, kUnitsPerEm).map(whole.outline).simplified());
    return whole;
}

}  // namespace talvine::desk::typeset
