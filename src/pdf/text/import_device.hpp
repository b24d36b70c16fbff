#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/reader/device.hpp"
#include "pdf/text/thresholds.hpp"

namespace talvine::pdf {

/// A glyph with text, placed in the frame of its own line, in PDF units.
struct PdfGlyph {
    std::string text;
    /// For upright text, the x of the origin; for text written downwards, the y.
    double along = 0;
    /// For upright text, the y of the baseline; for text written downwards, it grows leftwards.
    double across = 0;
    double advance = 0;
    double size = 0;
    std::int32_t angle = 0;  ///< Which way the text runs, in tenths of a degree.
    /// Not painted, as the text over a scan is: its words are fitted to those of the picture
    /// together with the white space after them.
    bool invisible = false;
    /// Named an accent by its font where its text is an ASCII character, or an arrow.
    bool named_accent = false;
    /// As `Glyph::code_named_font`.
    std::uint32_t code_named_font = 0;
    /// Its text is the ligature that its code stands for, which only the letters around it tell.
    bool ligature = false;
    /// How much further than its em box its ink reaches up and down across the line: a script,
    /// an accent or a root sign set on the baseline of its line keeps the height it was printed
    /// at. In the units of `across`, never below 0.
    double reach_up = 0;
    double reach_down = 0;

    [[nodiscard]] double end() const { return along + advance; }
    /// Where its ink reaches across the line, from the top to the foot.
    [[nodiscard]] double ink_top() const { return across - kAscent * size - reach_up; }
    [[nodiscard]] double ink_foot() const { return across + kDescent * size + reach_down; }
    /// Lets its ink reach from `top` to `foot` as well, as where it stands for glyphs printed
    /// there.
    void reach_over(double top, double foot) {
        reach_up = std::max(reach_up, across - kAscent * size - top);
        reach_down = std::max(reach_down, foot - across - kDescent * size);
    }
};

/// Where the ink of a glyph that reads as no text lies, as a piece of a tall delimiter or a root
/// sign that its font maps to no character: it says nothing, but a line that holds it reaches
/// as far as its ink does.
struct InkMark {
    /// In the frame of the lines of its direction, as `PdfGlyph::along` and `across`.
    Box ink;
    std::int32_t angle = 0;
};

/// A level line that may belong to a table.
struct Rule {
    double x0 = 0;
    double x1 = 0;
    double y = 0;
};

/// The lines of a page that may rule a table, level and upright as the page is shown.
struct PageRules {
    std::vector<Rule> level;
    /// Each from y0 (as `x0`) to y1 (as `x1`) at its x (as `y`).
    std::vector<Rule> upright;

    /// The rules that lie along text at `angle`, in the frame of its baselines, where as many
    /// rules cross them as make a grid; none otherwise. Text turned a quarter of the way round is
    /// ruled by the lines that are upright on the page.
    [[nodiscard]] std::vector<Rule> along_text_at(std::int32_t angle) const;
};

/// What a form of punctuation for text that runs down stands for (U+FE10 to U+FE4F, those whose
/// decomposition is vertical), or 0 for any other character.
char32_t vertical_form_meaning(char32_t c);

/// Records the text of one page, and what hints at its tables and pictures.
class TextImportDevice final : public Device {
public:
    /// `annotated`: whether annotations may be drawn over the content, and so cover its glyphs.
    TextImportDevice(double page_area, std::uint64_t chars_allowed, bool annotated)
        : page_area_(page_area), chars_allowed_(chars_allowed), annotated_(annotated) {}

    /// Makes room for the glyphs of a page whose content takes `content_bytes`.
    void expect_content(std::size_t content_bytes);

    [[nodiscard]] bool wants_ink_of_textless() const override { return true; }
    [[nodiscard]] bool wants_ink_of_operators() const override { return true; }
    [[nodiscard]] bool only_places_images() const override { return true; }
    void draw_glyph(const Glyph& glyph, const Paint& paint, const Surroundings& around) override;
    void draw_image(const Box& box, std::uint64_t pixels, const Surroundings& around) override;
    void fill_box(const Box& box, const Paint& paint, const Surroundings& around) override;
    void stroke_segment(const Segment& segment, const Paint& paint) override;
    void paint_path(const Box& box, const Paint& paint, const Surroundings& around) override;
    void begin_annotations() override { over_content_ = true; }
    /// Forgets the glyphs painted with no opacity that nothing drawn on the page has shown: they
    /// are hidden text. Called once the page is drawn.
    void forget_hidden_text();
    /// Forgets the ligatures read from their codes that stand in no word of their font: a font
    /// whose codes are its only names may hold Greek letters where text fonts hold ligatures.
    /// Called once the page is drawn.
    void forget_ligatures_outside_words();

    [[nodiscard]] bool has_too_much_text() const { return chars_used_ > chars_allowed_; }
    /// Whether images take up enough of the page to hold text of their own.
    [[nodiscard]] bool is_partly_images() const;
    [[nodiscard]] const PageRules& rules() const { return rules_; }
    /// In drawing order.
    [[nodiscard]] std::span<const PdfGlyph> glyphs() const { return glyphs_; }
    /// Of the painted glyphs whose text reads as nothing, in drawing order.
    [[nodiscard]] std::span<const InkMark> marks() const { return marks_; }
    /// The level bars as thin as a rule, of any length, that the page strokes or fills: a sign
    /// that no font holds, as a visible space, may be drawn with them in a line of text.
    [[nodiscard]] std::span<const Box> bars() const { return bars_; }
    /// The upright bars as thin as a rule, of any length, that the page strokes or fills, as the
    /// sides of a frame drawn around a word.
    [[nodiscard]] std::span<const Box> posts() const { return posts_; }
    /// The boxes no taller than a rule is long that the page fills, as the shadow that a framed
    /// word casts on the paper beside its frame.
    [[nodiscard]] std::span<const Box> fills() const { return fills_; }
    /// The boxes of the images, and of the shapes other than rectangles, that the page paints
    /// where they show, as a logo beside the text or a figure.
    [[nodiscard]] std::span<const Box> pictures() const { return pictures_; }
    /// The shapes no wider or taller than a letter that the page strokes or fills, as the square
    /// or the ball drawn before an item of a list where no font holds it.
    [[nodiscard]] std::span<const Box> dots() const { return dots_; }

private:
    /// Fills in `kept`, the last of `glyphs_`, from `glyph`; false when the glyph is not kept.
    /// `painted`: whether the glyph leaves ink.
    bool keep(const Glyph& glyph, const Surroundings& around, PdfGlyph& kept, bool painted);
    /// Keeps where the ink of a glyph whose text reads as nothing lies, within the clip.
    void keep_mark(const Glyph& glyph, const Surroundings& around, std::int32_t angle);
    void add_rule(const Segment& segment);
    void add_bar(const Box& bar);
    void add_post(const Box& post);
    /// A box as thin as a line is a rule along it.
    void add_box_rules(const Box& box);
    /// Forgets the glyphs in the middle of which an annotation paints `box` opaquely, as a field
    /// hides what lies under its box, and lets the glyphs that it shows there take their place.
    void cover(const Box& box, const Paint& paint, const Surroundings& around);
    /// Keeps the glyphs whose index `gone` does not take; false when it takes none.
    bool forget_glyphs(const std::function<bool(std::size_t)>& gone);
    /// Takes the glyphs of no opacity that `painted` shows out of `unshown_`, and notes it for
    /// those drawn after it. `letter_sized`: shown only by a shape of about their size, as a
    /// path is, where a picture shows the words that lie upon it.
    void show_unshown(const Box& painted, bool letter_sized);

    double page_area_;
    std::uint64_t chars_allowed_;
    std::uint64_t chars_used_ = 0;
    std::vector<PdfGlyph> glyphs_;
    std::vector<InkMark> marks_;
    /// Origin in tenths and angle: with the text, what a glyph drawn twice over itself shares, as
    /// simulated bold draws it.
    struct Place {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int32_t angle = 0;

        bool operator==(const Place&) const = default;
    };
    /// Where in the table of places a glyph is entered, and the tag that it is entered with.
    struct Slot {
        std::size_t index = 0;
        std::uint64_t tag = 0;
    };
    /// The slot where a glyph of this place and text would be entered, or nothing if one of
    /// `glyphs_` has them.
    [[nodiscard]] std::optional<Slot> free_slot(const Place& place, std::string_view text) const;
    /// Enters the last of `glyphs_` in the table of places, in `slot` unless the table grows.
    void enter_last_glyph(const Slot& slot);
    /// Enters all of `glyphs_` in the table of places, which holds none of them yet.
    void enter_all_glyphs();

    /// Of each of `glyphs_`.
    std::vector<Place> places_;
    /// An open hash table of the glyphs by place and text: the high half of the hash over index +
    /// 1, or 0 for none, so that a probe reads the glyph only where the halves agree.
    std::vector<std::uint64_t> glyph_table_;
    /// The middle of each of `glyphs_` on the page, so that an annotation can cover it.
    std::vector<Point> glyph_spots_;
    bool annotated_;
    bool over_content_ = false;
    std::size_t covers_left_ = kMaxCovers;
    PageRules rules_;
    std::vector<Box> bars_;
    std::vector<Box> posts_;
    std::vector<Box> fills_;
    std::vector<Box> pictures_;
    void add_picture(const Box& box);
    std::vector<Box> dots_;
    void add_dot(const Box& box);
    /// A glyph painted with no opacity, kept while something painted over or under its em box
    /// may yet show it, as a logo draws the letters of its searchable text as shapes, or a scan
    /// its words as a picture.
    struct Unshown {
        std::size_t index = 0;
        Box em;
    };
    /// In the order of their glyphs.
    std::vector<Unshown> unshown_;
    /// The bounds of their em boxes.
    Box unshown_bounds_ = Box::of_nothing();
    /// What has been painted, for the glyphs of no opacity drawn after it.
    struct Painted {
        Box box;
        bool letter_sized = false;

        /// Whether it shows a glyph of no opacity whose em box is `em`: it lies mostly within the
        /// glyph, as a letter drawn as a shape in its place, or the glyph mostly upon it, as a
        /// word on the picture of a scan.
        [[nodiscard]] bool shows(const Box& em) const;
    };
    std::vector<Painted> painted_;
    /// How many more times a glyph of `unshown_` may be compared with something painted.
    std::size_t unshown_checks_left_ = kMaxUnshownChecks;
    /// Set once a single image is large enough; until then the boxes are collected.
    bool image_covered_ = false;
    std::vector<Box> image_boxes_;
};

}  // namespace talvine::pdf
