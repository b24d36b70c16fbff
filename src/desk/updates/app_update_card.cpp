/*
 * Builds the app update card and keeps it in step with the `UpdateController`. The constructor
 * lays out the widgets once; after that each `changed` signal makes `refresh` read the whole state
 * again and set labels and visibility from it. Button clicks go the other way, to the controller,
 * the `updateDesktop` action or the release page, and their handlers set no widget themselves. The
 * full form also shows the check button, the startup switch and the release notes.
 */
#include "desk/updates/app_update_card.hpp"

#include "desk/services/host.hpp"
#include "desk/updates/update_notes.hpp"
#include "desk/updates/update_texts.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr double kBytesPerMegabyte = 1024 * 1024;

QString megabytes(qint64 bytes) {
    // One decimal is kept: 1572864 bytes give "1.5".
    return QString::number(static_cast<double>(bytes) / kBytesPerMegabyte, 'f', 1);
}

Text openArchiveLabel() {
    return {"Open update archive", "打开更新压缩包"};
}

/// Once the updater has turned this installation down, the package is offered instead.
bool installsInPlace(const UpdateState& state) {
    // With no problem recorded the optional is empty and compares as different, so
    // `desktopAutomatic` alone decides.
    return state.desktopAutomatic() && state.problem != UpdateProblem::desktopUnavailable;
}

Expander* section(const Text& title, Icon icon, QWidget* text) {
    return expander(title, icon, column(padding(16, 4, 16, 12), text));
}

}  // namespace

void openReleasePage(const QWidget* from, const UpdateState& state) {
    // Without a known release the general releases page opens instead. A failure to open is
    // reported on `from`.
    if (!host().urls.open(state.release ? state.release->page() : releasesPage())) {
        showSnack(from, problemText(UpdateProblem::openFailed));
    }
}

void startUpdate(UpdateController& controller, const Action& updateDesktop) {
    if (controller.state().desktopAutomatic()) {
        updateDesktop();
    } else {
        controller.download();
    }
}

AppUpdateCard::AppUpdateCard(UpdateController& controller, Form form, Action updateDesktop)
    : Surface(form == Form::Full ? cardStyle() : BoxStyle{}),
      controller_(controller),
      full_(form == Form::Full),
      updateDesktop_(std::move(updateDesktop)) {
    setObjectName("app-updates");
    download_ = column(spacing(4), packageName_,
                       section({"Saved location", "文件位置"}, Icon::FolderOpen, path_));
    // `actions` and `sections` set their button and section members while this expression runs.
    // C++ does not fix which of them goes first, so neither may rely on the other's widgets.
    column(padding(full_ ? 20 : 0), spacing(12),
           row(spacing(12), iconView(iconSeal(Icon::SystemUpdate)),
               expanded(label({"App updates", "应用更新"}, type::kTitleMedium))),
           column(spacing(4), installedVersion_, availableVersion_),
           column(spacing(4), status_, problem_, help_), progress_, amount_, download_, actions(),
           sections())
        .attachTo(this);

    connect(&controller, &UpdateController::changed, this, &AppUpdateCard::refresh);
    // The signal only reports later changes, so the first state is applied by hand, once every
    // widget exists.
    refresh();
}

Layout AppUpdateCard::actions() {
    check_ = outlinedButton({"Check for updates", "检查更新"}, Icon::Refresh)
                 ->id("check-updates")
                 ->onClick([this] { controller_.check(); });
    // The label is left empty here and set by `refreshActions`, as it depends on the state.
    start_ = filledButton({}, Icon::Download)->id("download-update")->onClick([this] {
        startUpdate(controller_, updateDesktop_);
    });
    cancel_ = outlinedButton({"Cancel", "取消"})->onClick([this] { controller_.cancel(); });
    finish_ = filledButton({})->id("open-update")->onClick([this] {
        // The state is read at the click, not when the button is built, because a later
        // `desktopUnavailable` problem turns this button from updating in place into opening the
        // archive.
        if (installsInPlace(controller_.state())) return updateDesktop_();
        controller_.open();
    });
    manual_ =
        outlinedButton(openArchiveLabel(), Icon::FolderZip)->id("manual-update")->onClick([this] {
            controller_.open();
        });
    // No member keeps this button, since no refresh changes it.
    Button* releases =
        textButton({"Official releases", "官方发布页"}, Icon::OpenInNew)->onClick([this] {
            openReleasePage(this, controller_.state());
        });
    return wrap(spacing(8, 8), check_, start_, cancel_, finish_, manual_, releases);
}

Layout AppUpdateCard::sections() {
    autoCheck_ =
        switchRow({"Check on startup", "启动时检查更新"})
            ->setSubtitle({"Let you know when a new version is available.", "发现新版本时提醒你。"})
            ->id("auto-check-updates")
            ->onToggle([this](bool enabled) { controller_.setAutoCheck(enabled); });
    preferenceError_ =
        note({"Unable to save update preferences. This change applies to this session only.",
              "更新设置未能保存，将仅对本次运行生效。"})
            ->color(&ColorScheme::error);
    notesSection_ = expander({"Release notes", "更新说明"}, Icon::Notes, notes_);
    const Text instructions{
        "Extracted apps in writable folders update automatically. For protected or managed "
        "locations, open the package and replace the app manually. A failed update restores the "
        "previous version.",
        "解压版可在可写文件夹内自动更新。系统管理或只读目录请打开安装包手动替换；"
        "更新失败会恢复原版本。"};
    return column(
        autoCheck_, preferenceError_,
        section({"Installation instructions", "安装说明"}, Icon::Info, label(instructions)),
        notesSection_);
}

void AppUpdateCard::refresh() {
    const UpdateState& state = controller_.state();
    refreshStatus(state);
    refreshProgress(state);
    refreshActions(state);
    refreshSections(state);
}

void AppUpdateCard::refreshStatus(const UpdateState& state) {
    // A missing installation record and an empty version are shown alike, as a development build.
    const bool known = state.installed && !state.installed->version.isEmpty();
    installedVersion_->setLabel(Text{"Installed version: %1", "当前版本: %1"}.arg(
        known ? state.installed->version
              : Text{"Unknown (development build)", "未知（本地开发构建）"}));
    availableVersion_->setVisible(state.release.has_value());
    if (state.release) {
        availableVersion_->setLabel(
            Text{"Available version: %1", "可用版本: %1"}.arg(state.release->version));
    }
    status_->setLabel(phaseText(state.phase));
    problem_->setVisible(state.problem.has_value());
    if (state.problem) problem_->setLabel(problemText(*state.problem));
    // Where the desktop cannot update by itself, the text of that problem serves as standing help,
    // even while `problem` is empty.
    help_->setLabel(state.desktopAutomatic()
                        ? Text{"Your work is saved before Talvine restarts to finish updating.",
                               "下载完成后保存当前内容，重启并完成更新。"}
                        : problemText(UpdateProblem::desktopUnavailable));
}

void AppUpdateCard::refreshProgress(const UpdateState& state) {
    const bool downloading = state.phase == UpdatePhase::downloading;
    std::optional<double> fraction;
    // A total of 0 cannot give a share, so the bar then gets no fraction, just as it does while
    // installing. 3 MB received of 12 give 0.25.
    if (downloading && state.total > 0) {
        fraction = static_cast<double>(state.received) / static_cast<double>(state.total);
    }
    progress_->setFraction(fraction)->setVisible(downloading || state.installing());
    amount_->setLabel(megabytes(state.received) + " / " + megabytes(state.total) + " MB")
        ->setVisible(downloading);

    download_->setVisible(state.downloadedPath.has_value());
    if (state.downloadedPath) {
        // Relies on `package` being set whenever `downloadedPath` is.
        packageName_->setLabel(state.package->asset.name);
        path_->setLabel(*state.downloadedPath);
    }
}

void AppUpdateCard::refreshActions(const UpdateState& state) {
    // A failed update is offered again, so the start button also serves as the retry.
    const bool offered =
        state.phase == UpdatePhase::available || state.phase == UpdatePhase::failed;
    const bool ready = state.phase == UpdatePhase::ready;
    const bool inPlace = installsInPlace(state);

    check_->setVisible(full_);
    start_->setLabel(startUpdateLabel(state))->setVisible(offered && state.canDownload());
    cancel_->setVisible(state.phase == UpdatePhase::downloading || state.installing());
    finish_->setLabel(inPlace ? startUpdateLabel(state) : openArchiveLabel())
        ->setGraphic(inPlace ? Icon::RestartAlt : Icon::FolderZip)
        ->setVisible(ready);
    // Shown beside `finish_` when another instance is the problem, so that the archive can still
    // be opened by hand.
    manual_->setVisible(ready && state.problem == UpdateProblem::anotherInstance);
    // `cancel_` is left out: it is shown while a download or an installation runs and has to stay
    // usable then.
    for (Button* button : {check_, finish_, manual_}) {
        button->setEnabled(!state.busy());
    }
}

void AppUpdateCard::refreshSections(const UpdateState& state) {
    autoCheck_->setOn(state.autoCheck)->setVisible(full_);
    preferenceError_->setVisible(full_ && state.preferenceError);

    const QString body = full_ && state.release ? state.release->body : QString();
    // Has to come before the early return: an empty body equal to the remembered one would
    // otherwise leave the section as it was.
    if (body.isEmpty()) notesSection_->hide();
    // A refresh follows every `changed` signal, whatever its cause, so the rows are rebuilt only
    // when the text differs.
    if (std::exchange(summarizedBody_, body) == body) return;
    const QStringList lines = summarizeReleaseNotes(body);
    // A body whose summary has no lines hides the section too.
    notesSection_->setVisible(!lines.isEmpty());
    notes_.clear();
    for (const QString& line : lines) {
        notes_.add(
            row(spacing(8), align(Qt::AlignTop), iconView(Icon::Check), expanded(label(line))));
    }
}

}  // namespace talvine::desk
