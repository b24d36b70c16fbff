// The layout preset, size and spacing, and the presets of the whole record.

#include "desk/kit/kit.hpp"
#include "desk/settings/parameter_grid.hpp"
#include "desk/settings/sections.hpp"
#include "desk/settings/settings_actions.hpp"

namespace talvine::desk {

using namespace kit;

QWidget* layoutPresetSettings(SettingsFields& fields) {
    // A name's position here is its segment's index, so both lists must keep the same order:
    // segment 1, "Homework notes", stores "homework". Being static, the list can be used in the
    // callbacks without a capture.
    static const QStringList styles{"standard", "homework"};
    ChoiceStrip* choice =
        segmentedButton({{{"Standard", "标准排版"}}, {{"Homework notes", "作业笔记"}}})
            ->id("layout-style")
            ->stackBelow(170)
            ->onChange(fields.edited(
                [](Settings& settings, int index) { settings.layoutStyle = styles[index]; }));
    fields.follow([&fields, choice] {
        // indexOf gives -1 for a layoutStyle that is in neither place, so an unknown style reaches
        // setIndex as -1 and not as one of the segments.
        choice->setIndex(static_cast<int>(styles.indexOf(fields.settings().layoutStyle)));
    });

    const Text explanation{
        "Adds writing margins and list indentation; long formulas prefer breaks at relation signs. "
        "Keeps your text, font, and background.",
        "正文留白、条目缩进，长公式优先在关系符处换行。保留原文、字体和背景。"};
    return settingsGroup("layout", {"Layout preset", "排版预设"}, Icon::FormatLineSpacing,
                         column(spacing(8), fields.lockable(choice), note(explanation)));
}

// onDrag goes to the slider grid alone; the switches below it do not use it.
QWidget* spacingSettings(SettingsFields& fields, const std::function<void(bool)>& onDrag) {
    // Named one by one, not filtered by a predicate as in the other groups, which fixes both the
    // choice and the order of the rows.
    const ParameterRows rows{findParameter("font_size"), findParameter("line_spacing"),
                             findParameter("word_spacing")};
    return settingsGroup(
        "spacing", {"Size & spacing", "字号与间距"}, Icon::FormatSize,
        column(parameterSliderGrid(fields, rows, onDrag),
               fields.settingSwitch({"Indent first line by two characters", "段首空两格"},
                                    &Settings::firstLineIndent),
               fields.settingSwitch({"Fixed-width text", "中英文等宽"}, &Settings::monospaced),
               fields.settingSwitch({"English spacing", "英文空格优化"},
                                    &Settings::enableEnglishSpacing)));
}

QWidget* presetSettings(SettingsFields& fields, SettingsActions& actions) {
    // action is copied because this helper's parameters are gone by the time of a click. actions
    // is held by reference, so it must outlive the chips.
    const auto preset = [&actions](const Text& name, void (SettingsActions::*action)()) {
        return chip(name)->onClick([&actions, action] { (actions.*action)(); });
    };
    QWidget* chips =
        wrap(spacing(6), preset({"Default settings", "默认参数"}, &SettingsActions::applyDefaults),
             preset({"Small ruled writing", "小字横线纸"}, &SettingsActions::applySmallPreset),
             preset({"Save preset", "保存预设"}, &SettingsActions::savePreset),
             preset({"Load preset", "加载预设"}, &SettingsActions::loadPreset),
             preset({"Export preset", "导出预设"}, &SettingsActions::exportPreset),
             preset({"Import preset", "导入预设"}, &SettingsActions::importPreset));
    // One lockable wrapper covers all six chips, those that save and export included.
    return settingsGroup("presets", {"Presets", "参数预设"}, Icon::Bookmarks,
                         fields.lockable(chips));
}

}  // namespace talvine::desk
