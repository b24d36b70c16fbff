// The fonts in use, and how Latin letters, digits and formulas are written.

#include "base/numeric.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/models/convert.hpp"
#include "desk/settings/font_picker_dialog.hpp"
#include "desk/settings/font_specimen_preview.hpp"
#include "desk/settings/numeric_slider.hpp"
#include "desk/settings/parameter_grid.hpp"
#include "desk/settings/sections.hpp"
#include "desk/settings/settings_actions.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// Fills the outline of the text as a path instead of drawing it as text, placing it in `box` by
// its measured size.
void paintHandwritten(QPainter& painter, const QRectF& box, const FontRun& run,
                      const QColor& color) {
    const SpecimenOutline line = outlineRuns({run}, box.width(), 1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(line.path.translated(boxAt(box.left(), line.size, box).topLeft()), color);
}

/// A font's name, written in that font.
class HandwrittenName : public QWidget {
public:
    void choose(const FontChoice& fonts) {
        name_ = fonts.displayName();
        // No Latin font is passed on, so Latin letters in the name are written in the main font as
        // well.
        families_.choose({fonts.fontOption, std::nullopt, fonts.upload});
    }

    // Measures the name with practically no limit on its width, then rounds up. The extra pixel
    // keeps rounding from making the line too narrow when it is laid out again for painting: a
    // width of 83.2 becomes 85.
    QSize sizeHint() const override {
        const QSizeF size = outlineRuns({run()}, QWIDGETSIZE_MAX, 1).size;
        return {ceil_to<int>(size.width()) + 1, ceil_to<int>(size.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintHandwritten(painter, rect(), run(), contentColor(this, colors().onSurface));
    }

private:
    // Built anew for each measurement and painting, so both use the family that is loaded at that
    // moment.
    FontRun run() const { return {name_, families_.main(), theme::scaled(20)}; }

    QString name_;
    // Runs when a font has loaded. The name's size depends on the font, so the layout is asked
    // again before the repaint.
    PreviewFontFamilies families_{[this] {
        updateGeometry();
        update();
    }};
};

// Waits for the dialog's answer, during which the settings page may go away. The guarded
// `selector` stands for that page: once it is gone, the answer is dropped and `actions` is not
// touched.
Task<> pickFont(QPointer<QWidget> selector, const Workspace* workspace, SettingsActions* actions) {
    FontPickerDialog::OtherSources sources{[actions] { actions->uploadFont(); }};
    // Left empty when local fonts are not offered, which makes the dialog leave out that button.
    if (actions->offersLocalFonts())
        sources.localLibrary = [actions] { actions->chooseLocalFont(); };
    auto* dialog = new FontPickerDialog(workspace->fonts(), Specimen::of(*workspace), sources);
    const std::optional<QString> font = co_await dialog->ask(selector);
    if (selector && font) actions->selectFont(*font);
}

// Shows either the chosen font's name with a badge for its origin, or a prompt when there is none.
// The parts exist from the start and are switched by visibility.
QWidget* fontSelector(SettingsFields& fields, SettingsActions& actions) {
    const Text title{"Handwriting font", "手写字体"};
    auto* name = new HandwrittenName;
    Label* prompt =
        label({"Choose a bundled font", "选择内置字体"})->color(&ColorScheme::onSurfaceVariant);
    Label* origin = badge();
    Tile* selector =
        tile(fieldStyle(), row(padding(16, 10, 8, 10), spacing(6),
                               expanded(wrap(spacing(6, 2), name, prompt, origin)),
                               label({"Browse", "换字体"}, type::kLabelLarge)
                                   ->maxLines(1)
                                   ->color(&ColorScheme::primary),
                               iconView(Icon::ChevronRight, 18)->color(&ColorScheme::primary)))
            ->id("font-picker-trigger")
            ->accessibleId("font-select")
            ->spokenName(title);
    selector->onClick(
        [&fields, &actions, selector] { pickFont(selector, &fields.workspace(), &actions); });
    fields.follow([&fields, selector, name, prompt, origin] {
        const FontChoice fonts = Specimen::of(fields.workspace()).fonts;
        // An empty display name means that no font is chosen.
        const bool isChosen = !fonts.displayName().isEmpty();
        name->choose(fonts);
        name->setVisible(isChosen);
        prompt->setVisible(!isChosen);
        origin->setLabel(fonts.upload ? Text{"Imported", "已导入"} : Text{"Bundled", "内置"})
            ->setVisible(isChosen);
        // The name is painted as outlines, which assistive tools cannot read, so it is also given
        // as a description.
        selector->setAccessibleDescription(fonts.displayName());
    });
    return settingsFieldLabel(title, fields.lockable(selector));
}

QWidget* liveSpecimen(SettingsFields& fields) {
    auto* preview = named("font-specimen-preview", new FontSpecimenPreview);
    fields.follow([&fields, preview] { preview->setSpecimen(Specimen::of(fields.workspace())); });
    return preview;
}

QWidget* uploadedFontRow(SettingsFields& fields, SettingsActions& actions) {
    Label* name = label()->maxLines(1);
    fields.follow([&fields, name] {
        // The label keeps the old name after the upload is removed. That does not show, because
        // the row is visible only while there is a font file.
        if (const auto& upload = fields.workspace().fontFile()) name->setLabel(upload->name());
    });
    Button* remove = iconButton(Icon::Close, {"Remove", "移除"})
                         ->compact()
                         ->graphicSize(18)
                         ->onClick([&actions] { actions.clearUploadedFont(); });
    return fields.shownWhen(
        [&fields] { return fields.workspace().fontFile().has_value(); },
        row(spacing(8), iconView(Icon::FontDownload, 18), expanded(name), fields.lockable(remove)));
}

/// Repaints `menu` when the font has loaded.
Graphic latinSample(const QString& key, QWidget* menu) {
    // Made a child of the menu, so it lives as long as the sample that paints with it. The whole
    // window is repainted because the font may finish loading long after the menu was first drawn.
    auto* families = new PreviewFontFamilies([menu] { menu->window()->update(); }, menu);
    families->choose({.latinFontOption = key});
    // The width follows the text scale, while the height stays at 24.
    return {{qRound(theme::scaled(96)), 24},
            [families](QPainter& painter, const QRectF& box, const QColor& color) {
                // The family is asked for at each painting, so a font that loads later appears
                // without building the sample again.
                paintHandwritten(painter, box, {"Aa Bb 123", families->latin(), theme::scaled(18)},
                                 color);
            }};
}

QWidget* latinFontMenu(SettingsFields& fields) {
    Dropdown* menu = dropdown({});
    std::vector<Choice> choices{{{"Use main font", "跟随主字体"}}};
    // Runs parallel to `choices`, with the same index for the same entry. Index 0 holds no value
    // and stands for following the main font, so the first named font is at 1 and the second at 2.
    // An entry added to one list must be added to the other.
    std::vector<std::optional<QString>> options{std::nullopt};
    for (const LatinFontName& font : latin_font_names) {
        const QString key = toQString(font.key);
        choices.push_back(
            {.label = toQString(font.display_name), .sample = latinSample(key, menu)});
        options.emplace_back(key);
    }
    menu->setChoices(choices)->onChange(fields.edited([options](Settings& settings, int index) {
        // Choosing index 0 stores an empty option, which removes an earlier Latin font.
        settings.latinFontOption = options[static_cast<std::size_t>(index)];
    }));
    fields.onRenewal([menu](const QString& suffix) { menu->id("latin-font" + suffix); });
    fields.follow([&fields, menu, options] {
        // The way back from the stored key to its place in the list, the reverse of the change
        // handler above.
        menu->setIndex(static_cast<int>(
            std::ranges::find(options, fields.settings().latinFontOption) - options.begin()));
    });
    return settingsFieldLabel({"English font", "英文字体"}, fields.lockable(menu));
}

QWidget* latinScaleSlider(SettingsFields& fields) {
    auto* scale = new NumericSlider(labelOf(latinFontScaleParameter), "latin-font-scale", "%",
                                    latinFontScaleParameter);
    fields.follow([&fields, scale] { scale->setValue(fields.settings().latinFontScale); });
    return fields.lockable(scale)->onChange(fields.edited([](Settings& settings, double percent) {
        // The slider works with fractions, the setting with whole percent: 87.6 is stored as 88.
        settings.latinFontScale = round_to<int>(percent);
    }));
}

QWidget* mathStyleMenu(SettingsFields& fields) {
    // The order of these two choices must match the values of MathWritingStyle, since the index is
    // cast to the enum and back without a table.
    Dropdown* menu =
        dropdown({{{"Neat", "工整"}}, {{"Loose handwriting", "潦草手写"}}})
            ->setLabel({"Math handwriting", "数学符号笔形"})
            ->setGraphic(Icon::Functions)
            ->helper(
                {"Choose Neat for a handout or Loose for scratch work. Use Ink effects to adjust "
                 "stroke thickness for both text and math.",
                 "讲义誊写可选工整，随手演算可选潦草。要统一调整正文和公式的笔画粗细，请打开「字迹"
                 "滤镜」。"})
            ->onChange(fields.edited([](Settings& settings, int index) {
                settings.mathWritingStyle = static_cast<MathWritingStyle>(index);
            }));
    fields.onRenewal([menu](const QString& suffix) { menu->id("math-writing-style" + suffix); });
    fields.follow(
        [&fields, menu] { menu->setIndex(static_cast<int>(fields.settings().mathWritingStyle)); });
    return fields.lockable(menu);
}

}  // namespace

// The handlers built here and in the functions it calls keep references to `fields` and `actions`,
// so both must outlive the widgets.
QWidget* fontSettings(SettingsFields& fields, SettingsActions& actions) {
    Button* library =
        tonalButton({"Local font library", "本机字体库"}, Icon::FontDownload)->onClick([&actions] {
            actions.chooseLocalFont();
        });
    Button* importFile = outlinedButton({"Import font from file", "从文件导入字体"}, Icon::FileOpen)
                             ->onClick([&actions] { actions.uploadFont(); });
    // The library button appears under the same condition as the one in the picker dialog, so the
    // two places offer the same sources. The two controls for Latin writing share an inner column
    // without the outer spacing, which keeps them together below the menu they belong to.
    return settingsGroup(
        "font", {"Font selection", "字体选择"}, Icon::FontDownload,
        column(spacing(10), fontSelector(fields, actions), liveSpecimen(fields),
               uploadedFontRow(fields, actions),
               fields.shownWhen([&actions] { return actions.offersLocalFonts(); },
                                fields.lockable(library)),
               fields.lockable(importFile), latinFontMenu(fields),
               column(latinScaleSlider(fields),
                      fields.settingSwitch({"Use English font for digits", "数字跟随英文字体"},
                                           &Settings::latinDigits)),
               mathStyleMenu(fields)));
}

}  // namespace talvine::desk
