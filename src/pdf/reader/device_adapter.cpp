#include "pdf/reader/device_adapter.hpp"

#include <GfxFont.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "pdf/reader/drawing_count.hpp"
#include "pdf/reader/glyphs.hpp"
#include "pdf/reader/math_glyphs.hpp"

namespace talvine::pdf {
namespace {

/// The two low bits of a text rendering mode.
enum class TextPaint { Fill, Stroke, FillAndStroke, Nothing };
/// The bit of a text rendering mode that adds the glyphs to the clip.
constexpr int kTextClips = 4;

/// How far, on the page, an edge may lean and still count as level or upright.
constexpr double kAxisTolerance = 1e-6;

Transform current_transform(const GfxState& state) {
    const double* m = state.getCTM();
    return {{m[0], m[1]}, {m[2], m[3]}, {m[4], m[5]}};
}

Box clip_bounds(const GfxState& state) {
    Box box;
    state.getClipBBox(&box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

Paint make_paint(GfxColorSpace* space, const GfxColor* colour, double opacity) {
    if (!space || space->getMode() == csPattern) return {};
    GfxRGB rgb;
    space->getRGB(colour, &rgb);
    const auto byte = [](double share) { return saturate_cast<std::uint8_t>(share * 255 + 0.5); };
    return {
        Rgba{byte(colToDbl(rgb.r)), byte(colToDbl(rgb.g)), byte(colToDbl(rgb.b)), byte(opacity)}};
}

Paint fill_paint(GfxState& state) {
    return make_paint(state.getFillColorSpace(), state.getFillColor(), state.getFillOpacity());
}

Paint stroke_paint(GfxState& state) {
    return make_paint(state.getStrokeColorSpace(), state.getStrokeColor(),
                      state.getStrokeOpacity());
}

/// The width of a stroke whose ends stop square at the ends of its path: a round or a projecting
/// cap reaches past them, and 0 stands for it.
double butt_width(const GfxState& state) {
    constexpr int kButtCap = 0;
    return state.getLineCap() == kButtCap ? state.getTransformedLineWidth() : 0;
}

Point point_at(const GfxSubpath& subpath, int index) {
    return {subpath.getX(index), subpath.getY(index)};
}

/// The bounds on the page of the current path, widened by `margin` in the path's own space.
Box path_bounds(const GfxState& state, double margin = 0) {
    const GfxPath& path = *state.getPath();
    if (path.getNumSubpaths() == 0) return {};
    Box bounds = Box::of_nothing();
    for (int part = 0; part < path.getNumSubpaths(); ++part) {
        const GfxSubpath& subpath = *path.getSubpath(part);
        for (int index = 0; index < subpath.getNumPoints(); ++index) {
            bounds.include(point_at(subpath, index));
        }
    }
    return current_transform(state)(bounds.widened(margin));
}

/// Whether the current path is one rectangle with its edges along the page's.
bool path_is_box(const GfxState& state) {
    constexpr int kCorners = 4;
    const GfxPath& path = *state.getPath();
    // Some writers follow a closed path with a move that leads nowhere.
    const bool one_figure = path.getNumSubpaths() == 1 ||
                            (path.getNumSubpaths() == 2 && path.getSubpath(1)->getNumPoints() == 1);
    if (!one_figure) return false;
    const GfxSubpath& outline = *path.getSubpath(0);
    const int count = outline.getNumPoints();
    if (count != kCorners && count != kCorners + 1) return false;

    const Transform transform = current_transform(state);
    const auto corner = [&](int index) { return transform(point_at(outline, index % count)); };
    const auto same = [](double a, double b) { return std::abs(a - b) <= kAxisTolerance; };
    if (!same(corner(0).x, corner(kCorners).x) || !same(corner(0).y, corner(kCorners).y)) {
        return false;
    }
    bool level = same(corner(0).y, corner(1).y);
    for (int index = 0; index < kCorners; ++index, level = !level) {
        const Point from = corner(index);
        const Point to = corner(index + 1);
        if (outline.getCurve(index) || !(level ? same(from.y, to.y) : same(from.x, to.x))) {
            return false;
        }
    }
    return true;
}

std::uint64_t pixel_count(int width, int height) {
    return saturate_cast<std::uint64_t>(std::int64_t{width} * height);
}

constexpr std::string_view kJpeg2000Filter = "JPXDecode";

/// Whether the name of the JPEG 2000 filter stands anywhere in the file, as it does in the
/// dictionary of every image that is so compressed: streams are never packed in other objects.
bool mentions_jpeg2000(BaseStream& file) {
    constexpr int kChunk = 1 << 16;
    const std::unique_ptr<Stream> bytes(
        file.makeSubStream(file.getStart(), /*limited=*/false, 0, Object(objNull)));
    bytes->reset();
    std::string window(kChunk + kJpeg2000Filter.size(), '\0');
    std::size_t kept = 0;
    for (;;) {
        const int read =
            bytes->doGetChars(kChunk, reinterpret_cast<unsigned char*>(window.data() + kept));
        if (read <= 0) return false;
        const std::string_view seen(window.data(), kept + static_cast<std::size_t>(read));
        if (seen.find(kJpeg2000Filter) != std::string_view::npos) return true;
        // A name cut in two by the end of the chunk is found with the next one.
        kept = std::min(seen.size(), kJpeg2000Filter.size() - 1);
        std::copy(seen.end() - static_cast<std::ptrdiff_t>(kept), seen.end(), window.begin());
    }
}

bool is_jpeg2000_image(const Object& object) {
    if (!object.isStream()) return false;
    Dict& entries = *object.streamGetDict();
    if (!entries.lookup("Subtype").isName("Image")) return false;
    const Object filter = entries.lookup("Filter");
    if (filter.isName(kJpeg2000Filter.data())) return true;
    if (!filter.isArray()) return false;
    for (int index = 0; index < filter.arrayGetLength(); ++index) {
        if (filter.arrayGet(index).isName(kJpeg2000Filter.data())) return true;
    }
    return false;
}

/// An image of the same size, place, mask and hiding, without pixels. A JPEG 2000 image may leave
/// its colours and depth to its data, whose header Poppler reads by decoding the whole image.
Object empty_image_like(const Object& image, XRef& xref) {
    static constexpr char kNoData[1] = {};
    constexpr int kDepth = 8;
    constexpr int kMaskDepth = 1;
    auto* entries = image.streamGetDict()->copy(&xref);
    for (const char* key : {"Filter", "DecodeParms", "SMaskInData"})
        entries->remove(key);
    entries->set("Length", Object(0));
    const bool mask = entries->lookup("ImageMask").getBoolWithDefaultValue(false);
    if (!mask && entries->lookup("ColorSpace").isNull()) {
        // A decoding array belongs to the colours of the data.
        entries->remove("Decode");
        entries->set("ColorSpace", Object(objName, "DeviceGray"));
    }
    if (entries->lookup("BitsPerComponent").isNull())
        entries->set("BitsPerComponent", Object(mask ? kMaskDepth : kDepth));
    return Object(static_cast<Stream*>(new MemStream(kNoData, 0, 0, Object(entries))));
}

/// Takes every JPEG 2000 image of `file` for an empty one, but for those that mask other images:
/// Poppler reads no more of a mask than its dictionary, whose colours it does not take from the
/// data.
void empty_jpeg2000_images(PDFDoc& file) {
    if (!mentions_jpeg2000(*file.getBaseStream())) return;
    XRef& xref = *file.getXRef();
    std::vector<std::pair<Ref, Object>> images;
    std::set<Ref> masks;
    for (int number = 0; number < xref.getNumObjects(); ++number) {
        const XRefEntry* entry = xref.getEntry(number, /*complainIfMissing=*/false);
        if (!entry || entry->type != xrefEntryUncompressed) continue;
        const Ref id{number, entry->gen};
        Object object = xref.fetch(id);
        if (!object.isStream()) continue;
        for (const char* key : {"SMask", "Mask"}) {
            const Object& mask = object.streamGetDict()->lookupNF(key);
            if (mask.isRef()) masks.insert(mask.getRef());
        }
        if (is_jpeg2000_image(object)) images.emplace_back(id, std::move(object));
    }
    for (const auto& [id, image] : images) {
        if (masks.contains(id)) continue;
        const Object empty = empty_image_like(image, xref);
        xref.setModifiedObject(&empty, id);
    }
}

class DeviceAdapter final : public PageOutput {
public:
    explicit DeviceAdapter(PDFDoc& file) : file_(file), code_named_(file) {}

    void describe_to(Device& device) override {
        device_ = &device;
        outlines_.reset();
        all_ink_ = device.wants_ink();
        textless_ink_ = device.wants_ink_of_textless();
        operator_ink_ = device.wants_ink_of_operators();
        if (device.only_places_images() && !images_emptied_) {
            empty_jpeg2000_images(file_);
            images_emptied_ = true;
        }
        scope_ = {};
        saved_.clear();
        actual_text_.clear();
        span_.end();
        held_.reset();
        glyph_fill_.reset();
        unshown_ = {};
        text_clips_ = false;
        drawings_.restart();
    }

    [[nodiscard]] bool drew_too_much() const override { return drawings_.too_many(); }

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool useTilingPatternFill() override { return true; }
    bool useShadedFills(int /*type*/) override { return true; }

    // The graphics state

    void saveState(GfxState* state) override {
        glyph_fill_.reset();
        saved_.push_back({scope_, state->getFillOpacity(), surroundings(*state).clean});
    }

    void restoreState(GfxState*) override {
        glyph_fill_.reset();
        if (saved_.empty()) return;
        scope_ = saved_.back().scope;
        saved_.pop_back();
    }

    void updateFillColorSpace(GfxState*) override { glyph_fill_.reset(); }
    void updateFillColor(GfxState*) override { glyph_fill_.reset(); }
    void updateFillOpacity(GfxState*) override { glyph_fill_.reset(); }

    void clip(GfxState* state) override { scope_.clip_is_box &= path_is_box(*state); }
    void eoClip(GfxState* state) override { clip(state); }
    void clipToStrokePath(GfxState*) override { scope_.clip_is_box = false; }

    void setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) override {
        scope_.soft_masked = true;
    }
    void clearSoftMask(GfxState*) override { scope_.soft_masked = false; }

    /// Poppler has just saved the state, then reset what applies to the group as a whole; it
    /// restores the state when the group ends.
    void beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool,
                                bool for_soft_mask) override {
        if (saved_.empty()) return;
        const Saved& outside = saved_.back();
        scope_.clean_group = outside.clean && outside.opacity == 1;
        scope_.visible &= outside.opacity != 0;
        scope_.defines_mask |= for_soft_mask;
    }

    void beginForm(Ref) override { ++drawings_; }
    // The interpreter checks for an abort only in content of more than ten operators: each form
    // starts its count anew. Past the limit it is told that this device draws forms, which it then
    // leaves to it, so that forms of fewer, each drawing others, end there.
    bool useDrawForm() override { return drawings_.too_many(); }
    void drawForm(Ref) override {}

    void beginMarkedContent(const char* name, Dict*) override {
        device_->begin_marked_content(name);
    }
    void endMarkedContent(GfxState*) override { device_->end_marked_content(); }

    // Paths

    void fill(GfxState* state) override {
        if (scope_.defines_mask) return;
        if (path_is_box(*state)) {
            device_->fill_box(path_bounds(*state), fill_paint(*state), surroundings(*state));
        } else {
            const Box bounds = path_bounds(*state);
            device_->paint_within(bounds);
            device_->paint_path(bounds, fill_paint(*state), surroundings(*state));
        }
    }
    void eoFill(GfxState* state) override { fill(state); }

    void stroke(GfxState* state) override {
        if (scope_.defines_mask) return;
        const double reach =
            0.5 * std::max(1.0, state->getLineWidth()) * std::max(1.0, state->getMiterLimit());
        const Box bounds = path_bounds(*state, reach);
        device_->paint_within(bounds);
        device_->paint_path(bounds, stroke_paint(*state), surroundings(*state));
        const GfxPath& path = *state->getPath();
        for (int part = 0; part < path.getNumSubpaths(); ++part) {
            report_segments(*path.getSubpath(part), current_transform(*state), butt_width(*state),
                            stroke_paint(*state));
        }
    }

    // Patterns and shadings fill the clip, which Poppler has narrowed to the painted shape.

    bool tilingPatternFill(GfxState* state, Gfx*, Catalog*, GfxTilingPattern*, const double*, int,
                           int, int, int, double, double) override {
        return fill_clip(*state);
    }
    bool functionShadedFill(GfxState* state, GfxFunctionShading*) override {
        return fill_clip(*state);
    }
    bool axialShadedFill(GfxState* state, GfxAxialShading*, double, double) override {
        return fill_clip(*state);
    }
    bool radialShadedFill(GfxState* state, GfxRadialShading*, double, double) override {
        return fill_clip(*state);
    }
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading*) override {
        return fill_clip(*state);
    }
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading*) override {
        return fill_clip(*state);
    }

    // Text

    void beginActualText(GfxState*, const GooString* text) override {
        draw_held_glyph();
        actual_text_ = decode_text_string(*text);
        span_.begin(actual_text_);
    }
    void endActualText(GfxState*) override {
        draw_held_glyph();
        actual_text_.clear();
        span_.end();
    }

    void beginStringOp(GfxState*) override { ++drawings_; }
    void beginString(GfxState*, const GooString* string) override { unshown_ = string->toStr(); }
    void endString(GfxState*) override { draw_held_glyph(); }

    void drawChar(GfxState* state, double x, double y, double, double, double origin_x,
                  double origin_y, CharCode code, int, const Unicode* text, int length) override {
        const std::shared_ptr<GfxFont>& font = state->getFont();
        if (scope_.defines_mask || !font) return;
        const std::span codes(text, text ? saturate_cast<std::size_t>(length) : 0);
        const Advance advance = take_advance(*font, unshown_);
        Glyph glyph{.text = glyph_text(*font, codes, actual_text_),
                    .transform = glyph_transform(*state, {x - origin_x, y - origin_y}),
                    .advance = advance.width,
                    .is_type3 = font->getType() == fontType3};
        if (const auto symbol = math_glyphs_.read(*file_.getXRef(), *font, code))
            glyph.text = *symbol;
        const CodeNamedFonts::Reading reading = code_named_.read(*font, code);
        if (!reading.text.empty()) glyph.text = reading.text;
        glyph.code_named_font = reading.font;
        glyph.ligature = reading.ligature;
        glyph.named_accent = names_accent(*font, code, glyph.text);
        if (advance.down) {
            glyph.downwards = Glyph::Downwards{.advance = *advance.down};
            state->transform(x, y, &glyph.downwards->pen.x, &glyph.downwards->pen.y);
        }
        const bool measured =
            all_ink_ || (textless_ink_ && glyph.ligature.empty() && reads_as_nothing(glyph.text)) ||
            (operator_ink_ && is_large_operator(glyph.text));
        if (measured && !glyph.is_type3) {
            if (!outlines_) outlines_.emplace(file_);
            glyph.ink = glyph.transform(outlines_->bounds(font, code));
        }
        switch (span_.take(glyph.text)) {
            case SpanText::Part::Own:
                draw_held_glyph();
                draw(painted(std::move(glyph), *state));
                break;
            case SpanText::Part::Span:
                // Drawn once its string ends, over the glyphs whose text it gives.
                held_ = painted(std::move(glyph), *state);
                break;
            case SpanText::Part::Within:
                if (held_) reach_over(held_->glyph, glyph);
                draw(painted(std::move(glyph), *state));
                break;
        }
    }

    void endTextObject(GfxState*) override {
        if (std::exchange(text_clips_, false)) scope_.clip_is_box = false;
    }

    // Images. The base class reads past the data of an inline one.

    void drawImageMask(GfxState* state, Object* ref, Stream* data, int width, int height,
                       bool invert, bool interpolate, bool is_inline) override {
        report_image(*state, pixel_count(width, height));
        OutputDev::drawImageMask(state, ref, data, width, height, invert, interpolate, is_inline);
    }
    void drawImage(GfxState* state, Object* ref, Stream* data, int width, int height,
                   GfxImageColorMap* colours, bool interpolate, const int* masked_colours,
                   bool is_inline) override {
        report_image(*state, pixel_count(width, height));
        OutputDev::drawImage(state, ref, data, width, height, colours, interpolate, masked_colours,
                             is_inline);
    }
    void drawMaskedImage(GfxState* state, Object*, Stream*, int width, int height,
                         GfxImageColorMap*, bool, Stream*, int mask_width, int mask_height, bool,
                         bool) override {
        report_image(*state,
                     std::max(pixel_count(width, height), pixel_count(mask_width, mask_height)));
    }
    void drawSoftMaskedImage(GfxState* state, Object*, Stream*, int width, int height,
                             GfxImageColorMap*, bool, Stream*, int mask_width, int mask_height,
                             GfxImageColorMap*, bool) override {
        report_image(*state,
                     std::max(pixel_count(width, height), pixel_count(mask_width, mask_height)));
    }

private:
    /// What Poppler's graphics state does not record, saved and restored with it.
    struct Scope {
        bool clip_is_box = true;
        bool soft_masked = false;
        bool clean_group = true;
        bool visible = true;
        /// What is drawn shapes a soft mask, and does not itself reach the page.
        bool defines_mask = false;
    };

    struct Saved {
        Scope scope;
        double opacity;
        bool clean;
    };

    [[nodiscard]] Surroundings surroundings(const GfxState& state) const {
        return {.clip = clip_bounds(state),
                .clip_is_box = scope_.clip_is_box,
                .visible = scope_.visible,
                .clean = scope_.clean_group && !scope_.soft_masked &&
                         state.getBlendMode() == gfxBlendNormal};
    }

    /// A glyph with the paints that it is drawn in.
    struct PaintedGlyph {
        Glyph glyph;
        std::optional<Paint> fill;
        std::optional<Paint> stroke;
        Surroundings around;
    };

    PaintedGlyph painted(Glyph glyph, GfxState& state) {
        const auto paint = static_cast<TextPaint>(state.getRender() & (kTextClips - 1));
        const bool clips = (state.getRender() & kTextClips) != 0;
        text_clips_ |= clips;
        // Glyphs that only clip show whatever is painted through them.
        glyph.invisible = paint == TextPaint::Nothing && !clips;
        PaintedGlyph painted{.glyph = std::move(glyph), .around = surroundings(state)};
        if (paint != TextPaint::Stroke) painted.fill = glyph_fill(state);
        if (paint == TextPaint::Stroke || paint == TextPaint::FillAndStroke)
            painted.stroke = stroke_paint(state);
        return painted;
    }

    void draw(const PaintedGlyph& painted) {
        if (painted.fill) device_->draw_glyph(painted.glyph, *painted.fill, painted.around);
        if (painted.stroke) device_->draw_glyph(painted.glyph, *painted.stroke, painted.around);
    }

    void draw_held_glyph() {
        if (held_) draw(*std::exchange(held_, std::nullopt));
    }

    /// The glyph that gives a span's text reaches as far along its baseline as those of the span
    /// after it, whose text it holds, so that no word space opens where they stand.
    static void reach_over(Glyph& holder, const Glyph& within) {
        if (holder.downwards || within.downwards) return;
        const Point baseline = holder.transform.x_axis;
        const double squared = baseline.x * baseline.x + baseline.y * baseline.y;
        const Point end = within.transform(Point{within.advance, 0});
        const Point from = holder.transform.origin;
        const double reach =
            ((end.x - from.x) * baseline.x + (end.y - from.y) * baseline.y) / squared;
        if (std::isfinite(reach)) holder.advance = std::max(holder.advance, reach);
    }

    /// Glyphs come in long runs of one paint, and finding it may take a colour transform.
    Paint glyph_fill(GfxState& state) {
        if (!glyph_fill_ || glyph_fill_->first != &state)
            glyph_fill_.emplace(&state, fill_paint(state));
        return glyph_fill_->second;
    }

    /// A closed subpath ends with a line back to its start.
    void report_segments(const GfxSubpath& subpath, const Transform& transform, double width,
                         const Paint& paint) {
        for (int end = 1; end < subpath.getNumPoints(); ++end) {
            if (subpath.getCurve(end - 1) || subpath.getCurve(end)) continue;
            device_->stroke_segment(
                {transform(point_at(subpath, end - 1)), transform(point_at(subpath, end)), width},
                paint);
        }
    }

    bool fill_clip(const GfxState& state) {
        if (!scope_.defines_mask) device_->paint_within(clip_bounds(state));
        return true;
    }

    /// The image of a mask covers nothing, but the renderer will still decode it.
    void report_image(const GfxState& state, std::uint64_t pixels) {
        ++drawings_;
        const Box box = scope_.defines_mask ? Box() : current_transform(state)(Box{0, 0, 1, 1});
        device_->draw_image(box, pixels, surroundings(state));
    }

    PDFDoc& file_;
    /// Whether the images that cost much to read have been taken for empty ones.
    bool images_emptied_ = false;
    Device* device_ = nullptr;
    /// Of the page, whose fonts it loads once, when the first glyph to be measured is met.
    std::optional<Outlines> outlines_;
    /// Whether the device measures the ink of every glyph, of those whose text reads as nothing,
    /// or of those of large operators.
    bool all_ink_ = false;
    bool textless_ink_ = false;
    bool operator_ink_ = false;
    Scope scope_;
    std::vector<Saved> saved_;
    std::string actual_text_;
    SpanText span_;
    /// The glyph that gives a span's text, until the glyphs after it in its string are seen.
    std::optional<PaintedGlyph> held_;
    /// The fill of glyphs, for the state that it was found in, until the fill changes.
    std::optional<std::pair<const GfxState*, Paint>> glyph_fill_;
    CodeNamedFonts code_named_;
    MathGlyphs math_glyphs_;
    /// The rest of the string being shown.
    std::string_view unshown_;
    /// Whether the open text object will become part of the clip.
    bool text_clips_ = false;
    /// Since the page began.
    DrawingCount drawings_;
};

}  // namespace

std::unique_ptr<PageOutput> make_page_output(PDFDoc& file) {
    return std::make_unique<DeviceAdapter>(file);
}

}  // namespace talvine::pdf
