// The ink's look, the wavering of the hand, and strikethrough.

#include "base/numeric.hpp"
#include "desk/kit/color_picker.hpp"
#include "desk/kit/kit.hpp"
#include "desk/settings/numeric_slider.hpp"
#include "desk/settings/parameter_grid.hpp"
#include "desk/settings/sections.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

/// Changes one part of the ink's look. The pages on show are recoloured, not made again.
template <class Value>
void editInk(Workspace& workspace, Value InkLook::*part, Value value) {
    // Edits a copy of the whole look, so the other parts keep their current values and the
    // workspace gets one complete InkLook.
    InkLook look = workspace.settings().inkLook();
    look.*part = value;
    workspace.editInk(look);
}

/// The pages follow the picker as the user drags; cancelling takes the colour back.
Task<> pickInkColor(QPointer<QWidget> control, Workspace* workspace) {
    // Read before the dialog opens, because dragging overwrites the setting and a cancel needs the
    // old value.
    const std::uint32_t original = workspace->settings().inkLook().color;
    // Shared ownership lets the dialog's callback set the flag while this coroutine is suspended,
    // and lets the coroutine read it afterwards.
    const auto changed = std::make_shared<bool>(false);
    auto* dialog = new ColorPickerDialog("ink-color", {"Choose ink color", "选择墨色"},
                                         theme::argb(original), inkColorPresets());
    dialog->onChange([workspace, changed](const QColor& color) {
        *changed = true;
        editInk(*workspace, &InkLook::color, color.rgba());
    });
    const std::optional<QColor> chosen = co_await dialog->ask(control);
    // control turns null if the button is destroyed during the wait, and then the workspace is not
    // touched. Opening and cancelling without a change makes no edit. A confirmed colour is not
    // written here, since edits are left to the callback above.
    if (control && !chosen && *changed) editInk(*workspace, &InkLook::color, original);
}

QWidget* inkColorControl(SettingsFields& fields) {
    Button* button = outlinedButton({"Ink color", "墨水颜色"})->id("settings-ink-color");
    fields.follow([&fields, button] {
        button->setTrailing(colorSwatch(theme::argb(fields.settings().inkLook().color)));
    });
    return button->onClick([&fields, button] { pickInkColor(button, &fields.workspace()); });
}

// Builds the slider for one member of InkLook: key finds its label and range, part says where the
// value lives. The widget id is the key with dashes, so ink_opacity gives ink-opacity for the
// slider and ink-opacity-number for its field.
template <class Value>
QWidget* inkSlider(SettingsFields& fields, const QString& key, const QString& unit,
                   Value InkLook::*part) {
    // Dereferenced at once, so key must name a known parameter.
    const Parameter& parameter = *findParameter(key);
    auto* control =
        new NumericSlider(labelOf(parameter), QString(key).replace('_', '-'), unit, parameter);
    fields.follow(
        [&fields, control, part] { control->setValue(fields.settings().inkLook().*part); });
    return control->onChange([&fields, part](double value) {
        // The slider reports a double, so integral members are rounded first. The other branch
        // compiles only where Value is double, because editInk deduces one type from both the
        // member and the value.
        if constexpr (std::integral<Value>) {
            editInk(fields.workspace(), part, round_to<Value>(value));
        } else {
            editInk(fields.workspace(), part, value);
        }
    });
}

QWidget* inkParameterControls(SettingsFields& fields) {
    return column(spacing(4), inkColorControl(fields), gap(8),
                  inkSlider(fields, "ink_opacity", "%", &InkLook::opacity),
                  inkSlider(fields, "ink_thickness", "px", &InkLook::thickness),
                  inkSlider(fields, "ink_softness", "px", &InkLook::softness));
}

QWidget* strikethroughControls(SettingsFields& fields) {
    ListRow* toggle =
        fields
            .settingSwitch({"Enable strikethrough", "启用删除线"}, &Settings::strikethroughEnabled)
            ->id("enable-strikethrough")
            ->onToggle(fields.edited(
                [](Settings& settings, bool on) { settings.setStrikethroughEnabled(on); }));
    return column(spacing(4), toggle, parameterGrid(fields, parametersWhere(isStrikethroughKey)));
}

// Strikethrough keys are left out even when they end in _sigma, because strikethroughControls
// lists them already and they would otherwise appear in two groups.
bool isVariationKey(const QString& key) {
    return key.endsWith("_sigma") && !isStrikethroughKey(key);
}

}  // namespace

// The controls' callbacks hold fields by reference, so it must outlive the widgets built here.
SettingsGroups inkSettings(SettingsFields& fields) {
    return {
        settingsGroup("ink", {"Ink effects", "字迹滤镜"}, Icon::Tune,
                      fields.lockable(inkParameterControls(fields))),
        collapsibleSettingsGroup("variation", {"Handwriting variation", "笔迹扰动"}, Icon::Gesture,
                                 parameterGrid(fields, parametersWhere(isVariationKey))),
        collapsibleSettingsGroup("strike", {"Strikethrough", "删除线"}, Icon::StrikethroughS,
                                 strikethroughControls(fields)),
    };
}

}  // namespace talvine::desk
