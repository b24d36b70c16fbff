/*
 * Lets the user choose a named palette or set either of two colours, and shows the result on a
 * sample tile. Chips, the restore button, the retry button and the colour dialog all end in apply,
 * which updates colors_ and the widgets at once and only then waits for the setter to save. If
 * saving fails, the colours stay and a row with a retry button appears. The coroutines can outlast
 * the editor, so each checks that it is still alive before touching it again.
 */
#include "desk/kit/theme_color_editor.hpp"

#include <QAccessible>

#include "desk/kit/color_picker.hpp"
#include "desk/kit/kit.hpp"
#include "desk/theme/ornaments.hpp"

namespace talvine::desk::kit {
namespace {

using theme::ColorPair;

// The colours are resolved while painting, not here, so a flower given scheme colours follows a
// later change of scheme.
Graphic paletteFlower(QSize size, ThemedColor primary, ThemedColor secondary) {
    return {size, [=](QPainter& painter, const QRectF& box, const QColor&) {
                theme::paintPaletteFlower(painter, box, primary.value(), secondary.value());
            }};
}

std::vector<ColorPreset> themePresets(const QColor& defaultColor) {
    return {{{"Default", "默认色"}, defaultColor},
            {{"Blue", "蓝色"}, theme::argb(0xFF438FC1)},
            {{"Purple", "紫色"}, theme::argb(0xFF7955A3)},
            {{"Teal", "青色"}, theme::argb(0xFF168478)}};
}

}  // namespace

/// A sample tile with a palette's name and flower.
class ThemeColorEditor::Proof : public Surface {
public:
    Proof() : Surface({}), name_(label({}, type::kHeadlineSmall)), flower_(iconView({})) {
        row(padding(16), spacing(8), expanded(name_), flower_).attachTo(this);
    }

    // Has to be called before the tile is shown, since the constructor leaves the name and the
    // flower empty.
    void present(const Text& name, const ThemedColor& primary, const ThemedColor& secondary) {
        name_->setLabel(name);
        flower_->setGraphic(paletteFlower({58, 64}, primary, secondary));
        // Passed on as a function of the scheme, so that the tint is mixed with the surface of
        // whichever scheme is in force.
        const auto wash = [primary](const ColorScheme& scheme) {
            return theme::over(theme::withAlpha(primary.value(), 0.14), scheme.surface);
        };
        setBox({.fill = wash, .border = &ColorScheme::outlineVariant, .radius = 24});
    }

private:
    Label* name_;
    GraphicView* flower_;
};

ThemeColorEditor::ThemeColorEditor(const ColorPair& colors, Setter setPalette)
    : colors_(colors),
      setPalette_(std::move(setPalette)),
      primary_{&ColorPair::primary, {"Primary color", "主色"}, "primary-theme-color"},
      secondary_{&ColorPair::secondary, {"Secondary color", "辅助色"}, "secondary-theme-color"},
      proof_(new Proof),
      restoreButton_(
          textButton({"Restore default palette", "恢复默认配色"}, Icon::Restore)->onClick([this] {
              apply({});
          })) {
    const Text help{
        "The primary color highlights generation and navigation. The accent color highlights "
        "sliders, switches, and parameter choices. Set paper and ink separately in the workbench.",
        "主色用于生成和导航，辅助色用于滑块、开关和参数选项。纸张和墨色在工作台单独设置。"};
    const Text notSaved{"Color applied for this session. Unable to save it on this device.",
                        "颜色已应用，但此设备暂时无法保存，下次启动可能需要重新选择。"};
    saveFailure_ = row(spacing(8), expanded(label(notSaved)->color(&ColorScheme::error)),
                       textButton({"Retry", "重试"})->onClick([this] { apply(colors_); }));
    kit::setAccessibleName(saveFailure_, notSaved);

    // Made beforehand because C++ does not fix the order in which arguments are evaluated; this
    // way the primary row is created before the secondary one.
    QWidget* primaryRow = roleRow(primary_);
    column(padding(16, 8, 16, 16),
           card(column(padding(16), label({"Theme colors", "主题配色"}, type::kTitleLarge), gap(4),
                       note(help), gap(12), proof_, gap(12), paletteChips(), gap(8), primaryRow,
                       roleRow(secondary_), aligned(Qt::AlignLeft, restoreButton_), saveFailure_)))
        .attachTo(this);
    saveFailure_->hide();
    // Comes last, because refresh needs the chips and both role rows to exist.
    refresh();
}

// The chips are stored in the order of namedPalettes, and refresh relies on equal indexes. Each
// click handler holds its own copy of the pair.
Layout ThemeColorEditor::paletteChips() {
    for (const theme::NamedPalette& palette : theme::namedPalettes()) {
        const ColorPair& pair = palette.colors;
        chips_.push_back(chip(palette.name, paletteFlower({24, 24}, pair.primary, pair.secondary))
                             ->id("palette-" + palette.id)
                             ->onClick([this, pair] { apply(pair); }));
    }
    return wrap(spacing(8, 6), chips_);
}

// The handler keeps a reference to the role, so this must be given a member such as primary_,
// never a temporary. pick then takes a copy.
QWidget* ThemeColorEditor::roleRow(Role& role) {
    role.row = listRow(role.title)->id("pick-" + role.keyPrefix)->inset(8)->trailing(Icon::Edit);
    return role.row->onClick([this, &role] { pick(role); });
}

// Brings every widget into line with colors_. A pair that matches no named palette gives a null
// current, so the tile reads as custom and no chip is selected.
void ThemeColorEditor::refresh() {
    const theme::NamedPalette* current = theme::findNamedPalette(colors_);
    proof_->present(current ? current->name : Text{"Custom palette", "自定义配色"},
                    &ColorScheme::primary, &ColorScheme::secondary);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        chips_[i]->setSelected(&theme::namedPalettes()[i] == current);
    }
    for (const Role* role : {&primary_, &secondary_}) {
        const QColor& color = colors_.*role->color;
        role->row->setGraphic(colorSwatch(color))->setSubtitle(theme::hexOf(color));
    }
    restoreButton_->setVisible(!colors_.isDefault());
}

Task<> ThemeColorEditor::apply(ColorPair colors) {
    const QPointer<ThemeColorEditor> alive(this);
    // Numbers the calls so that only the latest reports a failure. If a second palette is chosen
    // while the first is being saved, the first resumes with 1 against a counter of 2 and ends
    // silently.
    const int generation = ++applyGeneration_;
    colors_ = colors;
    saveFailure_->hide();
    refresh();

    // Without a setter this stays false, and the pair counts as unsaved.
    bool saved = false;
    if (setPalette_) saved = co_await setPalette_(colors);
    // The test of alive has to come before applyGeneration_, which is a member of the editor.
    if (saved || !alive || generation != applyGeneration_) co_return;
    saveFailure_->show();
    // Sent after the row is shown, so that assistive technology announces a message that is
    // already visible.
    QAccessibleEvent alert(saveFailure_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// The role is taken by value because the coroutine waits while the dialog is open, and the editor
// that holds the original may be deleted meanwhile.
Task<> ThemeColorEditor::pick(Role role) {
    const QPointer<ThemeColorEditor> alive(this);
    auto* proof = new Proof;
    // Works on a copy of the pair, so trying out colours changes only the sample tile in the
    // dialog; colors_ stays as it is until a choice is made.
    const auto showCandidate = [proof, pair = colors_,
                                color = role.color](const QColor& candidate) {
        ColorPair tried = pair;
        tried.*color = candidate;
        proof->present(theme::hexOf(candidate), tried.primary, tried.secondary);
    };
    // Fills the sample before the dialog reports its first change.
    showCandidate(colors_.*role.color);

    auto* dialog = new ColorPickerDialog(role.keyPrefix, role.title, colors_.*role.color,
                                         themePresets(ColorPair{}.*role.color));
    dialog->setPreview(proof);
    dialog->onChange(showCandidate);
    const std::optional<QColor> chosen = co_await dialog->ask(this);
    if (!alive || !chosen) co_return;

    // Read again after the wait, so that only the edited colour is replaced and a change made to
    // the other one in the meantime is kept.
    ColorPair pair = colors_;
    pair.*role.color = *chosen;
    apply(pair);
}

}  // namespace talvine::desk::kit
