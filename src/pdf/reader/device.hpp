#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/imaging/image.hpp"
#include "pdf/geometry.hpp"

namespace talvine::pdf {

/// Glyph space has this many units to the em, and its y points up.
inline constexpr double kUnitsPerEm = 1000;
/// The share of the em that is taken to lie above the baseline, whatever the font.
inline constexpr double kAscent = 0.8;
inline constexpr double kDescent = 0.2;

/// The clip and the transparency groups around something that is drawn.
struct Surroundings {
    /// The bounds of the clip.
    Box clip;
    /// Whether the clip is exactly `clip`.
    bool clip_is_box = true;
    /// False inside a group of no opacity.
    bool visible = true;
    /// False under a soft mask or a blend mode, and inside a group that is not opaque.
    bool clean = true;
};

/// Whether the colours differ by more than colours that look alike do, in some channel; alpha
/// is not looked at.
inline bool stands_out(Rgba colour, Rgba background) {
    constexpr int kMaxUnseenDifference = 23;
    return std::max({std::abs(colour.r - background.r), std::abs(colour.g - background.g),
                     std::abs(colour.b - background.b)}) > kMaxUnseenDifference;
}

struct Paint {
    /// With its opacity as alpha; nothing for a pattern.
    std::optional<Rgba> colour;
};

struct Glyph {
    /// Empty when the font does not say what the glyph means.
    std::string text;
    /// From glyph space to the page.
    Transform transform;
    /// In glyph space, without character and word spacing.
    double advance = 0;
    /// For a font that writes downwards: where the pen stands on the page before the glyph, in
    /// the middle of the top of its em box as a rule, and how far down it then moves, in glyph
    /// space. `advance` is then the glyph's width.
    struct Downwards {
        Point pen;
        double advance = 0;
    };
    std::optional<Downwards> downwards;
    /// The bounds of the outline on the page, for a device that asks for them.
    Box ink;
    /// For a font that names its glyphs by their codes alone (`CodeNamedFonts`): which one,
    /// counting from 1, and, unless the font is known to be in the Cork layout, the letters of the
    /// ligature whose code the glyph has, which it stands for only inside a word of that font. 0
    /// and nothing for any other font.
    std::uint32_t code_named_font = 0;
    std::string_view ligature;
    /// Drawn by a content stream of its own, which may paint anywhere.
    bool is_type3 = false;
    /// In the text rendering mode that paints nothing, as the text of a recognised scan is.
    bool invisible = false;
    /// Named an accent by its font where its text is an ASCII character, as a grave accent
    /// whose text reads as the backtick, or an arrow, as the arrow over a vector.
    bool named_accent = false;
};

struct Segment {
    Point from;
    Point to;
    /// Of the stroke that draws it, on the page, when the stroke ends where the segment does; 0
    /// when its caps reach further.
    double width = 0;
};

/// Receives what a page draws, in page coordinates with y pointing down.
class Device {
public:
    virtual ~Device() = default;

    /// Whether `Glyph::ink` is needed, for which the fonts must be loaded.
    [[nodiscard]] virtual bool wants_ink() const { return false; }
    /// Whether `Glyph::ink` is needed of the glyphs whose text reads as nothing, as a piece of a
    /// tall delimiter or a root sign that its font maps to no character: they say nothing, but
    /// their ink still stands on the page.
    [[nodiscard]] virtual bool wants_ink_of_textless() const { return false; }
    /// Whether `Glyph::ink` is needed of the glyphs of large operators, as a sum or an integral:
    /// their ink reaches far above and below the em box of their size, or hangs from their origin
    /// in TeX's fonts, and their limits stand over and under it.
    [[nodiscard]] virtual bool wants_ink_of_operators() const { return false; }
    /// Whether the device needs no more of an image than where it lies. The reader may then take
    /// images that cost much to read for empty ones of the same size, for the rest of the
    /// document, which must not be drawn afterwards.
    [[nodiscard]] virtual bool only_places_images() const { return false; }

    /// Called once for each paint of a glyph that is both filled and stroked.
    virtual void draw_glyph(const Glyph& glyph, const Paint& paint, const Surroundings& around) = 0;
    /// `pixels` counts the image or its mask, whichever is larger.
    virtual void draw_image(const Box& box, std::uint64_t pixels, const Surroundings& around) = 0;

    /// A path that is one axis-aligned rectangle.
    virtual void fill_box(const Box&, const Paint&, const Surroundings&) {}
    /// Anything else that paints somewhere inside a box: a path, a pattern or a shading.
    virtual void paint_within(const Box&) {}
    /// A path that is not one axis-aligned rectangle, filled or stroked, with its paint; called
    /// besides `paint_within`.
    virtual void paint_path(const Box&, const Paint&, const Surroundings&) {}
    /// Each straight piece of a stroked path, with the paint of the stroke.
    virtual void stroke_segment(const Segment&, const Paint&) {}

    /// What follows is drawn by the page's annotations, over its content.
    virtual void begin_annotations() {}

    virtual void begin_marked_content(std::string_view /*tag*/) {}
    virtual void end_marked_content() {}
};

}  // namespace talvine::pdf
