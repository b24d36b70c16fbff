/*
 * Ties the user's appearance preferences, the system's settings and the update controller to the
 * workbench it creates. Changes from either the preferences or the host end in refreshAppearance,
 * which works out the effective look and writes it to the shared Theme.
 */
#include "desk/app/handwriting_app.hpp"

#include "desk/services/host.hpp"
#include "desk/theme/theme.hpp"
#include "desk/updates/update_host_native.hpp"

namespace talvine::desk {
namespace {

using theme::Brightness;

constexpr std::pair<const char*, Destination> kRoutes[] = {
    {"/Introduce", Destination::Guide}, {"/About", Destination::About},
    {"/Feedback", Destination::About},  {"/Login", Destination::About},
    {"/Register", Destination::About},
};

}  // namespace

Brightness systemBrightness() {
    return host().context.prefersDark() ? Brightness::Dark : Brightness::Light;
}

// Names must match exactly; an empty or unknown route leads to the workspace.
Destination destinationOfRoute(const QString& route) {
    for (const auto& [name, destination] : kRoutes) {
        if (route == name) return destination;
    }
    return Destination::Workspace;
}

HandwritingApp::HandwritingApp(Workspace& workspace, std::shared_ptr<PreferenceStore> preferences,
                               std::unique_ptr<UpdateController> updates)
    : workspace_(workspace), appearance_(preferences), updates_(std::move(updates)) {
    // Connected before restore, so that a change reported while restoring is not missed.
    connect(&appearance_, &AppearancePreferences::changed, this,
            &HandwritingApp::refreshAppearance);
    host().context.onPreferencesChanged(this, [this] { refreshAppearance(); });
    appearance_.restore();

    // A controller passed in is used as it is; otherwise one is made on the same preference store.
    // The pointer can be moved here because appearance_ already got its own copy.
    if (!updates_) {
        updates_ = std::make_unique<UpdateController>(
            createUpdateHost(workspace_.supportDirectory()), std::move(preferences));
    }
    updates_->initialize();
}

// The callback captures this object, so the workbench must not outlive it. DesktopApplication sees
// to that by declaring stage_ after root_, which destroys the stage first.
Workbench* HandwritingApp::workbench(const QString& route) {
    return new Workbench({.workspace = workspace_,
                          .appearance = appearance_,
                          .updates = *updates_,
                          .toggleTheme = [this] { toggleTheme(); },
                          .destination = destinationOfRoute(route)});
}

Brightness HandwritingApp::brightness() const {
    if (appearance_.themeMode() == ThemeMode::System) return systemBrightness();
    return appearance_.themeMode() == ThemeMode::Dark ? Brightness::Dark : Brightness::Light;
}

void HandwritingApp::refreshAppearance() {
    theme::Theme& theme = theme::Theme::instance();
    // Either the user or the system can ask for less motion; neither can overrule the other's
    // wish. Text scale comes from the system alone.
    theme.setReduceMotion(appearance_.reduceMotion() || host().context.prefersReducedMotion());
    theme.setTextScale(host().context.textScale());
    theme.setAppearance({brightness(), appearance_.palette()});
}

// Starts from the brightness in effect, so in System mode on a dark system it picks Light and from
// then on no longer follows the system. The theme itself is updated through the `changed` signal.
void HandwritingApp::toggleTheme() {
    appearance_.setMode(brightness() == Brightness::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

}  // namespace talvine::desk
