#include "mcp/inputs/control_catalog.hpp"

#include <limits>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "core/parameters.hpp"
#include "mcp/inputs/style.hpp"

namespace talvine::mcp::controls {
namespace {

using json::Value;

/// One entry of the catalog, put together member by member.
class Control {
public:
    explicit Control(const char* type) : entry_(Value::object({{"type", type}})) {}

    Control& with(const char* member, Value value) {
        entry_[member] = std::move(value);
        return *this;
    }

    Control& unit(const char* name) { return with("unit", name); }
    Control& doc(const char* text) { return with("description", text); }

    const Value& entry() const { return entry_; }

private:
    Value entry_;
};

Control boolean() {
    return Control("boolean");
}

Control integer(std::int64_t min, std::int64_t max) {
    return Control("integer").with("min", min).with("max", max);
}

/// The bounds are JSON values so that whole ones are published without a fraction.
Control number(Value min, Value max) {
    return Control("number").with("min", std::move(min)).with("max", std::move(max));
}

Control pixels(int min, int max) {
    return number(min, max).unit("px");
}

Control percent(int min, int max) {
    return integer(min, max).unit("%");
}

Control camera_text() {
    return Control("string").with("maxLength", 96);
}

Control choice(Value values) {
    return Control("choice").with("values", std::move(values));
}

template <class Enum>
Value names_of() {
    Value names = Value::array();
    for (const std::string_view name : json::names_of<Enum>()) {
        names.push_back(std::string(name));
    }
    return names;
}

Value group_of(std::initializer_list<std::pair<const char*, Control>> controls) {
    Value group;
    for (const auto& [name, control] : controls) {
        group[name] = control.entry();
    }
    return group;
}

Value camera_controls() {
    return group_of({
        {"camera_make",
         camera_text().doc(
             "Camera make for export metadata. Used when the paper has no valid EXIF make.")},
        {"camera_model",
         camera_text().doc("Camera model for export metadata when missing from the paper EXIF.")},
        {"camera_lens",
         camera_text().doc("Lens model for export metadata when missing from the paper EXIF. Use "
                           "ink_softness in the ink group to soften strokes.")},
        {"camera_iso",
         integer(1, 65535).unit("ISO").doc("ISO for export metadata when missing from the paper "
                                           "EXIF. Ink appearance is controlled by the ink group.")},
    });
}

Value layout_controls() {
    return group_of({
        {"font_size", pixels(1, 2048)},
        {"line_spacing", pixels(1, 10000)},
        {"word_spacing", pixels(0, 10000)},
        {"left_margin", pixels(0, 10000)},
        {"right_margin", pixels(0, 10000)},
        {"top_margin", pixels(0, 10000)},
        {"bottom_margin", pixels(0, 10000)},
        {"paper", choice(names_of<inputs::Paper>())},
        {"seed", integer(0, std::numeric_limits<std::uint32_t>::max()).unit("first section seed")},
        {"width", integer(1, 16000).unit("px (preset paper)")},
        {"height", integer(1, 16000).unit("px (preset paper)")},
        {"layout_style", choice(names_of<LayoutStyle>())},
        {"first_line_indent", boolean()},
        {"monospaced", boolean()},
        {"english_spacing", boolean()},
    });
}

Value typography_controls() {
    Value latin_fonts = names_of<LatinFont>();
    latin_fonts.insert(latin_fonts.begin(), nullptr);
    return group_of({
        {"math_writing_style",
         choice(names_of<MathWritingStyle>())
             .with("default", "neat")
             .doc("Pen shapes for math symbols, operators, Greek letters and radicals. Choose "
                  "loose for scratch work or hurried lecture notes, neat for handouts or clean "
                  "copies. Null restores this draft's creation style.")},
        {"font", Control("font")},
        {"latin_font",
         choice(latin_fonts)
             .with("default", nullptr)
             .doc("Default: follow the main font for ASCII letters, with fallback for missing "
                  "glyphs. Leave unset unless the user asks for a separate English hand or "
                  "dislikes the lettering. In an existing draft, omitting this key keeps its "
                  "current value; null clears the override.")},
        {"latin_font_scale",
         percent(50, 150)
             .with("default", 100)
             .doc("Size of ASCII letters relative to the main font, also applies to digits when "
                  "latin_digits is true. Reset to 100 for an unscaled sample.")},
        {"latin_digits",
         boolean()
             .with("default", false)
             .doc("Leave unset on new drafts. False keeps 0–9 at the main font and size. True "
                  "applies the Latin size and any selected Latin font to digits.")},
    });
}

Value ink_controls() {
    return group_of({
        {"illustration_uses_pen",
         boolean().doc("Render embedded diagram strokes and labels using the manuscript ink color, "
                       "opacity, thickness and softness. The shapes and lettering in the source "
                       "image stay as drawn.")},
        {"transparent_background",
         boolean().doc("Ink-only PNG preview and ZIP. PDF retains the paper.")},
        {"ink", Control("color")},
        {"ink_alpha",
         integer(0, 255).doc("Alpha channel of the selected RGBA pen color, before ink opacity.")},
        {"ink_opacity", percent(0, 100)},
        {"ink_thickness",
         pixels(-2, 2)
             .with("step", 0.1)
             .doc("Adjusts all handwriting, including math. Positive thickens, negative thins, and "
                  "zero uses the original pen weight. Sets the whole-draft value in paper-space "
                  "pixels. Null restores the creation value.")},
        {"ink_softness", pixels(0, 2).with("step", 0.1)},
        {"photo_ink_light",
         percent(0, 100).doc(
             "Requires a paper projection (automatic or from paper_guides). At 0 use the chosen "
             "pen RGB. At 100 multiply each projected ink channel by the original paper pixel, "
             "preserving local shade and colored rulings. Pure black stays black. Compare native "
             "crops against photographed marks. For edges that appear too harsh, inspect opacity "
             "and focus; brightness alone does not establish exposure.")},
        {"photo_ink_focus",
         Control("focus_gradient")
             .doc("Requires a paper projection (automatic or from paper_guides). Soften only new "
                  "ink (including equations, tables, graphs and illustration outlines) in photo "
                  "pixels. Give from/to anchors {x,y,sigma_px}; x,y are normalized 0..1; sigma_px "
                  "is 0..2. Match observed near/far focus and keep the sharp end at zero. Null "
                  "removes the finish.")},
    });
}

Value variation_controls() {
    return group_of({
        {"line_spacing_sigma", pixels(0, 100)},
        {"font_size_sigma", pixels(0, 100)},
        {"word_spacing_sigma", pixels(0, 100)},
        {"perturb_x_sigma", pixels(0, 100)},
        {"perturb_y_sigma", pixels(0, 100)},
        {"perturb_theta_sigma",
         number(0, 3.14).unit("rad").doc(
             "Variation in glyph tilt. For a slightly hurried hand keep the font and seed; try "
             "increasing the current value by 0.02 rad, then preview the same line and check "
             "digits, units and alignment. perturb_x_sigma and perturb_y_sigma vary position in "
             "paper-space pixels.")},
        {"ink_depth_sigma", number(0, 255).unit("intensity")},
    });
}

Value strike_controls() {
    return group_of({
        {"strikethrough_probability",
         number(0, 1)
             .unit("probability")
             .doc("For requested occasional corrections: randomly insert a crossed-out extra "
                  "character before the intended text when monospaced=false. Try 0.005 for a "
                  "sparse sample; a short page may have none. Compare the same line with only "
                  "probability changed; confirm a visible crossed-out character before reporting "
                  "one. Check reflow and numbers. For a looser hand alone, leave this unchanged. "
                  "Exact placement on a chosen word is unsupported; Markdown ~~text~~ is stripped "
                  "to text.")},
        {"strikethrough_width", pixels(0, 100)},
        {"strikethrough_length_sigma", pixels(0, 100)},
        {"strikethrough_width_sigma", pixels(0, 100)},
        {"strikethrough_angle_sigma", number(0, 3.14).unit("deg")},
    });
}

const Value* find_in(const Value& object, std::string_view name) {
    const Value& found = json::member(object, name);
    return found.is_null() ? nullptr : &found;
}

}  // namespace

const Value& catalog() {
    static const Value groups = {
        {"camera", camera_controls()},         {"ink", ink_controls()},
        {"layout", layout_controls()},         {"strike", strike_controls()},
        {"typography", typography_controls()}, {"variation", variation_controls()},
    };
    return groups;
}

const Value* find_group(std::string_view group) {
    return find_in(catalog(), group);
}

const Value* find_control(std::string_view control) {
    for (const Value& group : catalog()) {
        if (const Value* entry = find_in(group, control)) {
            return entry;
        }
    }
    return nullptr;
}

bool is_in_group(std::string_view control, std::string_view group) {
    return find_in(json::member(catalog(), group), control) != nullptr;
}

}  // namespace talvine::mcp::controls
