/*
 * Builds grids of parameter controls whose contents live in the settings, not in the widgets. An
 * edit stores text under the parameter's key, and follow callbacks write the stored text back to
 * the field and, where there is one, the slider. Field and slider thus meet only through the
 * stored value; neither sets the other directly. The controls keep references to the fields object
 * and the parameters, so both must outlive them.
 */
#include "desk/settings/parameter_grid.hpp"

#include "base/numeric.hpp"
#include "desk/kit/kit.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kNarrowestCell = 140;
constexpr int kColumnGap = 8;
constexpr int kRowGap = 12;
constexpr int kMostDivisions = 1000;

TextField* parameterField(SettingsFields& fields, const Parameter& parameter) {
    const QString key = parameter.key;
    TextField* field = textField()
                           ->keyboard(Qt::ImhFormattedNumbersOnly)
                           ->validator([&parameter](const QString& text) {
                               // An empty Text means that there is nothing to report. The check
                               // only words an error; it does not hold back the store below.
                               return parameter.accepts(text) ? Text() : invalidSettingsMessage();
                           })
                           ->onChange(fields.edited([key](Settings& settings, const QString& text) {
                               settings.values.set(key, text);
                           }));
    setAccessibleName(field->editor(), labelOf(parameter));
    fields.onRenewal(
        [field, key](const QString& suffix) { field->id(key + suffix)->setError({}); });
    fields.follow([&fields, field, key] {
        const Settings& settings = fields.settings();
        field->setText(settings.values.value(key));
        // A strikethrough parameter needs the strikethrough switched on as well as unlocked
        // fields; other parameters depend on the lock alone.
        field->setEnabled(!fields.locked() &&
                          (!isStrikethroughKey(key) || settings.strikethroughEnabled));
    });
    return field;
}

/// Where a layout slider ends until a larger number is typed.
double usualMaximum(const QString& key) {
    constexpr double kWidestWordSpacing = 100;
    constexpr double kWidestLineSpacing = 400;
    constexpr double kLargestFontSize = 256;
    if (key == "word_spacing") return kWidestWordSpacing;
    // Every key other than the two spacings gets the font size limit.
    return key == "line_spacing" ? kWidestLineSpacing : kLargestFontSize;
}

/// A whole-number field over a slider whose scale grows to hold whatever was typed.
class LayoutParameter : public QWidget {
public:
    LayoutParameter(SettingsFields& fields, const Parameter& parameter,
                    std::function<void(bool)> onDrag)
        : fields_(fields),
          parameter_(parameter),
          onDrag_(std::move(onDrag)),
          slider_(slider(0, 1)) {
        // The scale of 0 to 1 given at construction is a placeholder that showValue() replaces.
        slider_->id(key() + "-slider")
            ->spokenName(labelOf(parameter))
            ->valueText(wholeText)
            ->onChange([this](double position) { store(wholeText(position)); })
            ->onDrag([this](bool dragging) { setDragging(dragging); });
        // Overrides the decimal keyboard that parameterField() has set.
        TextField* field = parameterField(fields, parameter)->keyboard(Qt::ImhDigitsOnly);
        column(field, fields.lockable(slider_)).attachTo(this);
        setFocusProxy(field);
        fields.follow([this] { showValue(); });
    }

    ~LayoutParameter() override {
        // The handler uses dragMax_ and onDrag_, so it is taken off before those members are
        // destroyed. A drag still under way is then reported as ended, so that the listener is not
        // left waiting.
        slider_->onDrag({});
        if (dragMax_) onDrag_(false);
    }

private:
    static QString wholeText(double position) {
        return QString::number(round_to<qlonglong>(position));
    }

    QString key() const { return parameter_.key; }

    /// The stored text as the whole number that the field accepts, such as 12 or 1e2.
    double currentValue() const {
        const QString text = fields_.settings().values.value(key());
        const std::optional<double> value = readNumber(text);
        // "12" gives 12 and "1e2" gives 100, while "12.5", "12.0" and unreadable text put the
        // slider at the minimum. The stored text itself stays as typed.
        const bool whole = value && *value == std::round(*value) && !text.contains('.');
        return whole ? *value : parameter_.min;
    }

    double maximum() const {
        // A line spacing of 120 gives a scale up to 400, and one of 500 a scale up to 500. During
        // a drag the frozen maximum wins; otherwise dragging down from 500 would shrink the scale
        // under the pointer.
        return dragMax_.value_or(std::max(usualMaximum(key()), currentValue()));
    }

    void showValue() {
        // A range of 0 to 400 gets 400 steps of 1; one of 0 to 4000 is capped at 1000 steps of 4.
        // At least one step remains when the range rounds to nothing.
        const int divisions =
            std::clamp(round_to<int>(maximum() - parameter_.min), 1, kMostDivisions);
        slider_->setScale(parameter_.min, maximum(), divisions)->setNumber(currentValue());
    }

    void store(const QString& text) {
        // Slider positions that round to the text already stored do not count as an edit.
        if (text == fields_.settings().values.value(key())) return;
        fields_.settings().values.set(key(), text);
        fields_.workspace().edit();
    }

    void setDragging(bool dragging) {
        // At the start, maximum() runs while dragMax_ is still empty, so it freezes the scale then
        // in use. At the end, the scale is worked out afresh from the value reached.
        dragMax_ = dragging ? std::optional(maximum()) : std::nullopt;
        showValue();
        onDrag_(dragging);
    }

    SettingsFields& fields_;
    const Parameter& parameter_;
    std::function<void(bool)> onDrag_;
    Slider* slider_;
    /// The scale stands still for as long as a drag lasts.
    std::optional<double> dragMax_;
};

QWidget* gridOf(const ParameterRows& rows,
                const std::function<QWidget*(const Parameter&)>& controlFor) {
    const auto columns = [](int width) {
        // Where scaled() leaves 140 as it is, two columns need a width of 2 * 140 + 8 = 288.
        return width >= 2 * theme::scaled(kNarrowestCell) + kColumnGap ? 2 : 1;
    };
    const Layout cells = grid(columns, spacing(kColumnGap, kRowGap));
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Parameter* parameter = rows[index];
        // Flipping the lowest bit pairs rows 0 and 1, 2 and 3, and so on. With three rows, row 2
        // would pair with row 3, which does not exist, so it gets an empty Text.
        const std::size_t beside = index ^ 1;
        QWidget* cell = settingsFieldLabel(labelOf(*parameter), controlFor(*parameter),
                                           beside < rows.size() ? labelOf(*rows[beside]) : Text());
        cell->setProperty(kAccessibleIdProperty, parameter->key);
        cells.add(named(QString("parameter-") + parameter->key, cell));
    }
    return cells;
}

}  // namespace

Text labelOf(const Parameter& parameter) {
    return {parameter.enLabel, parameter.zhLabel};
}

Text invalidSettingsMessage() {
    return {"Enter text, select a font and check page dimensions, margins and parameters.",
            "请输入文字、选择字体，并检查纸张尺寸、边距和参数。"};
}

ParameterRows parametersWhere(const std::function<bool(const QString&)>& test) {
    ParameterRows rows;
    // The rows point into renderParameters and copy nothing, so they are valid only as long as
    // that table.
    for (const Parameter& parameter : renderParameters) {
        if (test(parameter.key)) rows.push_back(&parameter);
    }
    return rows;
}

bool isStrikethroughKey(const QString& key) {
    return key.startsWith("strikethrough_");
}

QWidget* parameterGrid(SettingsFields& fields, const ParameterRows& rows) {
    return gridOf(rows,
                  [&](const Parameter& parameter) { return parameterField(fields, parameter); });
}

QWidget* parameterSliderGrid(SettingsFields& fields, const ParameterRows& rows,
                             const std::function<void(bool)>& onDrag) {
    return gridOf(rows, [&](const Parameter& parameter) {
        // Keeps its own copy of onDrag, as it goes on calling it after this function has returned.
        return new LayoutParameter(fields, parameter, onDrag);
    });
}

}  // namespace talvine::desk
