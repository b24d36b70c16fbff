/*
 * Draws a page's annotations through Poppler, and finds the appearance streams that the file holds
 * for them. `annotation_appearances` goes by Poppler's annotation objects, while
 * `shown_annotations` reads the page's dictionaries directly and also notes where the drawing may
 * differ from the stored stream. Appearances are identified by object number and generation, which
 * is how `draw_annotations` knows the ones to leave out. References are therefore kept unresolved
 * until the right one has been picked.
 */
#include "pdf/reader/annotations.hpp"

#include <Annot.h>
#include <Catalog.h>
#include <Form.h>
#include <Gfx.h>
#include <PDFDoc.h>

#include <optional>

namespace talvine::pdf {
namespace {

/// Where the annotation's normal appearance lies: of several, the one that its state picks, as
/// Poppler picks the one that it draws.
Object normal_appearance(const Annot& annotation, XRef& xref) {
    const Object annotation_dictionary = annotation.getAnnotObj().fetch(&xref);
    const Object streams =
        annotation_dictionary.isDict() ? annotation_dictionary.dictLookup("AP") : Object();
    // Looked up without following the reference, since callers need the object's id.
    Object normal = streams.isDict() ? streams.dictLookupNF("N").copy() : Object();
    // Fetched just to see whether it is a dictionary of states; a stream is not a dictionary here.
    // If `N` refers to one with `On` at 14 0 and `Off` at 15 0, the state `On` gives the reference
    // 14 0. A state that is not listed gives a null object, which callers pass over.
    const Object states = normal.isRef() ? normal.fetch(&xref) : normal.copy();
    const GooString* state = annotation.getAppearState();
    if (states.isDict() && state) return states.dictLookupNF(state->c_str()).copy();
    return normal;
}

/// Whether the form of the document asks a viewer to make the appearances of its fields anew.
bool fields_need_appearances(XRef& xref) {
    // Each missing step yields a null object, so a document without a form ends up as false.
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

// A direct object has no id, and so can never match one that is left out.
std::optional<ObjectId> object_id(const Object& reference) {
    if (!reference.isRef()) return std::nullopt;
    return ObjectId{reference.getRefNum(), reference.getRefGen()};
}

}  // namespace

void draw_annotations(::Page& page, Gfx& interpreter, const std::function<bool()>& enough,
                      const std::set<ObjectId>& left_out) {
    Annots* annotations = page.getAnnots();
    if (!annotations) return;
    for (Annot* annotation : annotations->getAnnots()) {
        // Asked before each annotation, so drawing can stop between two of them but not within
        // one. An empty function means no such check.
        if (enough && enough()) return;
        // An appearance that Poppler makes itself is not the file's stream, so the stream's id
        // says nothing about what would be drawn and the annotation is not skipped.
        if (!left_out.empty() && !makes_own_appearance(*annotation, *page.getDoc())) {
            const auto appearance =
                object_id(normal_appearance(*annotation, *page.getDoc()->getXRef()));
            if (appearance && left_out.contains(*appearance)) continue;
        }
        annotation->draw(&interpreter, /*printing=*/false);
    }
}

std::vector<Form> Page::annotation_appearances() const {
    constexpr unsigned kNotShown = Annot::flagHidden | Annot::flagNoView;
    Annots* annotations = page_->getAnnots();
    if (!annotations) return {};
    std::vector<Form> appearances;
    for (Annot* annotation : annotations->getAnnots()) {
        // These flags keep an annotation off the screen, and the page is drawn as for a screen,
        // not for printing.
        if ((annotation->getFlags() & kNotShown) != 0) continue;
        const Object reference = normal_appearance(*annotation, *page_->getDoc()->getXRef());
        if (!reference.isRef()) continue;
        Object stream = reference.fetch(page_->getDoc()->getXRef());
        // Annotations without a referenced stream are dropped here, so the result may be shorter
        // than the page's list and its positions do not match it.
        if (!stream.isStream()) continue;
        appearances.push_back({{reference.getRefNum(), reference.getRefGen()},
                               std::make_shared<Object>(std::move(stream))});
    }
    return appearances;
}

// Gives one entry for each annotation dictionary that is not flagged as hidden, in the order of
// the page's list. An entry may have no appearance: a link without one is returned with nothing
// set.
std::vector<ShownAnnotation> Page::shown_annotations() const {
    constexpr int kNotShown = Annot::flagHidden | Annot::flagNoView;
    XRef& xref = *page_->getDoc()->getXRef();
    const Object list = page_->getAnnotsObject();
    const int count = list.isArray() ? list.arrayGetLength() : 0;
    // Looked up at the first form field and then reused, so a page without fields never reads the
    // form.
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
        // The same choice as in `normal_appearance`, but by the dictionary's own `AS`. Without a
        // state the reference leads to the dictionary of states, which is no stream and so gives
        // no appearance.
        const Object reference = states.isDict() && state.isName()
                                     ? states.dictLookupNF(state.getName()).copy()
                                     : normal.copy();
        Object stream = reference.isRef() ? reference.fetch(&xref) : Object();
        if (stream.isStream()) {
            // `object_id` has a value here: the stream was fetched only if `reference` is a
            // reference.
            annotation.appearance =
                Form{*object_id(reference), std::make_shared<Object>(std::move(stream))};
        }
        // Links and pop-ups without an appearance draw nothing; others get one of the reader's.
        const bool draws_nothing_else = subtype.isName("Link") || subtype.isName("Popup");
        if (subtype.isName("Widget")) {
            if (!need_appearances) need_appearances = fields_need_appearances(xref);
            // Assigned before the tests below, which can only turn it on: a field without an
            // appearance is drawn otherwise even if the form asks for nothing.
            annotation.drawn_otherwise = *need_appearances;
        }
        if (!annotation.appearance && !draws_nothing_else) annotation.drawn_otherwise = true;
        // Without a state, the reader picks among several appearances by rules of its own.
        if (states.isDict() && !state.isName()) annotation.drawn_otherwise = true;
        shown.push_back(std::move(annotation));
    }
    return shown;
}

}  // namespace talvine::pdf
