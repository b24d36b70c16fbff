#include "pdf/text/import_device.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/prose.hpp"
#include "pdf/reader/glyphs.hpp"
#include "pdf/text/thresholds.hpp"
#include "pdf/text/union_area.hpp"

namespace talvine::pdf {
namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kHalf = 0.5;

template <typename Integer>
Integer in_tenths(double value) {
    return round_to<Integer>(value * 10);
}

/// The blocks of the forms that punctuation takes in text that runs down.
constexpr char32_t kFirstVerticalForm = 0xFE10;
constexpr char32_t kLastVerticalForm = 0xFE4F;
/// From a printable ASCII character to its full-width form.
constexpr char32_t kFullWidthShift = 0xFF01 - U'!';

/// What each of those blocks stands for, from its vertical decomposition, or 0 for a form that
/// is not vertical. Written out rather than read from ICU's normalization data, which the reader
/// would otherwise load at every start for a few dozen characters.
constexpr std::array<char32_t, kLastVerticalForm - kFirstVerticalForm + 1> kVerticalForms = {
    0x002C, 0x3001, 0x3002, 0x003A, 0x003B, 0x0021, 0x003F, 0x3016, 0x3017, 0x2026, 0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0x2025,
    0x2014, 0x2013, 0x005F, 0x005F, 0x0028, 0x0029, 0x007B, 0x007D, 0x3014, 0x3015, 0x3010,
    0x3011, 0x300A, 0x300B, 0x3008, 0x3009, 0x300C, 0x300D, 0x300E, 0x300F, 0,      0,
    0x005B, 0x005D, 0,      0,      0,      0,      0,      0,      0,
};

}  // namespace

char32_t vertical_form_meaning(char32_t c) {
    return c < kFirstVerticalForm || c > kLastVerticalForm ? 0
                                                           : kVerticalForms[c - kFirstVerticalForm];
}

namespace {

/// A line that runs down sets its punctuation turned, in forms of its own. The imported text runs
/// across, so it takes the characters that they stand for, and in their full width, as the forms
/// are: a vertical "(" stands for "（".
char32_t across_form(char32_t c) {
    const char32_t plain = vertical_form_meaning(c);
    if (plain == 0) return c;
    return plain >= U'!' && plain <= U'~' ? plain + kFullWidthShift : plain;
}

constexpr unsigned char kDelete = 0x7F;

/// What the glyphs of most pages mean, which reads as it stands.
bool is_printable_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char byte) {
        const auto c = static_cast<unsigned char>(byte);
        return c >= ' ' && c < kDelete;
    });
}

void add_readable_part(std::string_view text, std::string& kept) {
    if (is_printable_ascii(text)) {
        kept += text;
        return;
    }
    for (const char32_t c : CodePoints(text)) {
        if (!is_control(c) && c != kReplacementCharacter && !document::is_notation_mark(c))
            append_utf8(kept, across_form(c));
    }
}

/// Where a glyph starts, how far it reaches and which way the text runs.
struct Course {
    Point direction;
    /// In page units.
    Point origin;
    double advance = 0;
};

/// Text that is written downwards runs down its lines, and its lines follow one another to the
/// left, as across grows. Its em box is placed where that of a glyph turned upright would be, so
/// that lines keep the gaps that they show.
Course course_of(const Glyph& glyph) {
    const auto& [baseline, up, origin] = glyph.transform;
    if (!glyph.downwards) return {baseline, origin, baseline.length() * glyph.advance};
    const double unit = up.length();
    const Point down{-up.x / unit, -up.y / unit};
    // From the middle of the em box across to where its baseline would be.
    const double shift = (kAscent - kHalf) * unit * kUnitsPerEm;
    const Point pen = glyph.downwards->pen;
    return {
        down, {pen.x - down.y * shift, pen.y + down.x * shift}, unit * glyph.downwards->advance};
}

/// In tenths of a degree. Nearly all text runs level, which needs no arc tangent.
std::int32_t angle_of(Point direction) {
    if (direction.y == 0 && direction.x > 0) return 0;
    return in_tenths<std::int32_t>(std::atan2(direction.y, direction.x) * kDegreesPerRadian);
}

/// The ink of a glyph that shows, in the frame of its line, as `place` gives its origin; nothing
/// where it was not measured or does not show.
std::optional<Box> framed_ink(const Glyph& glyph, const Surroundings& around) {
    const Box ink = glyph.ink.cut_to(around.clip);
    if (!ink.has_area() || !ink.is_finite()) return std::nullopt;
    const Point direction = course_of(glyph).direction;
    const double unit = direction.length();
    Box framed = Box::of_nothing();
    for (const double x : {ink.x0, ink.x1}) {
        for (const double y : {ink.y0, ink.y1}) {
            framed.include({(direction.x * x + direction.y * y) / unit,
                            (direction.x * y - direction.y * x) / unit});
        }
    }
    return framed;
}

/// Gives a glyph its place on its line, and says whether that is a place that can be used.
bool place(const Glyph& glyph, PdfGlyph& placed) {
    const auto [direction, origin, advance] = course_of(glyph);
    const double unit = direction.length();
    placed.along = (direction.x * origin.x + direction.y * origin.y) / unit;
    placed.across = (direction.x * origin.y - direction.y * origin.x) / unit;
    placed.advance = advance;
    placed.size = glyph.transform.y_axis.length() * kUnitsPerEm;
    placed.angle = angle_of(direction);
    placed.invisible = glyph.invisible;
    placed.named_accent = glyph.named_accent;
    placed.code_named_font = glyph.code_named_font;
    const bool finite = Point{placed.along, placed.across}.is_finite() &&
                        Point{placed.advance, placed.size}.is_finite();
    return finite && placed.size > 0 && placed.advance >= 0;
}

Box em_box(const Glyph& glyph) {
    return glyph.transform(
        Box{0, -kDescent * kUnitsPerEm, std::max(glyph.advance, 1.0), kAscent * kUnitsPerEm});
}

}  // namespace

void TextImportDevice::expect_content(std::size_t content_bytes) {
    const std::size_t glyphs = std::min(content_bytes / kContentBytesPerGlyph, kMaxGlyphsExpected);
    glyphs_.reserve(glyphs);
    places_.reserve(glyphs);
    if (annotated_) glyph_spots_.reserve(glyphs);
}

void TextImportDevice::draw_glyph(const Glyph& glyph, const Paint& paint,
                                  const Surroundings& around) {
    const bool transparent = paint.colour && paint.colour->a == 0;
    if (has_too_much_text() || !around.visible) return;
    // Past these, text of no opacity is read as hidden.
    if (transparent &&
        (unshown_.size() >= kMaxUnshownGlyphs || unshown_checks_left_ < painted_.size()))
        return;
    // Made where it is kept, so that its text is written once, and taken back if it is not kept.
    if (!keep(glyph, around, glyphs_.emplace_back(), !transparent)) {
        glyphs_.pop_back();
        return;
    }
    if (!transparent) return;
    // Not painted, as the text over a scan is, and read only where the page shows it.
    glyphs_.back().invisible = true;
    const Box em = em_box(glyph);
    unshown_checks_left_ -= painted_.size();
    if (std::ranges::any_of(painted_, [&](const Painted& shape) { return shape.shows(em); }))
        return;
    unshown_.push_back({glyphs_.size() - 1, em});
    unshown_bounds_ = {std::min(unshown_bounds_.x0, em.x0), std::min(unshown_bounds_.y0, em.y0),
                       std::max(unshown_bounds_.x1, em.x1), std::max(unshown_bounds_.y1, em.y1)};
}

bool TextImportDevice::keep(const Glyph& glyph, const Surroundings& around, PdfGlyph& kept,
                            bool painted) {
    const Box em = em_box(glyph);
    if (!place(glyph, kept) || !em.overlaps(around.clip)) return false;
    add_readable_part(glyph.text, kept.text);
    if (kept.text.empty() && !glyph.ligature.empty()) {
        kept.text = glyph.ligature;
        kept.ligature = true;
    }
    if (kept.text.empty()) {
        if (painted) keep_mark(glyph, around, kept.angle);
        return false;
    }
    // A large operator reaches as far as its ink: its limits stand over and under that.
    if (is_large_operator(kept.text)) {
        if (const std::optional<Box> framed = framed_ink(glyph, around))
            kept.reach_over(framed->y0, framed->y1);
    }

    const Point origin = glyph.transform.origin;
    const Place place{in_tenths<std::int64_t>(origin.x), in_tenths<std::int64_t>(origin.y),
                      kept.angle};
    const std::optional<Slot> slot = free_slot(place, kept.text);
    if (!slot) {
        // Painted over the same text of no opacity, which it shows.
        if (painted) show_unshown(em, /*letter_sized=*/true);
        return false;
    }
    // Most glyphs are one ASCII character.
    chars_used_ += kept.text.size() == 1 ? 1 : count_code_points(kept.text);
    if (has_too_much_text()) return false;
    places_.push_back(place);
    enter_last_glyph(*slot);
    if (annotated_) glyph_spots_.push_back({(em.x0 + em.x1) / 2, (em.y0 + em.y1) / 2});
    return true;
}

void TextImportDevice::keep_mark(const Glyph& glyph, const Surroundings& around,
                                 std::int32_t angle) {
    if (marks_.size() >= kMaxInkMarks) return;
    if (const std::optional<Box> framed = framed_ink(glyph, around))
        marks_.push_back({*framed, angle});
}

namespace {

/// The text is mixed in with the place, as glyphs drawn over one another at one place share their
/// place alone. The low bits choose a slot, and the high ones tell most other glyphs apart there.
std::uint64_t hash_of(std::int64_t x, std::int64_t y, std::int32_t angle, std::string_view text) {
    constexpr std::uint64_t kMixX = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t kMixY = 0xC2B2AE3D27D4EB4F;
    constexpr std::uint64_t kMixText = 0x100000001B3;
    constexpr std::uint64_t kSpread = 0xFF51AFD7ED558CCD;
    constexpr int kFold = 29;
    std::uint64_t mixed = static_cast<std::uint64_t>(x) * kMixX ^
                          static_cast<std::uint64_t>(y) * kMixY ^ static_cast<std::uint32_t>(angle);
    for (const char byte : text)
        mixed = (mixed ^ static_cast<unsigned char>(byte)) * kMixText;
    // Spreads the text's bytes, which a product moves only upwards, over the low bits too.
    mixed ^= mixed >> kFold;
    mixed *= kSpread;
    mixed ^= mixed >> kFold;
    return mixed;
}

/// A slot of the table of places holds the high half of the glyph's hash over its index + 1.
constexpr int kTagShift = 32;
constexpr std::uint64_t kIndexBits = (std::uint64_t{1} << kTagShift) - 1;

std::uint64_t tag_of(std::uint64_t hash) {
    return hash >> kTagShift;
}

}  // namespace

std::optional<TextImportDevice::Slot> TextImportDevice::free_slot(const Place& place,
                                                                  std::string_view text) const {
    const std::uint64_t hash = hash_of(place.x, place.y, place.angle, text);
    const Slot found{.index = 0, .tag = tag_of(hash)};
    if (glyph_table_.empty()) return found;
    const std::size_t mask = glyph_table_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = glyph_table_[slot];
        if (entry == 0) return Slot{.index = slot, .tag = found.tag};
        if (entry >> kTagShift != found.tag) continue;
        const std::size_t index = (entry & kIndexBits) - 1;
        if (places_[index] == place && glyphs_[index].text == text) return std::nullopt;
    }
}

void TextImportDevice::enter_last_glyph(const Slot& slot) {
    // Kept at most half full, so that a probe soon meets an empty slot.
    constexpr std::size_t kFirstSlots = 256;
    if (2 * glyphs_.size() > glyph_table_.size()) {
        // A power of two, which the probes wrap around by a mask.
        glyph_table_.assign(std::bit_ceil(std::max(kFirstSlots, 4 * glyphs_.size())), 0);
        enter_all_glyphs();
        return;
    }
    glyph_table_[slot.index] = slot.tag << kTagShift | glyphs_.size();
}

void TextImportDevice::enter_all_glyphs() {
    const std::size_t mask = glyph_table_.size() - 1;
    for (std::size_t index = 0; index < places_.size(); ++index) {
        const Place& place = places_[index];
        const std::uint64_t hash = hash_of(place.x, place.y, place.angle, glyphs_[index].text);
        std::size_t slot = hash & mask;
        while (glyph_table_[slot] != 0)
            slot = (slot + 1) & mask;
        glyph_table_[slot] = tag_of(hash) << kTagShift | (index + 1);
    }
}

void TextImportDevice::draw_image(const Box& box, std::uint64_t /*pixels*/,
                                  const Surroundings& around) {
    const Box shown = box.cut_to(around.clip);
    if (!around.visible || !shown.has_area() || !shown.is_finite()) return;
    show_unshown(shown, /*letter_sized=*/false);
    add_picture(shown);
    if (image_covered_) return;
    image_covered_ = shown.area() >= page_area_ * kImageShareOfPage;
    image_boxes_.push_back(shown);
}

namespace {

/// Whether a stroke leaves no mark on white paper, as the borders of a table that only lays out
/// columns do.
bool is_unseen(const Paint& paint) {
    return paint.colour && (paint.colour->a == 0 || !stands_out(*paint.colour, kOpaqueWhite));
}

}  // namespace

void TextImportDevice::stroke_segment(const Segment& segment, const Paint& paint) {
    if (is_unseen(paint)) return;
    const auto& [from, to, width] = segment;
    add_dot({std::min(from.x, to.x) - width / 2, std::min(from.y, to.y) - width / 2,
             std::max(from.x, to.x) + width / 2, std::max(from.y, to.y) + width / 2});
    // A stroke wider than it is long paints a bar across it, as some writers draw the upright
    // borders of a table.
    if (width <= std::hypot(to.x - from.x, to.y - from.y)) {
        add_rule(segment);
        if (std::abs(to.y - from.y) < kMaxRuleSlant) {
            add_bar({std::min(from.x, to.x), std::min(from.y, to.y) - width / 2,
                     std::max(from.x, to.x), std::max(from.y, to.y) + width / 2});
        }
        if (std::abs(to.x - from.x) < kMaxRuleSlant) {
            add_post({std::min(from.x, to.x) - width / 2, std::min(from.y, to.y),
                      std::max(from.x, to.x) + width / 2, std::max(from.y, to.y)});
        }
        return;
    }
    Box bar = Box::of_nothing();
    bar.include(from);
    bar.include(to);
    const bool level = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    add_box_rules(level ? Box{bar.x0, bar.y0 - width / 2, bar.x1, bar.y1 + width / 2}
                        : Box{bar.x0 - width / 2, bar.y0, bar.x1 + width / 2, bar.y1});
}

void TextImportDevice::fill_box(const Box& box, const Paint& paint, const Surroundings& around) {
    if (over_content_ && annotated_) cover(box, paint, around);
    if (!around.visible || is_unseen(paint)) return;
    add_box_rules(box);
    if (box.is_finite() && box.y1 - box.y0 <= kMinRuleLength && fills_.size() < kMaxRules)
        fills_.push_back(box);
    add_dot(box.cut_to(around.clip));
    show_unshown(box.cut_to(around.clip), /*letter_sized=*/true);
}

void TextImportDevice::paint_path(const Box& box, const Paint& paint, const Surroundings& around) {
    if (!around.visible || is_unseen(paint)) return;
    const Box shown = box.cut_to(around.clip);
    show_unshown(shown, /*letter_sized=*/true);
    add_picture(shown);
    add_dot(shown);
}

void TextImportDevice::add_picture(const Box& box) {
    if (box.has_area() && box.is_finite() && pictures_.size() < kMaxPaintedShapes)
        pictures_.push_back(box);
}

void TextImportDevice::add_dot(const Box& box) {
    if (box.has_area() && box.is_finite() && box.x1 - box.x0 <= kMaxDotExtent &&
        box.y1 - box.y0 <= kMaxDotExtent && dots_.size() < kMaxPaintedShapes) {
        dots_.push_back(box);
    }
}

bool TextImportDevice::Painted::shows(const Box& em) const {
    const bool in_scale =
        !letter_sized || box.y1 - box.y0 <= kMaxLetterShapeHeight * (em.y1 - em.y0);
    return in_scale && box.cut_to(em).area() >= kHalf * std::min(box.area(), em.area());
}

void TextImportDevice::show_unshown(const Box& painted, bool letter_sized) {
    if (!painted.has_area() || !painted.is_finite()) return;
    const Painted shape{painted, letter_sized};
    if (painted_.size() < kMaxPaintedShapes) painted_.push_back(shape);
    if (unshown_.empty() || !painted.overlaps(unshown_bounds_)) return;
    // What is left unshown once the page has drawn too much near it is read as hidden.
    if (unshown_checks_left_ < unshown_.size()) return;
    unshown_checks_left_ -= unshown_.size();
    std::erase_if(unshown_, [&](const Unshown& glyph) { return shape.shows(glyph.em); });
}

void TextImportDevice::forget_hidden_text() {
    const std::vector<Unshown> hidden = std::exchange(unshown_, {});
    if (hidden.empty()) return;
    // Past the limit, glyphs drawn after it were not read, and the page stays refused.
    if (!has_too_much_text()) {
        for (const Unshown& glyph : hidden)
            chars_used_ -= count_code_points(glyphs_[glyph.index].text);
    }
    auto next = hidden.begin();
    forget_glyphs([&](std::size_t index) {
        if (next == hidden.end() || next->index != index) return false;
        ++next;
        return true;
    });
}

namespace {

/// Whether `next` follows `glyph` on its baseline with no word space between them.
bool runs_on(const PdfGlyph& glyph, const PdfGlyph& next) {
    return next.angle == glyph.angle &&
           std::abs(next.across - glyph.across) <= kOneBaseline * glyph.size &&
           Range{-kMaxKern, kWordGap}.contains(next.along - glyph.end(), glyph.size);
}

bool is_letter_of(const PdfGlyph& glyph, std::uint32_t font) {
    if (glyph.code_named_font != font || glyph.ligature) return false;
    const CodePoints letters(glyph.text);
    return letters.begin() != letters.end() && std::next(letters.begin()) == letters.end() &&
           is_alphabetic(*letters.begin());
}

/// Whether the ligature `glyphs[index]` stands between letters of its font, or starts a word
/// that goes on in two of them. A Greek letter of a math font stands apart, next to another or
/// beside a single letter, as a rule.
bool stands_in_word(std::span<const PdfGlyph> glyphs, std::size_t index) {
    const PdfGlyph& glyph = glyphs[index];
    const std::uint32_t font = glyph.code_named_font;
    const auto next = [&](std::size_t from) -> const PdfGlyph* {
        const bool on = from + 1 < glyphs.size() && runs_on(glyphs[from], glyphs[from + 1]);
        return on ? &glyphs[from + 1] : nullptr;
    };
    const PdfGlyph* before =
        index > 0 && runs_on(glyphs[index - 1], glyph) ? &glyphs[index - 1] : nullptr;
    const PdfGlyph* after = next(index);
    if (!after || !is_letter_of(*after, font)) return false;
    if (before && is_letter_of(*before, font)) return true;
    // A word starts after a space or a mark, as an opening bracket.
    const bool starts =
        !before ||
        (!before->ligature && std::ranges::none_of(CodePoints(before->text),
                                                   [](char32_t c) { return is_alphanumeric(c); }));
    const PdfGlyph* further = next(index + 1);
    return starts && further && is_letter_of(*further, font);
}

}  // namespace

void TextImportDevice::forget_ligatures_outside_words() {
    std::vector<std::size_t> apart;
    for (std::size_t index = 0; index < glyphs_.size(); ++index) {
        if (glyphs_[index].ligature && !stands_in_word(glyphs_, index)) apart.push_back(index);
    }
    if (apart.empty()) return;
    if (!has_too_much_text()) {
        for (const std::size_t index : apart)
            chars_used_ -= count_code_points(glyphs_[index].text);
    }
    auto next = apart.begin();
    forget_glyphs([&](std::size_t index) {
        if (next == apart.end() || *next != index) return false;
        ++next;
        return true;
    });
}

bool TextImportDevice::forget_glyphs(const std::function<bool(std::size_t)>& gone) {
    std::size_t kept = 0;
    auto unshown = unshown_.begin();
    for (std::size_t index = 0; index < glyphs_.size(); ++index) {
        const bool shown_later = unshown != unshown_.end() && unshown->index == index;
        if (gone(index)) {
            if (shown_later) unshown = unshown_.erase(unshown);
            continue;
        }
        if (shown_later) (unshown++)->index = kept;
        if (kept != index) {
            glyphs_[kept] = std::move(glyphs_[index]);
            places_[kept] = places_[index];
            if (annotated_) glyph_spots_[kept] = glyph_spots_[index];
        }
        ++kept;
    }
    if (kept == glyphs_.size()) return false;
    glyphs_.resize(kept);
    places_.resize(kept);
    if (annotated_) glyph_spots_.resize(kept);
    std::ranges::fill(glyph_table_, 0);
    enter_all_glyphs();
    return true;
}

void TextImportDevice::cover(const Box& box, const Paint& paint, const Surroundings& around) {
    constexpr std::uint8_t kOpaque = 255;
    const bool opaque = paint.colour && paint.colour->a == kOpaque;
    if (!opaque || !around.visible || !around.clean || !around.clip_is_box) return;
    const Box covered = box.cut_to(around.clip);
    if (!covered.has_area() || covers_left_ == 0) return;
    --covers_left_;
    const auto lies_under = [&](const Point& p) {
        return covered.x0 <= p.x && p.x <= covered.x1 && covered.y0 <= p.y && p.y <= covered.y1;
    };
    forget_glyphs([&](std::size_t index) { return lies_under(glyph_spots_[index]); });
}

void TextImportDevice::add_box_rules(const Box& box) {
    if (!box.is_finite()) return;
    const Point middle{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    if (box.y1 - box.y0 <= kMaxFilledRuleWidth) {
        add_rule({{box.x0, middle.y}, {box.x1, middle.y}});
        add_bar(box);
    }
    if (box.x1 - box.x0 <= kMaxFilledRuleWidth) {
        add_rule({{middle.x, box.y0}, {middle.x, box.y1}});
        add_post(box);
    }
}

void TextImportDevice::add_rule(const Segment& segment) {
    const Point& from = segment.from;
    const Point& to = segment.to;
    const double width = std::abs(to.x - from.x);
    const double height = std::abs(to.y - from.y);
    if (height < kMaxRuleSlant && width > kMinRuleLength && rules_.level.size() < kMaxRules) {
        rules_.level.push_back({std::min(from.x, to.x), std::max(from.x, to.x), from.y});
    }
    if (width < kMaxRuleSlant && height > kMinRuleLength && rules_.upright.size() < kMaxRules) {
        rules_.upright.push_back({std::min(from.y, to.y), std::max(from.y, to.y), from.x});
    }
}

void TextImportDevice::add_bar(const Box& bar) {
    if (bar.is_finite() && bar.y1 - bar.y0 <= kMaxFilledRuleWidth && bars_.size() < kMaxRules)
        bars_.push_back(bar);
}

void TextImportDevice::add_post(const Box& post) {
    if (post.is_finite() && post.x1 - post.x0 <= kMaxFilledRuleWidth && posts_.size() < kMaxRules)
        posts_.push_back(post);
}

bool TextImportDevice::is_partly_images() const {
    return image_covered_ || union_area(image_boxes_) >= page_area_ * kImageShareOfPage;
}

std::vector<Rule> PageRules::along_text_at(std::int32_t angle) const {
    constexpr double kTenthsPerQuarter = 900;
    constexpr std::int32_t kQuarters = 4;
    const std::int32_t quarter =
        (round_to<std::int32_t>(angle / kTenthsPerQuarter) % kQuarters + kQuarters) % kQuarters;
    const bool turned = quarter % 2 != 0;
    std::set<std::int64_t> crossing;
    for (const Rule& rule : turned ? level : upright) {
        crossing.insert(round_to<std::int64_t>(rule.y));
        if (crossing.size() >= kGridVerticalRules) break;
    }
    if (crossing.size() < kGridVerticalRules) return {};
    // Text at 90 degrees runs down the page, along y, and its lines follow one another leftwards.
    std::vector<Rule> framed;
    for (const Rule& rule : turned ? upright : level) {
        switch (quarter) {
            case 0: framed.push_back(rule); break;
            case 1: framed.push_back({rule.x0, rule.x1, -rule.y}); break;
            case 2: framed.push_back({-rule.x1, -rule.x0, -rule.y}); break;
            default: framed.push_back({-rule.x1, -rule.x0, rule.y}); break;
        }
    }
    return framed;
}

}  // namespace talvine::pdf
