#pragma once

#include "prepare/tex_packages/tex_package.hpp"
#include "prepare/text/text.hpp"

// The two forms of a package drawing: the engine's marker, and LaTeX for the preview.
namespace talvine::prepare {

/// The rendered parts of a drawing; empty where it has none.
struct DrawingFields {
    Utf16 body;
    Utf16 above;
    Utf16 below;

    /// Whether the engine can draw that primitive from them.
    bool suit(TexDrawingPrimitive primitive) const;
};

/// What stands between "⟦ " and " ⟧": "arrow: -> ; above=a", "box[dashed]: x".
Utf16 drawingMarkerText(const TexDrawingRule& rule, Utf16View arrowKind,
                        const DrawingFields& fields);

/// The rule's own preview template, or one made from its other templates.
Utf16 previewTemplate(const TexDrawingRule& rule, Utf16View arrowKind);

}  // namespace talvine::prepare
