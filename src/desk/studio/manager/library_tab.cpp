/*
 * Builds the tab that lists packages, narrows them by search and filter, and starts their import,
 * export, deletion and reset. The workspace holds the packages: commands go to it, and
 * followWorkspace, run once at construction and then by the changed signal, copies its state back
 * and makes new cards only when the list differs. showMatches then decides which cards are visible
 * from that copy, the search text and the chosen filter. Commands that wait for a dialog or a file
 * are coroutines, so they hold a QPointer to the tab and check it before they use the tab again.
 */
#include "desk/studio/manager/library_tab.hpp"

#include "base/strings.hpp"
#include "desk/kit/confirm.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/workspace.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/model/diagnostic_text.hpp"

namespace talvine::desk::studio {

using namespace kit;
using prepare::TexPackage;

namespace {

// From this tab width on, the search field no longer fills its row. The grid lies inside the
// insets, so its own threshold for two columns is 760 - 2 * 20 = 720.
constexpr int kWideTab = 760;
constexpr int kInset = 20;
constexpr int kSearchWidth = 320;
constexpr int kPasteWidth = 512;

const Text kImportPasted{"Import pasted JSON", "粘贴 JSON 导入"};
const Text kRestoreDefaults{"Restore defaults", "恢复默认"};

// The query must come trimmed and in lower case, as showMatches passes it, because only the
// package's texts are lowered here. It has to occur whole within one text. An empty query matches
// every package, since QString::contains finds it in any string.
bool matches(const TexPackage& package, const QString& query) {
    const QStringList texts = QStringList{toQString(package.name), toQString(package.id),
                                          toQString(package.description)} +
                              packageCommands(package);
    return std::ranges::any_of(texts,
                               [&](const QString& text) { return text.toLower().contains(query); });
}

Task<bool> confirmRemoval(QWidget* from, const Text& question, const Text& answer) {
    return confirm(from, {.message = question, .action = answer, .actionId = "tex-confirm"});
}

// Gives the same type as a file source, so importSource can treat pasted text and a picked file
// alike.
Task<Outcome<std::optional<std::string>>> paste(QWidget* from) {
    auto* dialog = new Dialog<std::string>(kImportPasted);
    TextArea* source = textArea({"JSON source", "JSON 源码"})
                           ->id("tex-paste-source")
                           ->textStyle(kCodeStyle)
                           ->lines(4, 8);
    Button* submit = filledButton(kImportPasted, Icon::Download)->id("tex-paste-import");
    // Hands the text over unparsed. Problems in it come to light in importSource, which shows the
    // diagnostics of the import.
    submit->onClick([=] { dialog->accept(source->text().toStdString()); });
    dialog->setContent(source, kPasteWidth);
    dialog->setActions({dialog->cancelButton(), submit});
    dialog->setInitialFocus(source->editor());
    co_return co_await dialog->ask(from);
}

}  // namespace

LibraryTab::LibraryTab(Workspace& workspace, Actions actions, TexPackageHooks hooks)
    : workspace_(workspace),
      actions_(std::move(actions)),
      hooks_(std::move(hooks)),
      noMatches_(label({"No matching packages", "没有匹配的扩展包"})->align(Qt::AlignHCenter)),
      grid_(grid(columnsFrom(kWideTab - 2 * kInset, 2), spacing(12), fillHeight())) {
    const Text effect{
        "Enabled packages apply automatically to Prepare Text, Formula Preview, and Render Preview "
        "without breaking built-in LaTeX.",
        "开启后自动作用于「整理文本」「公式预览」与「生成预览」；不会破坏原有 LaTeX 语法。"};
    // finder() and actionButtons() run while this layout is put together and set search_,
    // clearSearch_, filters_ and exportCustom_. followWorkspace uses these, so it must not be
    // called before this statement.
    stack(scrolling(column(padding(kInset, 14), spacing(12), note(effect), finder(),
                           actionButtons(), messageCard_, diagnosticsCard_, noMatches_, grid_)))
        .attachTo(this);
    onResize(this, [this](QSize size) {
        // Held at zero, as the difference is negative while the tab is narrower than its two
        // insets. A tab of 700 gives the field 660; one of 900 gives it 320, or its label's width
        // if that is larger, up to the room of 860.
        const int room = std::max(0, size.width() - 2 * kInset);
        // Wide enough for its label where the tab has the room.
        const int wide = std::max(kSearchWidth, search_->minimumSizeHint().width());
        search_->setFixedWidth(size.width() >= kWideTab ? std::min(wide, room) : room);
    });
    connect(&workspace_, &Workspace::changed, this, &LibraryTab::followWorkspace);
    showMessage({});
    followWorkspace();
}

Layout LibraryTab::finder() {
    // Made before the field, which takes it as its trailing control. The handler reads search_
    // only on a click, when the field exists.
    clearSearch_ =
        iconButton(Icon::Close, {"Clear search", "清除搜索"})->compact()->onClick([this] {
            search_->setText({});
            // Called outright, so that the list follows without depending on whether setText runs
            // onChange.
            showMatches();
        });
    search_ = textField({"Search names, IDs, descriptions or commands", "搜索包名、ID、简介或命令"})
                  ->id("tex-search")
                  ->compact()
                  ->textStyle(type::kBodyMedium)
                  ->setGraphic(Icon::Search)
                  ->trailing(clearSearch_)
                  ->onChange([this](const QString&) { showMatches(); });
    filters_ = {{Filter::All, {"All", "全部"}},
                {Filter::Enabled, {"Enabled", "已启用"}},
                {Filter::BuiltIn, {"Built-in", "内置"}},
                {Filter::Custom, {"Custom", "自定义"}}};
    const Layout line = wrap(spacing(8), align(Qt::AlignBottom), search_);
    // By reference, because the chip must be stored in filters_ itself: showMatches labels and
    // selects the chips through it.
    for (FilterChip& entry : filters_) {
        entry.chip = chip(entry.name)->withoutCheck()->onClick([this, filter = entry.filter] {
            filter_ = filter;
            showMatches();
        });
        line.add(entry.chip);
    }
    return line;
}

Layout LibraryTab::actionButtons() {
    // The ids are gathered at the click, not when the button is made, so the file covers the
    // custom packages of that moment.
    exportCustom_ = actionButton({"Export custom packages", "导出自定义包"}, Icon::IosShare,
                                 [this] { exportPackages("custom", customIds()); });
    return wrap(
        spacing(4), actionButton({"New package", "新建扩展包"}, Icon::Add, actions_.create),
        actionButton({"Import JSON file", "导入 JSON 文件"}, Icon::FileOpen,
                     [this] { importSource(hooks_.pick); }),
        actionButton(kImportPasted, Icon::Download,
                     [this] { importSource([this] { return paste(this); }); }),
        actionButton({"Write with AI", "让 AI 帮你写"}, Icon::AutoAwesome,
                     [this] { showTexPackagesGuideDialog(this, workspace_.allTexPackages()); }),
        exportCustom_,
        actionButton(kRestoreDefaults, Icon::Restore, [this] { restoreDefaults(); }));
}

QWidget* LibraryTab::messageCard() {
    Button* close =
        iconButton(Icon::Close, {"Close", "关闭"})->compact()->onClick([this] { showMessage({}); });
    return surface(studioCardStyle(), row(padding(14, 8), spacing(10), iconView(Icon::Info, 20),
                                          expanded(message_->id("tex-library-message")), close));
}

QWidget* LibraryTab::diagnosticsCard() {
    const ThemedColor ink = &ColorScheme::onErrorContainer;
    return issueCard(column(spacing(6),
                            row(spacing(8), iconView(Icon::WarningAmber, 20)->color(ink),
                                expanded(issueCount_->color(ink))),
                            issues_->color(ink)));
}

// The switch and the export carry only the id, while the other actions carry a copy of the package
// as it was when the card was made. followWorkspace makes new cards when the list differs, which
// keeps those copies in step.
PackageCard* LibraryTab::card(const TexPackage& package) {
    const std::string id = package.id;
    return new PackageCard(
        package, {.setEnabled = [this, id](bool on) { workspace_.setTexPackageEnabled(id, on); },
                  .tryOut = std::bind_front(actions_.tryOut, package),
                  .edit = std::bind_front(actions_.edit, package),
                  .exportFile = [this, id] { exportPackages(toQString(id), {id}); },
                  .remove = [this, package] { deletePackage(package); }});
}

void LibraryTab::followWorkspace() {
    // Switching a package keeps the cards, and with them the focus.
    if (Packages all = workspace_.allTexPackages(); all != packages_) {
        // The list and the cards are replaced together, because showMatches takes cards_[i] to be
        // the card of packages_[i].
        packages_ = std::move(all);
        grid_.clear();
        cards_.clear();
        for (const TexPackage& package : packages_) {
            grid_.add(cards_.emplace_back(card(package)));
        }
    }
    // Read on each change, even when the cards stay, and before showMatches, which needs the ids
    // for the look of the cards and the count on the Enabled chip. The export button likewise
    // relies on packages_ being up to date, as customIds reads that copy.
    enabledIds_ = workspace_.enabledTexPackageIds();
    exportCustom_->setEnabled(!customIds().empty());

    // These are the diagnostics of the compiled packages and stay visible while there are any.
    // Those of a single import go to the message card, which can be closed.
    const std::vector<Text> issues =
        diagnosticTexts(workspace_.compiledTexPackages()->diagnostics());
    issueCount_->setLabel(issueCountText(issues.size()));
    issues_->setLabel(asLines(issues, "• "));
    diagnosticsCard_->setVisible(!issues.empty());
    showMatches();
}

// The counts on the chips ignore the search text: with 10 packages, 3 of them enabled, and a query
// that fits one, the chips still say 10 and 3 while one card at most is visible.
void LibraryTab::showMatches() {
    clearSearch_->setVisible(!search_->text().isEmpty());
    for (const FilterChip& entry : filters_) {
        const auto count = std::ranges::count_if(
            packages_, [&](const TexPackage& package) { return accepts(package, entry.filter); });
        entry.chip->setLabel(Text("%1 · %2").arg(entry.name, count))
            ->setSelected(entry.filter == filter_);
    }

    const QString query = search_->text().trimmed().toLower();
    // Stays false for an empty library too, so the notice then appears without any search.
    bool anyShown = false;
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        const bool shown = accepts(packages_[i], filter_) && matches(packages_[i], query);
        cards_[i]->showEnabled(accepts(packages_[i], Filter::Enabled));
        cards_[i]->setVisible(shown);
        anyShown |= shown;
    }
    noMatches_->setVisible(!anyShown);
}

// An empty text hides the card; the close button and a reset clear it in this way.
void LibraryTab::showMessage(const Text& message) {
    message_->setLabel(message);
    messageCard_->setVisible(!message.empty());
}

bool LibraryTab::accepts(const TexPackage& package, Filter filter) const {
    switch (filter) {
        case Filter::Enabled: return is_one_of(package.id, enabledIds_);
        case Filter::BuiltIn: return package.builtIn;
        case Filter::Custom: return !package.builtIn;
        case Filter::All: break;
    }
    return true;
}

std::vector<std::string> LibraryTab::customIds() const {
    std::vector<std::string> ids;
    for (const TexPackage& package : packages_) {
        if (!package.builtIn) ids.push_back(package.id);
    }
    return ids;
}

// The source is taken by value, so it lives in the coroutine's frame for as long as the wait
// lasts. A failure is shown as a message, while an outcome without text ends the import and leaves
// an earlier message standing.
Task<> LibraryTab::importSource(TexPackageHooks::Source source) {
    const QPointer<LibraryTab> self(this);
    const Outcome<std::optional<std::string>> text = co_await source();
    // The tab may have been destroyed during the wait, so this must come before any use of a
    // member.
    if (!self) co_return;
    if (!text) co_return showMessage(text.error().message);
    if (!*text) co_return;

    const prepare::TexPackageImport result = workspace_.importTexPackagesJson(**text);
    std::vector<Text> lines = diagnosticTexts(result.diagnostics);
    // The count goes above the diagnostics: two packages and one diagnostic make a message of two
    // lines, the first being the count.
    lines.insert(lines.begin(),
                 Text{"Imported %1 packages", "已导入 %1 个扩展包"}.arg(result.packages.size()));
    showMessage(asLines(lines));
}

Task<> LibraryTab::exportPackages(QString baseName, std::vector<std::string> ids) {
    const QPointer<LibraryTab> self(this);
    const QString name = baseName + ".talvine-tex.json";
    // Written out before the wait, so the file holds the packages as they were when the export
    // began, whatever changes while the save is pending.
    const std::string text = workspace_.exportTexPackagesJson(ids);
    const Outcome<bool> saved = co_await hooks_.save(name, text);
    // This tests for an error, not for the bool inside the outcome: a save that ends with false
    // but without an error shows no message.
    if (self && !saved) showMessage(saved.error().message);
}

// The package is a copy, because the card that started this may be replaced while the question is
// open.
Task<> LibraryTab::deletePackage(TexPackage package) {
    const QPointer<LibraryTab> self(this);
    const Text question =
        Text{"Delete package %1?", "删除扩展包 %1？"}.arg(displayPackageName(package));
    const Text answer{"Delete", "删除"};
    const bool confirmed = co_await confirmRemoval(this, question, answer);
    if (self && confirmed) workspace_.deleteCustomTexPackage(package.id);
}

Task<> LibraryTab::restoreDefaults() {
    // Without custom packages only the enabled selection is reset, so there is no question.
    // Nothing is waited for on that path, which is why the guard on the tab is needed only in
    // here.
    if (!customIds().empty()) {
        const QPointer<LibraryTab> self(this);
        const Text question{"Delete all custom packages and restore the default selection?",
                            "删除所有自定义包并恢复默认启用状态？"};
        const bool confirmed = co_await confirmRemoval(this, question, kRestoreDefaults);
        if (!self || !confirmed) co_return;
    }
    workspace_.resetTexPackagesToDefaults();
    showMessage({});
}

}  // namespace talvine::desk::studio
