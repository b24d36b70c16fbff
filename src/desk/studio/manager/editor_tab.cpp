/*
 * Keeps one draft in either of two places, the JSON object behind the form or the text of the
 * source field, and `jsonMode_` says which one counts. An edit in either runs change(), which
 * validates the draft, refreshes the displays and reports the outcome. The widgets whose place
 * depends on the room stand in slots, and arrange() clears and refills these when the arrangement
 * changes. Testing and saving go out through the hooks with the package of the latest validation.
 */
#include "desk/studio/manager/editor_tab.hpp"

#include "base/json/value.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/manager/package_form.hpp"
#include "desk/studio/model/ai_prompt.hpp"
#include "desk/studio/model/starter_templates.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr int kTwoPanesWidth = 860;
constexpr int kWrappingChipsWindow = 640;
constexpr int kFixedBarHeight = 520;
constexpr int kFixedStatusHeight = 320;
constexpr int kLargestStatusPercent = 35;

const Text kJsonSource{"JSON source", "JSON 源码"};

}  // namespace

EditorTab::EditorTab(const prepare::TexPackage& draft, Hooks hooks)
    : hooks_(std::move(hooks)), footer_(column(divider(), flexible(scrolling(fixedStatusSlot_)))) {
    ScrollView* body =
        scrolling(column(scrollingBarSlot_, column(padding(20, 4, 20, 16), formSlot_, sourcePane_),
                         scrollingStatusSlot_));
    column(fixedBarSlot_,
           expanded(row(fillHeight(), expanded(body, 13), expanded(sideScroller_, 8))), footer_)
        .attachTo(this);
    // The form must come first, as it creates the `data_` that validate() reads. The status bar
    // does not exist until arrange() first runs.
    showForm(draft);
    validate();
    onResize(this, [this](QSize) { arrange(); });
}

QWidget* EditorTab::templateBar(bool chipsScroll) {
    const Layout chips = (chipsScroll ? row() : wrap()).with(spacing(6));
    chips.with(
        note({"Templates", "快速模板"}),
        chip({"Copy AI Prompt", "复制 AI 提示词"}, Icon::AutoAwesome)->compact()->onClick([this] {
            copyAiPrompt(this, studioAiPrompt(hooks_.allPackages()));
        }));
    for (const prepare::TexPackage& starter : starterTemplates()) {
        // The binding holds its own copies of the hook and the template, so the chip does not
        // depend on the loop variable.
        chips.add(chip(toQString(starter.name))
                      ->compact()
                      ->onClick(std::bind_front(hooks_.openTemplate, starter)));
    }
    // The bar is built anew when the arrangement changes, so the strip has to take its position
    // from `jsonMode_`.
    mode_ = segmentedButton({{{"Visual form", "可视化表单"}}, {kJsonSource}})
                ->setIndex(jsonMode_ ? 1 : 0)
                ->onChange([this](int index) { switchMode(index == 1); });
    if (chipsScroll) return column(padding(20, 10), spacing(8), scrollingSideways(chips), mode_);
    return row(padding(20, 10), spacing(12), expanded(chips), mode_);
}

// Runs as a member initializer: `source_`, `format_` and `sourceStatus_` must be declared before
// `sourcePane_`, or their own initializers would come later and overwrite what is set here.
QWidget* EditorTab::sourcePane() {
    source_ = textArea(kJsonSource)
                  ->id("tex-json-source")
                  ->textStyle(kCodeStyle.leading(1.5))
                  ->lines(14, 24)
                  ->onChange([this](const QString&) { change(); });
    format_ = actionButton({"Format JSON", "格式化 JSON"}, Icon::Code, [this] { formatSource(); });
    Button* copy = actionButton({"Copy JSON", "复制 JSON"}, Icon::ContentCopy,
                                [this] { copyStudioText(this, source_->text()); });
    return column(spacing(8), wrap(spacing(6), format_, copy, sourceStatus_), source_);
}

void EditorTab::arrange() {
    const Arrangement wanted{.chipsScroll = window()->width() < kWrappingChipsWindow,
                             .barScrolls = height() < kFixedBarHeight,
                             .statusScrolls = height() < kFixedStatusHeight};
    // Rebuilds only when a threshold is crossed. In a window 600 wide with the tab 500 high, the
    // chips and the bar scroll but the status stays fixed.
    if (std::exchange(arrangement_, wanted) != wanted) {
        for (const Layout& slot :
             {fixedBarSlot_, scrollingBarSlot_, fixedStatusSlot_, scrollingStatusSlot_}) {
            slot.clear();
        }
        // The buttons are enabled only while there is a package.
        status_ = new DraftStatusBar([this] { hooks_.test(*validation_.package); },
                                     [this] { hooks_.save(*validation_.package); });
        (wanted.barScrolls ? scrollingBarSlot_ : fixedBarSlot_)
            .add(templateBar(wanted.chipsScroll));
        (wanted.statusScrolls ? scrollingStatusSlot_ : fixedStatusSlot_).add(status_);
        footer_->setVisible(!wanted.statusScrolls);
    }
    // At a height of 600 the footer gets at most 210, and its messages scroll within that.
    footer_->setMaximumHeight(height() * kLargestStatusPercent / 100);
    // Needed even without a rebuild, since the width decides on the side pane; a new status bar
    // also has no verdict yet.
    showVerdict();
}

void EditorTab::showForm(const prepare::TexPackage& package) {
    data_ = std::make_shared<json::Ordered>(toJson(package));
    formSlot_.add(packageForm(data_, [this] { change(); }));
    sourcePane_->hide();
}

// Does not report, unlike change(): a rerun because other ids changed is no edit of the draft.
void EditorTab::validate() {
    validation_ = validateDraft(jsonMode_ ? source_->text().toStdString() : json::dump(*data_),
                                hooks_.otherIds());
    showVerdict();
}

void EditorTab::showVerdict() {
    const bool twoPanes = width() >= kTwoPanesWidth && !jsonMode_;
    sideScroller_->setVisible(twoPanes);
    if (twoPanes) sidePane_->showDraft(validation_);
    // The messages move to the status bar when the side pane is hidden, so they are listed in one
    // of the two.
    if (status_) status_->showVerdict(validation_, !twoPanes);
    format_->setEnabled(validation_.package.has_value());
    sourceStatus_->setLabel(statusText(validation_));
}

void EditorTab::change() {
    validate();
    hooks_.report(validation_.passes() ? validation_.package : std::nullopt);
}

void EditorTab::switchMode(bool toJson) {
    if (toJson == jsonMode_) return;
    if (toJson) {
        source_->setText(toQString(json::dump_pretty(*data_)));
        formSlot_.clear();
        sourcePane_->show();
    } else if (validation_.package) {
        showForm(*validation_.package);
    } else {
        // The source cannot become a form, so the strip goes back to JSON. Should this call
        // switchMode() again, the comparison at the top ends it.
        mode_->setIndex(1);
        return;
    }
    jsonMode_ = toJson;
    // Runs after `jsonMode_` is set, so that the draft is read from its new place.
    change();
}

void EditorTab::formatSource() {
    // The ordered parse keeps the keys in the order in which the user wrote them.
    const auto value = json::parse_ordered(source_->text().toStdString());
    if (value) source_->setText(toQString(json::dump_pretty(*value)));
}

}  // namespace talvine::desk::studio
