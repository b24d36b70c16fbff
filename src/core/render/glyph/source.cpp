/*
 * Sends each kind of text item to the function that draws it, and is the point where nested
 * structures re-enter with a greater depth. The depth is checked before anything is drawn, which
 * is what ends the recursion.
 */
#include "core/render/glyph/source.hpp"

#include "base/overloaded.hpp"
#include "core/render/glyph/accent.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/fraction.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/radical/radical.hpp"
#include "core/render/glyph/structures/circuit/circuit.hpp"
#include "core/render/glyph/structures/constructs.hpp"
#include "core/render/glyph/structures/table.hpp"

namespace talvine::render::glyph::source {
namespace {

// A depth of 64 is still drawn and 65 is refused. Starting from 0 in steps of 2, that allows 33
// levels.
constexpr int kMaxDepth = 64;

/// Scripts with nothing before them sit as they would on a letter x.
Result<Glyph> render_bare_scripts(GlyphContext& context, const text::Scripts& scripts, float size,
                                  int depth) {
    const Glyph x = TRY(render_char(context, U'x', size));
    return attach_scripts(context, scripts, size, x, depth);
}

}  // namespace

// Overload resolution prefers a handler that names the item's type over the generic one at the
// end. A kind without a handler of its own therefore compiles and yields a blank glyph of advance
// 0 rather than an error, so a new drawable kind needs its line here.
Result<Glyph> render_source(GlyphContext& context, const text::TextItem& item, float size,
                            int depth) {
    if (depth > kMaxDepth) return fail("invalid_layout", "数学结构嵌套过深");
    return item.visit(Overloaded{
        [&](const text::Char& c) { return render_char(context, c.code, size); },
        [&](const text::Fraction& it) { return render_fraction(context, it, size, depth); },
        [&](const text::Radical& it) { return radical::render_radical(context, it, size, depth); },
        [&](const text::Scripts& it) { return render_bare_scripts(context, it, size, depth); },
        [&](const text::Accent& it) { return render_accent(context, it, size, depth); },
        [&](const text::Arrow& it) { return draw_arrow_item(context, it, size, depth); },
        [&](const text::Box& it) { return draw_box_item(context, it, size, depth); },
        [&](const text::Stack& it) { return draw_stack_item(context, it, size, depth); },
        [&](const text::Table& it) { return table::draw_table_item(context, it, size, depth); },
        [&](const text::Circuit& it) { return circuit::render_circuit(context, it, size, depth); },
        // Images, breaks and alignment are the page pipeline's to handle.
        [](const auto&) -> Result<Glyph> { return Glyph::blank(0); },
    });
}

}  // namespace talvine::render::glyph::source
