#include "desk/models/parameter.hpp"

#include <algorithm>
#include <cmath>

#include "desk/models/json_reading.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using enum Parameter::Step;

constexpr Parameter kTable[] = {
    {"font_size", "Font size", "字号", 124, 1},
    {"line_spacing", "Line spacing", "行距", 200, 1},
    {"word_spacing", "Character spacing", "字间距", 1, 0},
    {"width", "Page width", "纸张宽度", 2481, 1},
    {"height", "Page height", "纸张高度", 3507, 1},
    {"top_margin", "Top margin", "上边距", 50, 0},
    {"bottom_margin", "Bottom margin", "下边距", 50, 0},
    {"left_margin", "Left margin", "左边距", 50, 0},
    {"right_margin", "Right margin", "右边距", 50, 0},
    {"line_spacing_sigma", "Line spacing variation", "行距扰动", 0, 0},
    {"font_size_sigma", "Font size variation", "字号扰动", 2, 0},
    {"word_spacing_sigma", "Character spacing variation", "字距扰动", 2, 0},
    {"perturb_x_sigma", "Horizontal variation", "水平扰动", 3, 0},
    {"perturb_y_sigma", "Vertical variation", "垂直扰动", 3, 0},
    {"perturb_theta_sigma", "Rotation variation (radians)", "旋转扰动（弧度）", 0.05, 0, {}, Any},
    {"ink_depth_sigma", "Ink variation", "墨色扰动", 30, 0, {}, Any},
    {"strikethrough_probability", "Strikethrough probability", "删除线概率", 0.005, 0, 1, Any},
    {"strikethrough_width", "Strikethrough width", "删除线宽度", 8, 0, {}, Any},
    {"strikethrough_length_sigma",
     "Strikethrough length variation",
     "删除线长度扰动",
     2,
     0,
     {},
     Any},
    {"strikethrough_width_sigma", "Strikethrough width variation", "删除线宽度扰动", 2, 0, {}, Any},
    {"strikethrough_angle_sigma", "Strikethrough angle variation", "删除线角度扰动", 2, 0, {}, Any},
    {"ink_opacity", "Opacity", "浓淡", 100, 0, 100},
    {"ink_thickness", "Stroke thickness", "笔画粗细", 0, -2, 2, Tenth},
    {"ink_softness", "Edge softness", "边缘柔化", 0, 0, 2, Tenth},
};
constexpr std::size_t kInkParameterCount = 3;

bool isWhole(double value) {
    return value == std::round(value);
}

std::optional<double> numberInRange(const Parameter& parameter, const QString& text) {
    const auto value = readNumber(text);
    if (!value || *value < parameter.min) return std::nullopt;
    if (parameter.max && *value > *parameter.max) return std::nullopt;
    if (parameter.step == Tenth && !isWhole(*value * 10)) return std::nullopt;
    return value;
}

}  // namespace

constexpr std::span<const Parameter> storedParameters = kTable;
constexpr std::span<const Parameter> renderParameters =
    storedParameters.first(storedParameters.size() - kInkParameterCount);
constexpr Parameter latinFontScaleParameter{
    "latin_font_scale", "English font scale", "英文字号比例", 100, 50, 150};

QString Parameter::defaultText() const {
    return decimalText(defaultValue);
}

bool Parameter::accepts(const QString& text) const {
    const auto value = numberInRange(*this, text);
    return value && (!integer() || (isWhole(*value) && !text.contains('.')));
}

std::optional<QString> Parameter::valueFromDraft(const json::Ordered& stored) const {
    const QString text = textForm(stored);
    const auto value = numberInRange(*this, text);
    if (!value) return std::nullopt;
    if (integer()) return decimalText(std::trunc(*value));
    return text.contains('.') ? realText(*value) : decimalText(*value);
}

const Parameter* findParameter(const QString& key) {
    const auto row = std::ranges::find_if(kTable, [&](const Parameter& p) { return key == p.key; });
    return row == std::end(kTable) ? nullptr : row;
}

}  // namespace talvine::desk
