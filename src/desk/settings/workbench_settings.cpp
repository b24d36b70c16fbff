/*
 * Assembles the settings panel with all its sections built once and stacked in one place, so that
 * switching only changes which one is visible. The section comes from outside: the chooser merely
 * calls the `selectSection` hook, and the panel follows when `setState` brings the new state.
 * `refresh` derives the title, the chooser, the preview strip and the visible section from that
 * state and the workspace. It runs after a change of state and also as a follower of the fields.
 */
#include "desk/settings/workbench_settings.hpp"

#include <QLayout>

#include "desk/kit/kit.hpp"
#include "desk/settings/sections.hpp"
#include "desk/settings/settings_actions.hpp"
#include "desk/settings/settings_fields.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kTallestPreviewStrip = 144;
constexpr int kGroupGap = 10;

QWidget* sectionList(const SettingsGroups& groups) {
    return scrolling(column(spacing(kGroupGap), padding(0, 0, 0, kGroupGap), groups));
}

}  // namespace

const std::array<SettingsSectionInfo, 4>& settingsSections() {
    // One index serves this table, the chooser's entries, `sections_` and the enumeration, so a
    // section must be added or moved in all four alike.
    static const std::array<SettingsSectionInfo, 4> sections{{
        {SettingsSection::Layout, "layout", {"Font & layout", "字体排版"}, Icon::FontDownload},
        {SettingsSection::Paper, "paper", {"Paper", "纸张"}, Icon::Description},
        {SettingsSection::Ink, "ink", {"Ink", "笔迹"}, Icon::Gesture},
        {SettingsSection::Presets, "presets", {"Presets", "参数预设"}, Icon::Bookmarks},
    }};
    return sections;
}

// Members are initialised in the order of their declaration. `actions_` is given `fields_` and
// `hooks_`, so both must stay declared before it.
WorkbenchSettings::WorkbenchSettings(Workspace& workspace, SettingsHooks hooks)
    : WorkbenchPanel({}, Icon::Tune),
      hooks_(std::move(hooks)),
      fields_(new SettingsFields(workspace, this)),
      actions_(new SettingsActions(*fields_, hooks_, this)),
      previewStrip_(named("compact-layout-preview", stack(padding(0, 0, 0, 8)).widget())) {
    sections_ = {
        sectionList({fontSettings(*fields_, *actions_), layoutPresetSettings(*fields_),
                     spacingSettings(*fields_, hooks_.setDragging)}),
        sectionList(paperSettings(*fields_, *actions_)),
        sectionList(inkSettings(*fields_)),
        sectionList({presetSettings(*fields_, *actions_)}),
    };
    QWidget* content = column(previewStrip_, expanded(stack(sections_)));
    onResize(content, [this](QSize size) {
        // A quarter of the content's height up to the limit: 400 gives 100, and from 576 on the
        // strip stays at 144.
        previewStrip_->setFixedHeight(std::min(kTallestPreviewStrip, size.height() / 4));
    });
    setBody(column(spacing(8), sectionChooser(), expanded(content)));
    // Must come last, because `follow` calls `refresh` at once, and that needs the chooser and the
    // sections to exist.
    fields_->follow([this] { refresh(); });
}

QWidget* WorkbenchSettings::sectionChooser() {
    std::vector<Choice> choices;
    for (const SettingsSectionInfo& info : settingsSections()) {
        choices.push_back({.label = info.label, .id = "settings-section-" + info.name});
    }
    chooser_ = dropdown(choices)
                   ->id("settings-section")
                   ->setGraphic(settingsSections().front().icon)
                   ->fill(&ColorScheme::secondaryContainer)
                   ->radius(24)
                   ->onChange([this](int index) {
                       hooks_.selectSection(static_cast<SettingsSection>(index));
                   });
    return chooser_;
}

void WorkbenchSettings::setState(const SettingsPanelState& state) {
    if (state == state_) return;
    state_ = state;
    chooser_->setGraphic(settingsSections()[static_cast<std::size_t>(state.section)].icon);
    // Changing the lock runs the followers, this panel's `refresh` among them, so `state_` must be
    // stored before. The call below covers the case in which the lock stays the same.
    fields_->setLocked(state.locked);
    refresh();
}

void WorkbenchSettings::setCompactPreview(QWidget* preview) {
    // From here on the strip's layout is no longer empty, which `showsCompactPreview` requires,
    // hence the refresh.
    previewStrip_->layout()->addWidget(preview);
    refresh();
}

void WorkbenchSettings::renewFields() {
    fields_->renew();
}

void WorkbenchSettings::refresh() {
    const auto current = static_cast<std::size_t>(state_.section);
    setTitle(state_.wide ? settingsSections()[current].label
                         : Text{"Paper & handwriting", "纸张与笔迹"});
    // The index is kept current even while the chooser is hidden, so it is right when the panel
    // becomes narrow.
    chooser_->setIndex(static_cast<int>(current))->setVisible(!state_.wide);
    previewStrip_->setVisible(showsCompactPreview());
    for (std::size_t index = 0; index < sections_.size(); ++index) {
        sections_[index]->setVisible(index == current);
    }
}

bool WorkbenchSettings::showsCompactPreview() const {
    const Workspace& workspace = fields_->workspace();
    // The strip needs something to show: a text of blanks does not count, and the page index must
    // lie within the pages, which fails while there are none.
    return !state_.wide && state_.section == SettingsSection::Layout && state_.livePreview &&
           previewStrip_->layout()->count() > 0 &&
           !QStringView(workspace.text()).trimmed().isEmpty() &&
           workspace.generation().pageIndex() < workspace.generation().pages().size();
}

}  // namespace talvine::desk
