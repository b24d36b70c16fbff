/*
 * Builds a row of labelled sliders that edit the selected glyphs through the `FineEditor`. A table
 * describes each slider: what it changes, its range, its wording and when it is visible. Movement
 * of a slider goes to the editor as a draft, which is committed on release, or at once when the
 * slider is not held down. In the other direction, `refresh` reads the editor's values back into
 * the slider.
 */
#include "desk/fine_edit/fine_adjustment_sliders.hpp"

#include <variant>

#include "base/numeric.hpp"
#include "desk/fine_edit/fine_controls.hpp"
#include "desk/fine_edit/model/fine_editor.hpp"
#include "desk/kit/kit.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using namespace kit;
using Transform = FineEditor::Transform;
using Property = int FineAdjustment::*;

constexpr int kSliderWidth = 107;
constexpr int kMaxShaping = FineAdjustment::kMaxShaping;
constexpr SliderRange kScales{FineAdjustment::kMinScale, FineAdjustment::kMaxScale};
constexpr SliderRange kAngles{-FineAdjustment::kMaxAngle, FineAdjustment::kMaxAngle};
constexpr SliderRange kTilts{-35, 35};
constexpr SliderRange kOpacities{0, 100};

using RangeOf = std::function<SliderRange(const InkLook&, int current)>;

// Adapts a fixed range to the signature that look-dependent ranges need; both arguments are
// ignored.
RangeOf always(SliderRange range) {
    return [range](const InkLook&, int) { return range; };
}

QString degreesText(int value) {
    return QString::number(value) + "°";
}

// The two rotation sliders take turns: one sets the angle of a single glyph, the other turns
// several glyphs as a whole.
enum class Shown { Always, ForOneGlyph, ForSeveral };

struct SliderEntry {
    Text label;
    const char* id;
    /// A property of each glyph, or a transform of the selection as a whole.
    std::variant<Property, Transform> target;
    // Computed again at each refresh, since the look and the current value can both move its ends.
    RangeOf range;
    std::function<QString(int)> valueText;
    Shown shown = Shown::Always;
};

std::vector<SliderEntry> sliderEntries() {
    const auto thicknesses = [](const InkLook& look, int current) {
        return thicknessRange(look.thickness, current);
    };
    const auto softnesses = [](const InkLook& look, int current) {
        return softnessRange(look.softness, current);
    };
    // clang-format off
    return {
        {{"Size", "大小"}, "fine-scale", &FineAdjustment::scale, always(kScales), percentText},
        {{"Rotation", "旋转"}, "fine-angle",
         &FineAdjustment::angle, always(kAngles), degreesText, Shown::ForOneGlyph},
        {{"Rotate selection", "整体旋转"}, "fine-transform-angle",
         Transform::Angle, always(kAngles), degreesText, Shown::ForSeveral},
        {{"Horizontal perspective", "水平透视"}, "fine-transform-horizontal",
         Transform::Horizontal, always(kTilts), percentText},
        {{"Vertical perspective", "垂直透视"}, "fine-transform-vertical",
         Transform::Vertical, always(kTilts), percentText},
        {{"Opacity", "浓淡"}, "fine-opacity",
         &FineAdjustment::opacity, always(kOpacities), percentText},
        {{"Stroke weight", "粗细微调"}, "fine-thickness",
         &FineAdjustment::thickness, thicknesses, tenthsText},
        {{"Edge softness", "柔化微调"}, "fine-softness",
         &FineAdjustment::softness, softnesses, tenthsText},
    };
    // clang-format on
}

class AdjustmentSlider : public QWidget {
public:
    AdjustmentSlider(FineEditor* editor, SliderEntry entry)
        : editor_(editor), entry_(std::move(entry)) {
        slider_->id(entry_.id)
            ->spokenName(entry_.label)
            ->valueText([this](double value) { return entry_.valueText(round_to<int>(value)); })
            ->onChange([this](double value) { draft(round_to<int>(value)); })
            ->onDrag([editor = editor_](bool dragging) {
                // The handler holds its own guarded pointer, so a release after the editor is gone
                // does nothing.
                if (editor && !dragging) editor->commitDraft();
            });
        column(label(entry_.label, type::kBodySmall)->align(Qt::AlignHCenter), value_, slider_)
            .attachTo(this);
        setFixedWidth(kSliderWidth);
    }

    void refresh() {
        const auto* property = std::get_if<Property>(&entry_.target);
        // `property` points to a member pointer, so `.**property` means `.*(*property)`. With
        // several glyphs selected, the primary one supplies the value shown.
        const int value = property ? editor_->primaryAdjustment().**property
                                   : editor_->transformValue(std::get<Transform>(entry_.target));
        const SliderRange range = entry_.range(editor_->primaryLook(), value);
        const std::size_t count = editor_->selection().selectedIds().size();
        // With three glyphs selected, `ForSeveral` is visible and `ForOneGlyph` hidden. With one
        // glyph, or none, it is the other way round.
        setVisible(entry_.shown == Shown::Always ||
                   (entry_.shown == Shown::ForSeveral) == (count > 1));

        // A drag on the canvas comes through here at every step, and must not repaint the sliders.
        if (shown_ == std::pair(value, range) && slider_->number() == value) return;
        shown_ = {value, range};
        // The scale is set before the number, because the new value may lie outside the old range.
        slider_->setScale(range.lowest, range.highest, range.highest - range.lowest)
            ->setNumber(value);
        value_->setLabel(entry_.valueText(value));
    }

private:
    void draft(int value) {
        if (const auto* property = std::get_if<Property>(&entry_.target)) {
            // Stores the value itself rather than a difference, so all records changed here end up
            // equal in this property.
            editor_->adjust([&](FineAdjustment& record) { record.** property = value; });
        } else {
            editor_->transform(std::get<Transform>(entry_.target), value);
        }
        // No release follows a change by keyboard.
        if (!slider_->isSliderDown()) editor_->commitDraft();
    }

    QPointer<FineEditor> editor_;
    SliderEntry entry_;
    Label* value_ = label({}, type::kLabelMedium)->maxLines(1)->align(Qt::AlignHCenter);
    // The scale 0 to 1 is provisional. `shown_` starts empty, so the first refresh always sets the
    // real one.
    Slider* slider_ = slider(0, 1);
    std::optional<std::pair<int, SliderRange>> shown_;
};

}  // namespace

// Adjustment and look together should stay within plus or minus `kMaxShaping`, in tenths. A look
// of 0.5 counts as 5, so the upper end falls to `kMaxShaping - 5`, while the lower end,
// `-kMaxShaping - 5`, is clamped back to `-kMaxShaping`. A larger `current` raises the upper end
// again. The clamps also keep 0 inside the range.
SliderRange thicknessRange(double lookThickness, int current) {
    const int look = round_to<int>(lookThickness * 10);
    return {std::clamp(std::min(current, -kMaxShaping - look), -kMaxShaping, 0),
            std::clamp(std::max(current, kMaxShaping - look), 0, kMaxShaping)};
}

SliderRange softnessRange(double lookSoftness, int current) {
    const int look = round_to<int>(lookSoftness * 10);
    return {std::min(current, -look), std::max(current, kMaxShaping - look)};
}

QString tenthsText(int tenths) {
    return (tenths > 0 ? "+" : "") + QString::number(tenths / 10.0, 'f', 1) + " px";
}

QWidget* fineAdjustmentSliders(FineEditor* editor) {
    const Layout sliders = wrap(spacing(10, 4), align(Qt::AlignHCenter | Qt::AlignBottom));
    QWidget* all = sliders.widget();
    // The temporary list lives until the loop ends, so its entries can be moved out.
    for (SliderEntry& entry : sliderEntries()) {
        auto* one = new AdjustmentSlider(editor, std::move(entry));
        sliders.add(one);
        follow(editor, one, [one] { one->refresh(); });
    }
    return all;
}

}  // namespace talvine::desk
