#include "pdf/reader/document.hpp"

#include <Annot.h>
#include <Catalog.h>
#include <ErrorCodes.h>
#include <Form.h>
#include <Gfx.h>
#include <GfxFont.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/deflate.hpp"
#include "base/numeric.hpp"
#include "core/document/errors.hpp"
#include "pdf/reader/device_adapter.hpp"
#include "pdf/reader/drawing_count.hpp"
#include "pdf/reader/field_tree.hpp"

namespace talvine::pdf {
namespace {

/// Poppler reports what it cannot read to one callback for the whole process, and carries on.
std::size_t reported_errors = 0;

void count_error(ErrorCategory category, Goffset /*position*/, const char* /*message*/) {
    if (category != errSyntaxWarning) ++reported_errors;
}

void start_poppler() {
    if (globalParams) return;
    globalParams = std::make_unique<GlobalParams>();
    setErrorCallback(count_error);
}

MemStream* new_stream(std::string_view bytes) {
    return new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
}

/// Appends the data of a stream that is deflated and nothing else, as most content is, until
/// `out` is one byte longer than `limit`, or gives false, appending nothing. Poppler's own
/// inflating takes several times as long; where the data is not whole and valid, it is left to
/// Poppler, which reads such data in its own way.
bool inflate_into(std::string& out, Stream& stream, std::uint64_t limit) {
    if (stream.getKind() != strFlate) return false;
    Stream* const under = stream.getNextStream();
    if (!under || static_cast<Stream*>(under->getBaseStream()) != under) return false;
    Dict* const entries = stream.getDict();
    if (!entries || !entries->lookup("DecodeParms").isNull() || !entries->lookup("DP").isNull()) {
        return false;
    }
    // The data is read piece by piece as far as the stream reaches, never taken whole: a stream
    // may claim any length, and one short stream may be drawn many times.
    constexpr std::size_t kFirstPiece = 4096;
    constexpr std::size_t kLargestPiece = 64 * 1024;
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestPiece);
    std::size_t wanted = kFirstPiece;
    BaseStream& data = *under->getBaseStream();
    data.reset();
    const bool inflated = inflate_zlib(
        [&] {
            const int read = data.doGetChars(static_cast<int>(wanted), piece.get());
            wanted = std::min(2 * wanted, kLargestPiece);
            return ByteSpan(piece.get(), saturate_cast<std::size_t>(read));
        },
        saturate_cast<std::size_t>(saturating_add(limit, 1)), out);
    data.close();
    return inflated;
}

/// Appends a stream's data until `out` is one byte longer than `limit`.
void decode_into(std::string& out, Stream& stream, std::uint64_t limit) {
    constexpr std::size_t kChunk = 4096;
    std::array<unsigned char, kChunk> chunk{};
    if (out.size() > limit || inflate_into(out, stream, limit)) return;
    stream.reset();
    while (out.size() <= limit) {
        const std::uint64_t wanted = std::min<std::uint64_t>(kChunk, limit - out.size() + 1);
        const int read = stream.doGetChars(static_cast<int>(wanted), chunk.data());
        if (read <= 0) break;
        out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(read));
    }
    stream.close();
}

bool is_sideways(const ::Page& page) {
    return page.getRotate() % 180 != 0;
}

/// Where the interpreter asks whether to stop, and what it passes.
struct AbortCheck {
    bool (*stop)(void*);
    void* data;
};

AbortCheck abort_check(PageOutput& output) {
    return {&PageOutput::stop_drawing, &output};
}

Result<> drawn_within_limits(bool too_much) {
    if (too_much) return fail("archive_limit", "PDF 页面绘图指令过多");
    return {};
}

/// The page ends, for `output`, when the returned interpreter is destroyed.
std::unique_ptr<Gfx> run_content(::Page& page, std::string_view content, float scale,
                                 OutputDev& output, AbortCheck check) {
    constexpr int kWholePage = -1;
    const double dpi = kPointsPerInch * scale;
    std::unique_ptr<Gfx> interpreter(page.createGfx(
        &output, dpi, dpi, /*rotate=*/0, /*useMediaBox=*/false, /*crop=*/false, kWholePage,
        kWholePage, kWholePage, kWholePage, /*printing=*/false, check.stop, check.data));
    Object stream(static_cast<Stream*>(new_stream(content)));
    interpreter->saveState();
    interpreter->display(&stream);
    interpreter->restoreState();
    return interpreter;
}

/// Where the annotation's normal appearance lies: of several, the one that its state picks, as
/// Poppler picks the one that it draws.
Object normal_appearance(const Annot& annotation, XRef& xref) {
    const Object annotation_dictionary = annotation.getAnnotObj().fetch(&xref);
    const Object streams =
        annotation_dictionary.isDict() ? annotation_dictionary.dictLookup("AP") : Object();
    Object normal = streams.isDict() ? streams.dictLookupNF("N").copy() : Object();
    const Object states = normal.isRef() ? normal.fetch(&xref) : normal.copy();
    const GooString* state = annotation.getAppearState();
    if (states.isDict() && state) return states.dictLookupNF(state->c_str()).copy();
    return normal;
}

/// Whether the form of the document asks a viewer to make the appearances of its fields anew.
bool fields_need_appearances(XRef& xref) {
    const Object catalog = xref.getCatalog();
    const Object form = catalog.isDict() ? catalog.dictLookup("AcroForm") : Object();
    const Object need = form.isDict() ? form.dictLookup("NeedAppearances") : Object();
    return need.isBool() && need.getBool();
}

/// Whether Poppler draws an appearance of its own making for the annotation in place of the one
/// that the file holds.
bool makes_own_appearance(const Annot& annotation, PDFDoc& document) {
    if (annotation.getType() != Annot::typeWidget) return false;
    const ::Form* form = document.getCatalog()->getForm();
    return form && form->getNeedAppearances();
}

std::optional<ObjectId> object_id(const Object& reference) {
    if (!reference.isRef()) return std::nullopt;
    return ObjectId{reference.getRefNum(), reference.getRefGen()};
}

/// Draws the page's annotations over what `interpreter` has drawn, as a viewer shows them, until
/// `enough` holds, but for those that show an appearance among `left_out` as it stands.
void draw_annotations(::Page& page, Gfx& interpreter, const std::function<bool()>& enough = {},
                      const std::set<ObjectId>& left_out = {}) {
    Annots* annotations = page.getAnnots();
    if (!annotations) return;
    for (Annot* annotation : annotations->getAnnots()) {
        if (enough && enough()) return;
        if (!left_out.empty() && !makes_own_appearance(*annotation, *page.getDoc())) {
            const auto appearance =
                object_id(normal_appearance(*annotation, *page.getDoc()->getXRef()));
            if (appearance && left_out.contains(*appearance)) continue;
        }
        annotation->draw(&interpreter, /*printing=*/false);
    }
}

/// Poppler's renderer, held to what a page may draw as the reader's own output is: it counts the
/// same and draws no form past the limit.
class BoundedSplash final : public SplashOutputDev {
public:
    explicit BoundedSplash(SplashColorPtr paper)
        : SplashOutputDev(splashModeRGB8, /*bitmapRowPadA=*/1, /*reverseVideoA=*/false, paper) {}

    DrawingCount drawings;

    void beginForm(Ref) override { ++drawings; }
    bool useDrawForm() override { return drawings.too_many(); }
    void drawForm(Ref) override {}
    void beginStringOp(GfxState*) override { ++drawings; }

    void drawImageMask(GfxState* state, Object* ref, Stream* data, int width, int height,
                       bool invert, bool interpolate, bool is_inline) override {
        ++drawings;
        SplashOutputDev::drawImageMask(state, ref, data, width, height, invert, interpolate,
                                       is_inline);
    }
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* data, int width, int height,
                                  bool invert, bool is_inline, double* base_matrix) override {
        ++drawings;
        SplashOutputDev::setSoftMaskFromImageMask(state, ref, data, width, height, invert,
                                                  is_inline, base_matrix);
    }
    void drawImage(GfxState* state, Object* ref, Stream* data, int width, int height,
                   GfxImageColorMap* colours, bool interpolate, const int* masked_colours,
                   bool is_inline) override {
        ++drawings;
        SplashOutputDev::drawImage(state, ref, data, width, height, colours, interpolate,
                                   masked_colours, is_inline);
    }
    void drawMaskedImage(GfxState* state, Object* ref, Stream* data, int width, int height,
                         GfxImageColorMap* colours, bool interpolate, Stream* mask, int mask_width,
                         int mask_height, bool mask_invert, bool mask_interpolate) override {
        ++drawings;
        SplashOutputDev::drawMaskedImage(state, ref, data, width, height, colours, interpolate,
                                         mask, mask_width, mask_height, mask_invert,
                                         mask_interpolate);
    }
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* data, int width, int height,
                             GfxImageColorMap* colours, bool interpolate, Stream* mask,
                             int mask_width, int mask_height, GfxImageColorMap* mask_colours,
                             bool mask_interpolate) override {
        ++drawings;
        SplashOutputDev::drawSoftMaskedImage(state, ref, data, width, height, colours, interpolate,
                                             mask, mask_width, mask_height, mask_colours,
                                             mask_interpolate);
    }
};

/// The top left of a bitmap of three bytes a pixel.
RgbaImage copy_pixels(SplashBitmap& bitmap, const Box& box) {
    RgbaImage image(saturate_cast<std::uint32_t>(std::min<double>(box.x1, bitmap.getWidth())),
                    saturate_cast<std::uint32_t>(std::min<double>(box.y1, bitmap.getHeight())));
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const unsigned char* source = bitmap.getDataPtr() + std::ptrdiff_t{y} * bitmap.getRowSize();
        for (Rgba& pixel : image.row(y)) {
            pixel = {source[0], source[1], source[2], kOpaqueWhite.a};
            source += 3;
        }
    }
    return image;
}

/// Notes whether anything that is drawn leaves a mark.
class PaintWatch final : public Device {
public:
    [[nodiscard]] bool saw_paint() const { return painted_; }

    void draw_glyph(const Glyph& glyph, const Paint& paint, const Surroundings& around) override {
        note(around.visible && !glyph.invisible && shows(paint));
    }
    void draw_image(const Box& box, std::uint64_t /*pixels*/, const Surroundings& around) override {
        note(around.visible && box.cut_to(around.clip).has_area());
    }
    void fill_box(const Box& box, const Paint& paint, const Surroundings& around) override {
        note(around.visible && shows(paint) && box.cut_to(around.clip).has_area());
    }
    void paint_within(const Box& box) override { note(box.has_area()); }

private:
    static bool shows(const Paint& paint) { return !paint.colour || paint.colour->a > 0; }
    void note(bool painted) { painted_ = painted_ || painted; }

    bool painted_ = false;
};

/// Notes whether anything is filled, wherever it lies.
struct FillWatch final : Device {
    bool filled = false;

    void draw_glyph(const Glyph&, const Paint&, const Surroundings&) override {}
    void draw_image(const Box&, std::uint64_t, const Surroundings&) override {}
    void fill_box(const Box&, const Paint&, const Surroundings&) override { filled = true; }
    void paint_within(const Box&) override { filled = true; }
};

/// A pages node of the page tree, and how far its kids have been walked.
struct TreeStep {
    ObjectId id;
    Object kids;
    int next = 0;
};

/// Whether a pages node is among its own descendants: such a tree has no order of pages, and
/// Poppler skips the loop where it meets it, so that the pages it counts depend on where it begins.
bool page_tree_loops(XRef& xref, const Object& root) {
    std::set<ObjectId> on_path;
    std::set<ObjectId> walked;
    std::vector<TreeStep> path;
    const auto enter = [&](const Object& reference) {
        const ObjectId id{reference.getRefNum(), reference.getRefGen()};
        const Object node = xref.fetch(reference.getRef());
        Object kids = node.isDict() ? node.dictLookup("Kids") : Object();
        if (!kids.isArray()) return;
        on_path.insert(id);
        path.push_back({id, std::move(kids)});
    };
    if (root.isRef()) enter(root);
    while (!path.empty()) {
        TreeStep& step = path.back();
        if (step.next == step.kids.arrayGetLength()) {
            on_path.erase(step.id);
            walked.insert(step.id);
            path.pop_back();
            continue;
        }
        const Object& kid = step.kids.arrayGetNF(step.next++);
        if (!kid.isRef()) continue;
        const ObjectId id{kid.getRefNum(), kid.getRefGen()};
        if (on_path.contains(id)) return true;
        if (!walked.contains(id)) enter(kid.copy());
    }
    return false;
}

/// Whether every page that the document counts can be found. Poppler counts none when the count is
/// absurd, which a tree that has pages then contradicts, and when there is no tree.
bool finds_its_pages(PDFDoc& file) {
    const int count = file.getNumPages();
    if (count == 0) {
        // A file cut short may have lost its tree, which is not the tree of an empty document.
        const Object catalog = file.getXRef()->getCatalog();
        const Object root = catalog.isDict() ? catalog.dictLookup("Pages") : Object();
        const Object kids = root.isDict() ? root.dictLookup("Kids") : Object();
        return kids.isArray() && kids.arrayGetLength() == 0;
    }
    for (int number = 1; number <= count; ++number) {
        if (file.getPage(number) == nullptr) return false;
    }
    return true;
}

/// The fonts of a resource dictionary by name, if each is an object of its own and every name is
/// given once: only such a font is known to be the same font where another page names it.
std::optional<std::map<std::string, Ref, std::less<>>> font_refs(Dict* resources) {
    std::map<std::string, Ref, std::less<>> refs;
    const Object fonts = resources ? resources->lookup("Font") : Object();
    for (int index = 0; fonts.isDict() && index < fonts.dictGetLength(); ++index) {
        const Object& font = fonts.getDict()->getValNF(index);
        if (!font.isRef() || !refs.emplace(fonts.dictGetKey(index), font.getRef()).second) {
            return std::nullopt;
        }
    }
    return refs;
}

/// Where and how large the interpreter draws a page, as Poppler finds it for the whole page.
struct PageFrame {
    PDFRectangle box;
    std::optional<PDFRectangle> crop_box;
    int rotate = 0;

    PageFrame(::Page& page, double dpi, OutputDev& output) : rotate(page.getRotate()) {
        constexpr int kWholePage = -1;
        bool crop = false;
        page.makeBox(dpi, dpi, rotate, /*useMediaBox=*/false, output.upsideDown(), kWholePage,
                     kWholePage, kWholePage, kWholePage, &box, &crop);
        if (crop) crop_box = *page.getCropBox();
    }

    bool operator==(const PageFrame& other) const {
        const auto corners = [](const PDFRectangle& r) {
            return std::array{r.x1, r.y1, r.x2, r.y2};
        };
        const auto crop_corners = [&](const PageFrame& frame) {
            return frame.crop_box ? std::optional(corners(*frame.crop_box)) : std::nullopt;
        };
        return corners(box) == corners(other.box) && crop_corners(*this) == crop_corners(other) &&
               rotate == other.rotate;
    }
};

}  // namespace

/// One interpreter for pages of a document that are drawn alike, which keeps the fonts of the
/// pages that it ran as layers of resources beneath each page's own. A page runs on it only where
/// it finds there what a new interpreter would find: its own fonts, and no font of another page
/// under a name that it selects and lacks, or gives a font that cannot be made; its other
/// resources are its own alone. Each page starts from the state that a new interpreter starts
/// from: where one leaves optional content open that hides what follows, the next page starts
/// a new interpreter.
class SharedInterpreter {
public:
    /// False, having run nothing, where the page needs an interpreter of its own.
    bool run(::Page& page, std::string_view content, const ContentNeeds& needs,
             PageOutput& output) {
        Dict* resources = page.getResourceDict();
        const auto fonts = font_refs(resources);
        if (!fonts) return false;
        const PageFrame frame(page, kDpi, output);
        if (!interpreter_ || frame != *frame_ || layers_.size() >= kMaxLayers ||
            fonts_kept_ + fonts->size() > kMaxFontsKept) {
            start(page, frame, output);
        }
        const auto lacked = [&](const std::string& name) {
            return !fonts->contains(name) && visible_.contains(name);
        };
        // A font that Poppler cannot make leaves its name to a font beneath it. One laid over
        // another font is made first, so that a name finds either a font that loads or none.
        XRef& xref = *page.getDoc()->getXRef();
        const auto falls_through = [&](const auto& font) {
            const auto found = visible_.find(font.first);
            return found != visible_.end() && found->second != font.second &&
                   !loads(font.first, font.second, xref);
        };
        if (std::ranges::any_of(needs.fonts, lacked) || std::ranges::any_of(*fonts, falls_through))
            return false;

        add_fonts(*fonts, xref);
        // The page's other resources, above the fonts, which are all found beneath.
        Object own = resources ? Object(resources->copy(page.getDoc()->getXRef())) : Object();
        if (own.isDict()) own.dictRemove("Font");
        interpreter_->pushResources(own.isDict() ? own.getDict() : nullptr);

        // Q leaves the line of text where it is, which text shown without BT starts from.
        interpreter_->getState()->textMoveTo(0, 0);
        Object stream(static_cast<Stream*>(new_stream(content)));
        interpreter_->saveState();
        interpreter_->display(&stream);
        // A path or clip that the content began and left unpainted ends with it.
        Object end_path(static_cast<Stream*>(new_stream("n")));
        interpreter_->display(&end_path);
        interpreter_->restoreState();
        interpreter_->popResources();
        // After drawing too much the import ends; what the interpreter was left with is not
        // looked into.
        if (output.drew_too_much() || hides_what_follows(output)) interpreter_.reset();
        return true;
    }

private:
    /// One pixel to the unit.
    static constexpr double kDpi = kPointsPerInch;
    /// Each layer makes looking a font up longer: a name is looked for from the top layer down.
    /// No document of the test corpus makes more than 9. A made document of 1,000 pages that each
    /// lay a font of their own over the one before reads in 54 ms with the bounds, 59 ms without
    /// either.
    static constexpr std::size_t kMaxLayers = 64;
    /// Each font kept holds memory that a page of its own would free: from under 2 KB of heap for
    /// a simple font to 55 KB for a Chinese one with its widths and Unicode map, which makes at
    /// most about 56 MB of the reader's 2 GiB. No document of the test corpus keeps more than 26.
    /// A made document of 300 pages of 20 fonts each reads in 122 ms and 22 MB with the bounds,
    /// in 153 ms and 53 MB without either.
    static constexpr std::size_t kMaxFontsKept = 1024;

    void start(::Page& page, const PageFrame& frame, OutputDev& output) {
        interpreter_.reset();
        layers_.clear();
        visible_.clear();
        fonts_kept_ = 0;
        Object none(new Dict(page.getDoc()->getXRef()));
        interpreter_ =
            std::make_unique<Gfx>(page.getDoc(), &output, page.getNum(), none.getDict(), kDpi, kDpi,
                                  &frame.box, frame.crop_box ? &*frame.crop_box : nullptr,
                                  frame.rotate, &PageOutput::stop_drawing, &output);
        layers_.push_back(std::move(none));
        frame_ = frame;
    }

    /// Whether optional content that was left open hides what is drawn next. The interpreter keeps
    /// marked content from one content stream to the next, and only it knows where content ends.
    bool hides_what_follows(PageOutput& output) {
        FillWatch watch;
        output.describe_to(watch);
        Object fill(static_cast<Stream*>(new_stream("0 0 1 1 re f")));
        interpreter_->display(&fill);
        return !watch.filled;
    }

    /// Whether Poppler makes a font of the object where a page names it so.
    bool loads(const std::string& name, Ref font, XRef& xref) {
        const auto [known, added] = loads_.try_emplace(font);
        if (added) {
            const Object dictionary = xref.fetch(font);
            const std::unique_ptr<GfxFont> made =
                dictionary.isDict()
                    ? GfxFont::makeFont(&xref, name.c_str(), font, dictionary.getDict())
                    : nullptr;
            known->second = made && made->isOk();
        }
        return known->second;
    }

    /// Lays the page's fonts that are not found as they are over the others.
    void add_fonts(const std::map<std::string, Ref, std::less<>>& fonts, XRef& xref) {
        Object added(new Dict(&xref));
        for (const auto& [name, font] : fonts) {
            const auto found = visible_.find(name);
            if (found != visible_.end() && found->second == font) continue;
            added.dictAdd(name.c_str(), Object(font));
            visible_.insert_or_assign(name, font);
            ++fonts_kept_;
        }
        if (added.dictGetLength() == 0) return;
        Object layer(new Dict(&xref));
        layer.dictAdd("Font", std::move(added));
        interpreter_->pushResources(layer.getDict());
        layers_.push_back(std::move(layer));
    }

    /// The dictionaries of the layers, which the interpreter may point into: it goes first.
    std::vector<Object> layers_;
    std::unique_ptr<Gfx> interpreter_;
    std::optional<PageFrame> frame_;
    /// The font that each name finds beneath a page.
    std::map<std::string, Ref, std::less<>> visible_;
    std::size_t fonts_kept_ = 0;
    /// Of the fonts that pages lay over others, whether each loads, for the whole document.
    std::map<Ref, bool> loads_;
};

std::optional<Form> Resources::find_form(const std::string& name) const {
    const Object objects = dictionary->isDict() ? dictionary->dictLookup("XObject") : Object();
    if (!objects.isDict()) return std::nullopt;
    Ref id = Ref::INVALID();
    Object object = objects.getDict()->lookup(name.c_str(), &id);
    if (!object.isStream() || !object.streamGetDict()->lookup("Subtype").isName("Form")) {
        return std::nullopt;
    }
    return Form{{id.num, id.gen}, std::make_shared<Object>(std::move(object))};
}

bool Resources::names_object(const std::string& name) const {
    const Object objects = dictionary->isDict() ? dictionary->dictLookup("XObject") : Object();
    return objects.isDict() && !objects.dictLookup(name.c_str()).isNull();
}

std::optional<Resources> Form::resources() const {
    Object dictionary = stream->streamGetDict()->lookup("Resources");
    if (!dictionary.isDict()) return std::nullopt;
    return Resources{std::make_shared<Object>(std::move(dictionary))};
}

std::optional<std::string> Form::decode_content(std::uint64_t limit) const {
    Stream& data = *stream->getStream();
    // Poppler puts an empty stream of no known kind in the place of a filter that it lacks.
    const bool unknown_filter = data.getKind() == strWeird && data.getBaseStream() != &data;
    const std::size_t errors_before = reported_errors;
    std::string content;
    decode_into(content, data, limit);
    if (unknown_filter || reported_errors != errors_before) return std::nullopt;
    return content;
}

double Page::width() const {
    return is_sideways(*page_) ? page_->getCropHeight() : page_->getCropWidth();
}

double Page::height() const {
    return is_sideways(*page_) ? page_->getCropWidth() : page_->getCropHeight();
}

double Page::user_unit() const {
    const Object page = page_->getDoc()->getXRef()->fetch(page_->getRef());
    return page.isDict() ? page.dictLookup("UserUnit").getNumWithDefaultValue(1) : 1;
}

Box Page::pixel_box(float scale) const {
    return {0, 0, std::floor(static_cast<float>(width()) * scale),
            std::floor(static_cast<float>(height()) * scale)};
}

Result<bool> Page::has_painting_annotations() const {
    Annots* annotations = page_->getAnnots();
    if (!annotations || annotations->getAnnots().empty()) return false;
    PaintWatch watch;
    output_->describe_to(watch);
    const std::unique_ptr<Gfx> interpreter =
        run_content(*page_, {}, 1, *output_, abort_check(*output_));
    draw_annotations(*page_, *interpreter,
                     [&] { return watch.saw_paint() || output_->drew_too_much(); });
    TRY(drawn_within_limits(output_->drew_too_much()));
    return watch.saw_paint();
}

std::vector<Form> Page::annotation_appearances() const {
    constexpr unsigned kNotShown = Annot::flagHidden | Annot::flagNoView;
    Annots* annotations = page_->getAnnots();
    if (!annotations) return {};
    std::vector<Form> appearances;
    for (Annot* annotation : annotations->getAnnots()) {
        if ((annotation->getFlags() & kNotShown) != 0) continue;
        const Object reference = normal_appearance(*annotation, *page_->getDoc()->getXRef());
        if (!reference.isRef()) continue;
        Object stream = reference.fetch(page_->getDoc()->getXRef());
        if (!stream.isStream()) continue;
        appearances.push_back({{reference.getRefNum(), reference.getRefGen()},
                               std::make_shared<Object>(std::move(stream))});
    }
    return appearances;
}

std::vector<ShownAnnotation> Page::shown_annotations() const {
    constexpr int kNotShown = Annot::flagHidden | Annot::flagNoView;
    XRef& xref = *page_->getDoc()->getXRef();
    const Object list = page_->getAnnotsObject();
    const int count = list.isArray() ? list.arrayGetLength() : 0;
    std::optional<bool> need_appearances;
    std::vector<ShownAnnotation> shown;
    for (int index = 0; index < count; ++index) {
        const Object entry = list.arrayGet(index);
        if (!entry.isDict()) continue;
        const Object flags = entry.dictLookup("F");
        if (flags.isInt() && (flags.getInt() & kNotShown) != 0) continue;
        const Object subtype = entry.dictLookup("Subtype");
        ShownAnnotation annotation;
        const Object streams = entry.dictLookup("AP");
        const Object normal = streams.isDict() ? streams.dictLookupNF("N").copy() : Object();
        const Object states = normal.isRef() ? normal.fetch(&xref) : normal.copy();
        const Object state = entry.dictLookup("AS");
        const Object reference = states.isDict() && state.isName()
                                     ? states.dictLookupNF(state.getName()).copy()
                                     : normal.copy();
        Object stream = reference.isRef() ? reference.fetch(&xref) : Object();
        if (stream.isStream()) {
            annotation.appearance =
                Form{*object_id(reference), std::make_shared<Object>(std::move(stream))};
        }
        // Links and pop-ups without an appearance draw nothing; others get one of the reader's.
        const bool draws_nothing_else = subtype.isName("Link") || subtype.isName("Popup");
        if (subtype.isName("Widget")) {
            if (!need_appearances) need_appearances = fields_need_appearances(xref);
            annotation.drawn_otherwise = *need_appearances;
        }
        if (!annotation.appearance && !draws_nothing_else) annotation.drawn_otherwise = true;
        // Without a state, the reader picks among several appearances by rules of its own.
        if (states.isDict() && !state.isName()) annotation.drawn_otherwise = true;
        shown.push_back(std::move(annotation));
    }
    return shown;
}

Resources Page::resources() const {
    return {std::make_shared<Object>(page_->getResourceDictObject()->copy())};
}

std::string Page::decode_content(std::uint64_t limit) const {
    const Object contents = page_->getContents();
    std::string content;
    if (contents.isStream()) decode_into(content, *contents.getStream(), limit);
    const int count = contents.isArray() ? contents.arrayGetLength() : 0;
    // A stream that the list names again is decoded once: a short file may name one many times.
    std::map<Ref, std::string> decoded;
    for (int index = 0; index < count && content.size() <= limit; ++index) {
        if (index > 0) content += '\n';
        if (content.size() > limit) break;
        const Object& entry = contents.arrayGetNF(index);
        if (!entry.isRef()) {
            const Object part = contents.arrayGet(index);
            if (part.isStream()) decode_into(content, *part.getStream(), limit);
            continue;
        }
        const auto [known, fresh] = decoded.try_emplace(entry.getRef());
        if (fresh) {
            const Object part = entry.fetch(page_->getDoc()->getXRef());
            if (part.isStream())
                decode_into(known->second, *part.getStream(), limit - content.size());
        }
        content += known->second;
    }
    return content;
}

Result<> Page::interpret(std::string_view content, float scale, Device& device) const {
    output_->describe_to(device);
    run_content(*page_, content, scale, *output_, abort_check(*output_));
    return drawn_within_limits(output_->drew_too_much());
}

Result<> Page::interpret_sharing_fonts(std::string_view content, const ContentNeeds& needs,
                                       Device& device) const {
    output_->describe_to(device);
    if (!shared_->run(*page_, content, needs, *output_)) {
        run_content(*page_, content, /*scale=*/1, *output_, abort_check(*output_));
    }
    return drawn_within_limits(output_->drew_too_much());
}

Result<> Page::interpret_as_shown(std::string_view content, float scale, Device& device,
                                  const std::set<ObjectId>& left_out) const {
    output_->describe_to(device);
    const std::unique_ptr<Gfx> interpreter =
        run_content(*page_, content, scale, *output_, abort_check(*output_));
    device.begin_annotations();
    draw_annotations(
        *page_, *interpreter, [&] { return output_->drew_too_much(); }, left_out);
    return drawn_within_limits(output_->drew_too_much());
}

Result<Rendering> Page::render(std::string_view content, float scale) const {
    SplashColor paper{kOpaqueWhite.r, kOpaqueWhite.g, kOpaqueWhite.b};
    BoundedSplash output(paper);
    output.startDoc(page_->getDoc());
    const std::size_t errors_before = reported_errors;
    auto interpreter =
        run_content(*page_, content, scale, output, {&DrawingCount::stop, &output.drawings});
    // What the annotations draw, which no count before has seen whole, counts with the page.
    draw_annotations(*page_, *interpreter, [&] { return output.drawings.too_many(); });
    interpreter.reset();
    TRY(drawn_within_limits(output.drawings.too_many()));
    return Rendering{copy_pixels(*output.getBitmap(), pixel_box(scale)),
                     reported_errors != errors_before};
}

Document::Document(std::shared_ptr<::PDFDoc> file)
    : file_(std::move(file)),
      output_(make_page_output(*file_)),
      shared_(std::make_shared<SharedInterpreter>()) {}

Result<Document> Document::open(ByteSpan bytes, std::uint64_t max_pages,
                                std::string_view message_if_encrypted) {
    start_poppler();
    Document opened(std::make_shared<PDFDoc>(new_stream(as_text(bytes))));
    if (opened.file_->getErrorCode() == errEncrypted) {
        return fail("encrypted_pdf", std::string(message_if_encrypted));
    }
    ::PDFDoc& file = *opened.file_;
    if (!file.isOk()) return document::unreadable_pdf();
    const Object catalog = file.getXRef()->getCatalog();
    const Object root = catalog.isDict() ? catalog.dictLookupNF("Pages").copy() : Object();
    if (page_tree_loops(*file.getXRef(), root)) return document::unreadable_pdf();
    if (opened.page_count() > max_pages) return fail("page_limit", "PDF 页数超过限制");
    if (!finds_its_pages(file)) return document::unreadable_pdf();
    if (form_is_too_costly(*file.getXRef())) return fail("archive_limit", "PDF 表单域过多");
    return opened;
}

std::uint64_t Document::page_count() const {
    return saturate_cast<std::uint64_t>(file_->getNumPages());
}

Result<Page> Document::page(std::uint64_t index) const {
    ::Page* page = file_->getPage(saturate_cast<int>(index + 1));
    if (!page) return document::unreadable_pdf();
    return Page(*page, *output_, *shared_);
}

Result<> check_page_size(double width, double height) {
    const Box page{0, 0, width, height};
    if (page.is_finite() && page.has_area()) return {};
    return document::invalid_document("PDF 页面尺寸无效");
}

}  // namespace talvine::pdf
