#include "pdf/reader/shared_interpreter.hpp"

#include <GfxFont.h>
#include <PDFDoc.h>

#include <algorithm>

#include "pdf/reader/stream_data.hpp"

namespace talvine::pdf {
namespace {

/// Notes whether anything is filled, wherever it lies.
struct FillWatch final : Device {
    bool filled = false;

    void draw_glyph(const Glyph&, const Paint&, const Surroundings&) override {}
    void draw_image(const Box&, std::uint64_t, const Surroundings&) override {}
    void fill_box(const Box&, const Paint&, const Surroundings&) override { filled = true; }
    void paint_within(const Box&) override { filled = true; }
};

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

}  // namespace

bool SharedInterpreter::run(::Page& page, std::string_view content, const ContentNeeds& needs,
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

void SharedInterpreter::start(::Page& page, const PageFrame& frame, OutputDev& output) {
    interpreter_.reset();
    layers_.clear();
    visible_.clear();
    fonts_kept_ = 0;
    Object none(new Dict(page.getDoc()->getXRef()));
    interpreter_ =
        std::make_unique<Gfx>(page.getDoc(), &output, page.getNum(), none.getDict(), kDpi, kDpi,
                              &frame.box, frame.crop_box ? &*frame.crop_box : nullptr, frame.rotate,
                              &PageOutput::stop_drawing, &output);
    layers_.push_back(std::move(none));
    frame_ = frame;
}

bool SharedInterpreter::hides_what_follows(PageOutput& output) {
    FillWatch watch;
    output.describe_to(watch);
    Object fill(static_cast<Stream*>(new_stream("0 0 1 1 re f")));
    interpreter_->display(&fill);
    return !watch.filled;
}

bool SharedInterpreter::loads(const std::string& name, Ref font, XRef& xref) {
    const auto [known, added] = loads_.try_emplace(font);
    if (added) {
        const Object dictionary = xref.fetch(font);
        const std::unique_ptr<GfxFont> made =
            dictionary.isDict() ? GfxFont::makeFont(&xref, name.c_str(), font, dictionary.getDict())
                                : nullptr;
        known->second = made && made->isOk();
    }
    return known->second;
}

void SharedInterpreter::add_fonts(const std::map<std::string, Ref, std::less<>>& fonts,
                                  XRef& xref) {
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

}  // namespace talvine::pdf
