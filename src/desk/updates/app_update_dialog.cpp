/*
 * Two dialogs take the user through an update: one asks whether to install the release now, the
 * other runs the update and shows how far it has come. Both follow the controller's state and
 * refresh when it emits `changed`. The first yields an answer and starts nothing itself. The
 * second starts the update from the event loop, keeps its Close button disabled while the
 * controller is busy, and cancels unfinished work if it is destroyed.
 */
#include "desk/updates/app_update_dialog.hpp"

#include <QTimer>

#include "desk/updates/app_update_card.hpp"
#include "desk/updates/update_notes.hpp"
#include "desk/updates/update_texts.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kPromptWidth = 420;
constexpr int kProgressWidth = 560;
constexpr int kProgressHeightPercent = 85;

Text summaryOf(const AppRelease& release) {
    const QStringList notes = summarizeReleaseNotes(release.body);
    if (notes.isEmpty()) {
        return {"A new version is ready. See the release page for details.",
                "新版本已准备好，详细改进可在发布页查看。"};
    }
    // The first bullet is written here and `join` supplies the others, so notes A and B become "•
    // A" and "•  B" on two lines.
    return "•  " + notes.join("\n•  ");
}

class AppUpdateAvailableDialog : public Dialog<bool> {
public:
    explicit AppUpdateAvailableDialog(UpdateController& controller)
        : Answering(phaseText(UpdatePhase::available)), state_(controller.state()) {
        setObjectName("update-available-dialog");
        setIcon(Icon::Download);
        Button* fullNotes = textButton({"Full release notes", "完整更新日志"}, Icon::OpenInNew)
                                ->id("update-prompt-release")
                                ->onClick([this] { openReleasePage(this, state_); });
        setContent(
            column(spacing(12), version_, summary_, problem_, aligned(Qt::AlignLeft, fullNotes)),
            kPromptWidth);
        setActions({textButton({"Later", "稍后再说"})->id("update-prompt-later")->onClick([this] {
                        accept(false);
                    }),
                    update_->id("update-prompt-now")->onClick([this] { accept(true); })});

        connect(&controller, &UpdateController::changed, this, [this] { refresh(); });
        refresh();
    }

private:
    void refresh() {
        // An unknown release becomes an empty one, so the labels below need no check of their own.
        const AppRelease release = state_.release.value_or(AppRelease());
        version_->setLabel("Talvine " + release.version);
        summary_->setLabel(summaryOf(release));

        const bool lacksPackage = state_.problem == UpdateProblem::missingAsset ||
                                  state_.problem == UpdateProblem::unsupportedPlatform;
        problem_->setVisible(lacksPackage);
        if (lacksPackage) problem_->setLabel(problemText(*state_.problem));
        // A recorded problem hides the button even where `canDownload()` is true; Later and the
        // release page remain on offer.
        update_->setLabel(startUpdateLabel(state_))
            ->setVisible(state_.canDownload() && !state_.problem);
    }

    const UpdateState& state_;
    Label* version_ = label({}, type::kBodyLarge);
    Label* summary_ = label();
    Label* problem_ = label()->color(&ColorScheme::error);
    Button* update_ = filledButton({});
};

class AppUpdateProgressDialog : public DialogFrame {
public:
    AppUpdateProgressDialog(UpdateController& controller, const Action& updateDesktop,
                            int windowHeight)
        : controller_(&controller) {
        setObjectName("update-progress-dialog");
        setDismissible(false);
        // Going back obeys the same condition as the Close button, so it cannot bypass a running
        // update.
        onBack([this] {
            if (close_->isEnabled()) dismiss();
        });
        close_->id("close-update-progress")->setEnabled(false);

        auto* card = new AppUpdateCard(controller, AppUpdateCard::Form::Compact, updateDesktop);
        // In a window 800 high the body gets 800 * 85 / 100 = 680. Multiplying first matters,
        // since 85 / 100 alone is 0 in integers.
        setBody(column(flexible(scrolling(column(padding(24, 24, 24, 8), card))),
                       row(padding(24, 0, 24, 16), stretch(), close_)),
                {kProgressWidth, windowHeight * kProgressHeightPercent / 100});

        // Runs from the event loop, once the constructor has finished. With `this` as context, the
        // call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this, updateDesktop] { start(updateDesktop); });
    }

    ~AppUpdateProgressDialog() override {
        if (!controller_) return;
        const UpdatePhase phase = controller_->state().phase;
        // `restarting` is absent on purpose: by then the updater is armed, and cancelling would
        // abort it.
        if (phase == UpdatePhase::checking || phase == UpdatePhase::downloading ||
            phase == UpdatePhase::preparing) {
            // `cancel()` can emit `changed`, whose handler would reach into a dialog that is
            // already being destroyed.
            controller_->disconnect(this);
            controller_->cancel();
        }
    }

private:
    void start(const Action& updateDesktop) {
        if (!controller_) return;
        const auto refresh = [this] { close_->setEnabled(!controller_->state().busy()); };
        // Connected before the start, so that changes made during it are seen.
        connect(controller_, &UpdateController::changed, this, refresh);
        startUpdate(*controller_, updateDesktop);
        // If the start emits nothing, Close would stay disabled without this call.
        refresh();
    }

    QPointer<UpdateController> controller_;
    Button* close_ = cancelButton({"Close", "关闭"});
};

}  // namespace

Task<bool> showAppUpdateDialog(QWidget* from, UpdateController* controller) {
    auto* dialog = new AppUpdateAvailableDialog(*controller);
    const std::optional<bool> answer = co_await dialog->ask(from);
    // No answer counts as Later.
    co_return answer.value_or(false);
}

Task<> showAppUpdateProgress(QWidget* from, UpdateController* controller, Action updateDesktop) {
    auto* dialog =
        new AppUpdateProgressDialog(*controller, updateDesktop, from->window()->height());
    return dialog->open(from);
}

}  // namespace talvine::desk
