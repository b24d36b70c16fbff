#include "pdf/reader/document.hpp"

#include <Annot.h>
#include <ErrorCodes.h>
#include <Gfx.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "base/numeric.hpp"
#include "core/document/errors.hpp"
#include "core/document/pdf_process.hpp"
#include "pdf/reader/annotations.hpp"
#include "pdf/reader/char_maps.hpp"
#include "pdf/reader/device_adapter.hpp"
#include "pdf/reader/drawing_count.hpp"
#include "pdf/reader/field_tree.hpp"
#include "pdf/reader/object_claims.hpp"
#include "pdf/reader/page_tree.hpp"
#include "pdf/reader/shared_interpreter.hpp"
#include "pdf/reader/stream_data.hpp"
#include "pdf/reader/whole_reads.hpp"

namespace talvine::pdf {
namespace {

/// Poppler reads data that it needs whole into a block that it doubles whenever it is full: more
/// than half of the reader's memory would need a block as large as all of it.
constexpr std::uint64_t kMostReadWhole = document::pdf::kMaxReaderAddressSpace / 2;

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

/// Poppler's renderer, held to what a page may draw as the reader's own output is: it counts the
/// same, and the tiles of patterns and the glyphs of Type 3 fonts, which only it draws, and draws
/// no form, tile or such glyph past the limit.
constexpr std::size_t kTileDrawings = 10;

class BoundedSplash final : public SplashOutputDev {
public:
    /// `pixels` are those of the page.
    BoundedSplash(SplashColorPtr paper, std::uint64_t pixels)
        : SplashOutputDev(splashModeRGB8, /*bitmapRowPadA=*/1, /*reverseVideoA=*/false, paper),
          pixels_(pixels) {}

    DrawingCount drawings;
    /// Whether a pattern fill had more tiles than the page has pixels.
    bool tiled_too_finely = false;

    [[nodiscard]] bool drew_too_much() const { return drawings.too_many() || tiled_too_finely; }
    static bool stop(void* output) {
        return static_cast<const BoundedSplash*>(output)->drew_too_much();
    }

    void beginForm(Ref) override { ++drawings; }
    bool useDrawForm() override { return drawings.too_many(); }
    void drawForm(Ref) override {}
    void beginStringOp(GfxState*) override { ++drawings; }
    // A glyph of a Type 3 font is drawn from content of its own, which may show the font's glyphs
    // again: each counts, and none is drawn past the limit.
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode* u, int u_length) override {
        ++drawings;
        return drew_too_much() ||
               SplashOutputDev::beginType3Char(state, x, y, dx, dy, code, u, u_length);
    }
    // A tile is drawn from content of its own, in which the interpreter never asks whether to stop,
    // and into a bitmap of its own, which costs about as much as drawing ten images.
    bool tilingPatternFill(GfxState* state, Gfx* interpreter, Catalog* catalog,
                           GfxTilingPattern* pattern, const double* matrix, int x0, int y0, int x1,
                           int y1, double x_step, double y_step) override {
        // Tiles are drawn one by one, by the interpreter or into a bitmap as wide as they all are
        // together: more of them than the pixels that they fill, or than the page has, are each
        // too small to be seen. Poppler has cut the clip to the filled shape, whose tiles these
        // are, the first and the last of each row and column in part.
        drawings.add(kTileDrawings);
        const auto span = [](int from, int to) {
            return std::max<std::int64_t>(0, std::int64_t{to} - from);
        };
        double clip_x0 = 0;
        double clip_y0 = 0;
        double clip_x1 = 0;
        double clip_y1 = 0;
        state->getClipBBox(&clip_x0, &clip_y0, &clip_x1, &clip_y1);
        const auto pixels_across = [&](double from, double to) {
            return std::min(pixels_,
                            saturate_cast<std::uint64_t>(std::ceil(std::max(0.0, to - from))) + 2);
        };
        const std::uint64_t filled =
            std::min(pixels_, pixels_across(clip_x0, clip_x1) * pixels_across(clip_y0, clip_y1));
        const std::uint64_t tiles =
            static_cast<std::uint64_t>(span(x0, x1)) * static_cast<std::uint64_t>(span(y0, y1));
        tiled_too_finely |= tiles > filled;
        if (drew_too_much() ||
            SplashOutputDev::tilingPatternFill(state, interpreter, catalog, pattern, matrix, x0, y0,
                                               x1, y1, x_step, y_step)) {
            return true;
        }
        // Tiles that Splash does not draw into one bitmap, as those with gaps between them, the
        // interpreter draws one by one from their content, where it never asks whether to stop:
        // each costs as much as a fill of tiles drawn here.
        drawings.add(tiles * kTileDrawings);
        return drew_too_much();
    }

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

private:
    std::uint64_t pixels_;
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

}  // namespace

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
    const Box box = pixel_box(scale);
    BoundedSplash output(paper, saturate_cast<std::uint64_t>(box.area()));
    output.startDoc(page_->getDoc());
    const std::size_t errors_before = reported_errors;
    auto interpreter = run_content(*page_, content, scale, output, {&BoundedSplash::stop, &output});
    // What the annotations draw, which no count before has seen whole, counts with the page.
    draw_annotations(*page_, *interpreter, [&] { return output.drew_too_much(); });
    interpreter.reset();
    if (output.tiled_too_finely) return fail("pixel_limit", "PDF 图案平铺超过像素限制");
    TRY(drawn_within_limits(output.drawings.too_many()));
    return Rendering{copy_pixels(*output.getBitmap(), box), reported_errors != errors_before};
}

Document::Document(std::shared_ptr<::PDFDoc> file)
    : file_(std::move(file)),
      output_(make_page_output(*file_)),
      shared_(std::make_shared<SharedInterpreter>()) {}

Result<Document> Document::open(ByteSpan bytes, std::uint64_t max_pages,
                                std::string_view message_if_encrypted) {
    start_poppler();
    if (claims_more_objects_than_it_holds(as_text(bytes))) return document::unreadable_pdf();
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
    WholeReads whole_reads(*file.getXRef(), kMostReadWhole);
    const auto look = [&](const Object& object) { whole_reads.look_into(object); };
    if (maps_too_many_codes(*file.getXRef(), look))
        return fail("archive_limit", "PDF 字符映射过大");
    if (whole_reads.too_much()) return document::pdf_out_of_memory();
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
