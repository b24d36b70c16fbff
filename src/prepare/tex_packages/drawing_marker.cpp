/*
 * Turns a drawing rule into marker text or into a LaTeX template for the preview. Markers are made
 * from fields that have been rendered, which the caller first checks with suit. The preview works
 * from the rule's raw templates, so its result may still hold parameters, which
 * Expansion::previewDrawing fills in afterwards.
 */
#include "prepare/tex_packages/drawing_marker.hpp"

#include "prepare/formula/grouping.hpp"
#include "prepare/tex_packages/templates.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

Utf16View boxHead(TexBoxStyle style) {
    switch (style) {
        case TexBoxStyle::dashed: return u"box[dashed]: ";
        case TexBoxStyle::doubleLine: return u"box[double]: ";
        case TexBoxStyle::solid: break;
    }
    return u"box: ";
}

Utf16 previewFallback(const TexDrawingRule& rule, std::string_view arrow) {
    // A body template takes precedence; the arrow only stands in when there is none.
    std::string latex = rule.bodyTemplate.value_or(std::string(arrow));
    if (rule.primitive == TexDrawingPrimitive::box) return to_utf16("\\boxed{" + latex + "}");
    const auto annotate = [&](const char* command, const std::optional<std::string>& label) {
        if (label && !label->empty()) latex = command + ("{" + *label + "}{" + latex + "}");
    };
    annotate("\\underset", rule.belowTemplate);
    annotate("\\overset", rule.aboveTemplate);
    return to_utf16(latex);
}

}  // namespace

bool DrawingFields::suit(TexDrawingPrimitive primitive) const {
    if (hasControlCharacter(concat(body, above, below))) return false;
    // An arrow can stand without labels. A box needs a body, and a stack needs a body and at least
    // one label; fields of white space alone do not count.
    if (primitive == TexDrawingPrimitive::arrow) return true;
    const bool labelled = !isAllSpace(above) || !isAllSpace(below);
    return !isAllSpace(body) && (primitive == TexDrawingPrimitive::box || labelled);
}

Utf16 drawingMarkerText(const TexDrawingRule& rule, Utf16View arrowKind,
                        const DrawingFields& fields) {
    // A box is written from its body alone, so labels on its rule do not reach the marker.
    if (rule.primitive == TexDrawingPrimitive::box) {
        return concat(boxHead(rule.boxStyle), markerField(fields.body));
    }
    Utf16 text = rule.primitive == TexDrawingPrimitive::arrow
                     ? concat(u"arrow: ", arrowKind)
                     : concat(u"stack: ", markerField(fields.body));
    if (!fields.above.empty()) text += u" ; above=" + markerField(fields.above);
    if (!fields.below.empty()) text += u" ; below=" + markerField(fields.below);
    return text;
}

Utf16 previewTemplate(const TexDrawingRule& rule, Utf16View arrowKind) {
    // The lookahead keeps longer names such as "\rightarrowtail" from matching.
    static const Regex rightArrow(R"(\\rightarrow(?![A-Za-z]))");
    const std::string_view arrow = latexArrow(to_utf8(arrowKind)).value_or("");
    const Utf16 own = to_utf16(rule.previewTemplate.value_or(""));
    // A preview template of nothing but white space counts as none.
    if (isAllSpace(own)) return previewFallback(rule, arrow);
    // When the kind is an argument, one preview has to serve all kinds.
    const bool kindVaries = rule.primitive == TexDrawingPrimitive::arrow &&
                            hasParameter(to_utf16(rule.arrowKind.value_or("")));
    // Swaps "\rightarrow" in the template for the arrow of this call. With a fixed kind the
    // template is used as written.
    return kindVaries ? rightArrow.replace(own, to_utf16(arrow)) : own;
}

}  // namespace talvine::prepare
