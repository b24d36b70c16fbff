#pragma once

#include "desk/kit/layout.hpp"
#include "desk/kit/slider.hpp"
#include "desk/kit/text_field.hpp"
#include "desk/models/parameter.hpp"

namespace talvine::desk {

/// A labelled slider over a parameter's range, with a field for typing the number. Typing reports
/// only acceptable numbers; whatever else is left in the field goes when it loses the focus.
class NumericSlider : public QWidget {
public:
    /// The parameter must have a maximum. The field is named `id` and "-number".
    NumericSlider(const Text& name, const QString& id, const QString& unit,
                  const Parameter& parameter);

    NumericSlider* setValue(double value);
    NumericSlider* onChange(std::function<void(double)> changed);

private:
    int decimals() const;
    QString valueText(double value) const;
    void fitField(const QString& unit);
    void report(double value);

    const Parameter& parameter_;
    double value_ = 0;
    std::function<void(double)> changed_;
    kit::Layout heading_;
    kit::Slider* slider_;
    kit::TextField* field_;
};

}  // namespace talvine::desk
