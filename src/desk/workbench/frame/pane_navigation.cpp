/*
 * Provides the side rail and the foot bar, which both send the user's choice to the workbench
 * state and take their highlight back from it. A click never marks a button directly: the state
 * changes, its signal arrives, and the selection is worked out anew. The rail also listens to the
 * fine inspector, which suspends its highlight and is closed when a tool is picked. Both widgets
 * paint their own backdrop or indicator behind the buttons.
 */
#include "desk/workbench/frame/pane_navigation.hpp"

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/theme/ornaments.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kRailWidth = 108;
constexpr int kExpandedRailWidth = 134;
constexpr QMargins kRailListInset(4, 12, 4, 12);
constexpr QSizeF kBudSize(94, 157);
constexpr int kBudFoot = 16;
/// The bud grows only where it stays clear of the tools.
constexpr int kBudFromHeight = 570;
constexpr double kBudBelowTextScale = 1.5;

constexpr QMargins kBarInset(4, 2, 4, 2);
constexpr int kIndicatorStrip = 4;
constexpr QSizeF kIndicatorSize(22, 3);
constexpr int kPaneCount = 3;

}  // namespace

// A slot can hold an inspector with no selection, and that counts as none. The result is a copy,
// independent of the slot.
std::optional<FineInspectorSlot::Inspector> activeInspector(WorkbenchState& state) {
    const auto& inspector = state.fineInspector().value();
    return inspector && inspector->hasSelection ? inspector : std::nullopt;
}

ToolRail::ToolRail(WorkbenchState& state) : state_(state) {
    const Layout list = column(padding(kRailListInset.left(), kRailListInset.top()), spacing(4));
    // Adds the button to the layout and to tools_ together, so refresh can measure and mark every
    // tool in the list.
    const auto addTool = [&](const QString& name, const Text& label, Icon icon,
                             std::optional<SettingsSection> section) {
        Button* button =
            textButton(label, icon)->id("workspace-tool-" + name)->inset(5)->alignStart();
        tools_.push_back({button->onClick([this, section] { select(section); }), section});
        list.add(button);
    };
    addTool("edit", {"Edit", "文字"}, Icon::Edit, std::nullopt);
    for (const SettingsSectionInfo& info : settingsSections()) {
        addTool(info.name, info.label, info.icon, info.section);
    }
    stack(scrolling(list)).attachTo(this);
    connect(&state, &WorkbenchState::changed, this, &ToolRail::refresh);
    connect(&state.fineInspector(), &FineInspectorSlot::changed, this, &ToolRail::refresh);
    // New label texts change the size hints, so the rail's width has to be worked out again.
    onLookChange(this, [this] { refresh(); });
}

void ToolRail::select(std::optional<SettingsSection> section) {
    // Closed before the switch, so the inspector does not remain in front of the chosen tool. The
    // local copy stays valid even if closing empties the slot.
    if (const auto inspector = activeInspector(state_)) inspector->close();
    section ? state_.selectSettingsSection(*section) : state_.selectPane(Pane::Editor);
}

void ToolRail::refresh() {
    // Wider than its class gives when a label would otherwise break, as "Font & layout" would.
    int widest = 0;
    for (const Tool& tool : tools_) {
        widest = std::max(widest, tool.button->sizeHint().width());
    }
    // With a widest button of 120 this gives 128. The rail is then 128 wide in the narrower
    // classes, where 108 would be too little, and 134 when expanded.
    const int least = widest + kRailListInset.left() + kRailListInset.right();
    setFixedWidth(std::max(
        least, state_.widthClass() == WorkbenchWidth::Expanded ? kExpandedRailWidth : kRailWidth));
    const bool inspecting = activeInspector(state_).has_value();
    std::optional<SettingsSection> shown;
    // Left empty for the editor and also for the preview. An empty value equals the editor tool's
    // empty section, so "Edit" is marked in both cases.
    if (state_.pane() == Pane::Settings) shown = state_.settingsSection();
    for (const Tool& tool : tools_) {
        // While an inspector is active no tool is marked, whatever the pane.
        tool.button->setSelected(!inspecting && tool.section == shown);
    }
}

void ToolRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBox(
        painter, rect(),
        {.fill = theme::byBrightness(&ColorScheme::surfaceContainerLow, theme::argb(0x52000000)),
         .border = &ColorScheme::outlineVariant,
         .radius = 28});
    // The box above is always painted; these tests only skip the bud. A height of exactly 570 or a
    // text scale of exactly 1.5 already does.
    if (height() <= kBudFromHeight || state_.widthClass() != WorkbenchWidth::Expanded ||
        theme::Theme::instance().textScale() >= kBudBelowTextScale) {
        return;
    }
    // Centred across and 16 above the bottom: in a rail of 134 by 700 the corner is at (20, 527).
    const QPointF corner((width() - kBudSize.width()) / 2, height() - kBudFoot - kBudSize.height());
    painter.setRenderHint(QPainter::Antialiasing);
    theme::paintAtelierBud(painter, {corner, kBudSize},
                           {.line = theme::withAlpha(colors().onSurfaceVariant, 0.7),
                            .leaf = theme::withAlpha(colors().secondary, 0.14),
                            .bud = theme::withAlpha(colors().primary, 0.34)});
}

PaneBar::PaneBar(WorkbenchState& state) {
    const auto entry = [&state](Pane pane, const char* identifier, const Text& label, Icon icon) {
        Button* button = textButton(label, icon)->id(identifier)->stacked()->graphicSize(20);
        button->onClick([&state, pane] { state.selectPane(pane); });
        // The button is the context object, so its connection ends with it. The pane is captured
        // by value and the state by reference, so the state must outlive the bar.
        connect(&state, &WorkbenchState::changed, button,
                [&state, button, pane] { button->setSelected(state.pane() == pane); });
        return button;
    };
    // The entries must stand in the numeric order of Pane, because the indicator uses the enum
    // value as its column. The extra bottom padding keeps its strip clear of the buttons.
    grid([](int) { return kPaneCount; },
         padding(kBarInset.left(), kBarInset.top(), kBarInset.right(),
                 kBarInset.bottom() + kIndicatorStrip),
         entry(Pane::Editor, "back-to-editor", {"Edit", "文字"}, Icon::Edit),
         entry(Pane::Settings, "open-paper", {"Settings", "参数"}, Icon::Tune),
         entry(Pane::Preview, "open-preview", {"Preview", "预览"}, Icon::Visibility))
        .attachTo(this);
    connect(&state, &WorkbenchState::changed, this,
            [this, &state] { indicator_.animateTo(static_cast<int>(state.pane())); });
}

void PaneBar::paintEvent(QPaintEvent*) {
    const QRectF bar = rect().marginsRemoved(kBarInset);
    // The half step moves from a column's left edge to its middle. For a widget 300 wide the bar
    // starts at 4 and spans 292, so value 1 gives 4 + 1.5 * 292 / 3 = 150. Fractional values
    // during the animation fall between columns.
    const double centre = bar.left() + (indicator_.value() + 0.5) * bar.width() / kPaneCount;
    const QPointF corner(centre - kIndicatorSize.width() / 2,
                         bar.bottom() - kIndicatorSize.height());
    QPainter painter(this);
    fillRounded(painter, {corner, kIndicatorSize}, kStadium, colors().primary);
}

}  // namespace talvine::desk
