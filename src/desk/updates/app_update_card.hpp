#pragma once

#include "desk/kit/kit.hpp"
#include "desk/updates/update_controller.hpp"

namespace talvine::desk {

/// Shows where the update stands and offers its next step.
class AppUpdateCard : public kit::Surface {
public:
    /// The compact form has no frame, and leaves out checking and the release notes.
    enum class Form { Full, Compact };

    /// `updateDesktop` is the workbench's way of installing in place.
    AppUpdateCard(UpdateController& controller, Form form, kit::Action updateDesktop);

private:
    kit::Layout actions();
    kit::Layout sections();
    void refresh();
    void refreshStatus(const UpdateState& state);
    void refreshProgress(const UpdateState& state);
    void refreshActions(const UpdateState& state);
    void refreshSections(const UpdateState& state);

    UpdateController& controller_;
    bool full_;
    kit::Action updateDesktop_;

    kit::Label* installedVersion_ = kit::label();
    kit::Label* availableVersion_ = kit::label();
    kit::Label* status_ = kit::label({}, kit::type::kLabelLarge)->id("update-status");
    kit::Label* problem_ = kit::label()->color(&kit::ColorScheme::error)->id("update-problem");
    kit::Label* help_ = kit::note();
    kit::Progress* progress_ = kit::progressBar()->id("update-progress");
    kit::Label* amount_ = kit::note();
    kit::SelectableText* packageName_ = kit::selectableText({}, kit::type::kBodySmall);
    kit::SelectableText* path_ = kit::selectableText({}, kit::type::kBodySmall);
    QWidget* download_ = nullptr;

    kit::Button* check_ = nullptr;
    kit::Button* start_ = nullptr;
    kit::Button* cancel_ = nullptr;
    kit::Button* finish_ = nullptr;
    kit::Button* manual_ = nullptr;

    kit::ListRow* autoCheck_ = nullptr;
    kit::Label* preferenceError_ = nullptr;
    kit::Expander* notesSection_ = nullptr;
    kit::Layout notes_ = kit::column(kit::padding(16, 4, 16, 12), kit::spacing(8));
    QString summarizedBody_;
};

/// Opens the known release's page, or else the list of releases, and says so if that fails.
void openReleasePage(const QWidget* from, const UpdateState& state);

/// Installs in place where that is possible, and otherwise downloads.
void startUpdate(UpdateController& controller, const kit::Action& updateDesktop);

}  // namespace talvine::desk
