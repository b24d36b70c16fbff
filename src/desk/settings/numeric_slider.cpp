/*
 * Keeps a slider and a number field on one value. Input from either ends in report, which hands it
 * to setValue and then calls changed_. While the field has the focus, setValue leaves its text
 * alone so as not to disturb typing, and the text is put in order when the focus goes.
 */
#include "desk/settings/numeric_slider.hpp"

#include <cmath>

#include "desk/kit/kit.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

/// With less room than this for the label, the field moves below it.
constexpr int kNarrowestLabel = 64;

}  // namespace

// parameter is kept by reference, so it must outlive the widget.
NumericSlider::NumericSlider(const Text& name, const QString& id, const QString& unit,
                             const Parameter& parameter)
    : parameter_(parameter) {
    // Serves both the slider's third argument and the rounding below: a range of 0.5 to 3 in
    // tenths gives (3 - 0.5) * 10 = 25.
    const int stepsPerUnit = decimals() == 1 ? 10 : 1;
    slider_ = slider(parameter.min, *parameter.max, (*parameter.max - parameter.min) * stepsPerUnit)
                  ->id(id)
                  ->spokenName(name)
                  ->valueText([this](double value) { return valueText(value); })
                  ->onChange([this, stepsPerUnit](double position) {
                      // Snaps the position to the parameter's step: in tenths, 1.26 becomes 12.6,
                      // then 13, then 1.3.
                      const double value = std::round(position * stepsPerUnit) / stepsPerUnit;
                      // Written here too, because setValue skips a field that has the focus.
                      field_->setText(valueText(value));
                      report(value);
                  });
    // The digits-only hint is kept for whole numbers that cannot be negative, as the others may
    // need a minus sign or a decimal point.
    field_ = textField()
                 ->id(id + "-number")
                 ->compact()
                 ->alignEnd()
                 ->suffix(unit)
                 ->color(&ColorScheme::secondary)
                 ->keyboard(parameter.integer() && parameter.min >= 0 ? Qt::ImhDigitsOnly
                                                                      : Qt::ImhFormattedNumbersOnly)
                 ->onChange([this](const QString& text) {
                     // accepts guards the dereference, so half-typed text is not reported.
                     if (parameter_.accepts(text)) report(*readNumber(text));
                 })
                 ->onFocusLost([this] { field_->setText(valueText(value_)); });
    kit::setAccessibleName(field_->editor(), name);

    heading_ = row(spacing(8, 4), expanded(label(name, type::kLabelLarge)),
                   aligned(Qt::AlignRight, field_));
    column(heading_, slider_).attachTo(this);
    // The field's width depends on the scaled type size, so it is worked out again when the look
    // changes.
    onLookChange(this, [this, unit] { fitField(unit); });
    fitField(unit);
    setValue(parameter.defaultValue);
}

NumericSlider* NumericSlider::setValue(double value) {
    value_ = value;
    slider_->setNumber(value);
    if (!field_->editor()->hasFocus()) field_->setText(valueText(value));
    return this;
}

NumericSlider* NumericSlider::onChange(std::function<void(double)> changed) {
    changed_ = std::move(changed);
    return this;
}

int NumericSlider::decimals() const {
    return parameter_.step == Parameter::Step::Tenth ? 1 : 0;
}

QString NumericSlider::valueText(double value) const {
    return QString::number(value, 'f', decimals());
}

void NumericSlider::fitField(const QString& unit) {
    // Both ends are measured because a negative minimum can be the longer text. A range of 0 to
    // 100 with the unit "%" gives 3 + 1 + 1 = 5 characters, each allowed one scaled type size.
    const qsizetype digits =
        std::max(valueText(parameter_.min).size(), valueText(*parameter_.max).size());
    const auto characters = static_cast<double>(digits + unit.size() + 1);
    field_->setFixedWidth(qRound(theme::scaled(type::kBodyLarge.size) * characters) + 24);
    heading_.add(stackBelow(field_->minimumWidth() + qRound(theme::scaled(kNarrowestLabel))));
}

void NumericSlider::report(double value) {
    // The value is stored before changed_ runs, so a value the callback sets in turn is not
    // overwritten here.
    setValue(value);
    if (changed_) changed_(value);
}

}  // namespace talvine::desk
