#pragma once

#include <memory>

#include "desk/services/preference_store.hpp"
#include "desk/services/workspace.hpp"
#include "desk/updates/update_controller.hpp"
#include "desk/view_models/appearance_preferences.hpp"
#include "desk/workbench/workbench.hpp"

namespace talvine::desk {

theme::Brightness systemBrightness();

/// Where a named route opens the workbench.
Destination destinationOfRoute(const QString& route);

/// The root of the running application. It keeps the theme in step with the user's and the system's
/// preferences, and gives the workbench what it needs.
class HandwritingApp : public QObject {
public:
    /// Without `updates`, those of this installation and its code host are followed.
    HandwritingApp(Workspace& workspace, std::shared_ptr<PreferenceStore> preferences,
                   std::unique_ptr<UpdateController> updates = nullptr);

    /// A new main screen, which must not outlive this object.
    Workbench* workbench(const QString& route = "/");

    AppearancePreferences& appearance() { return appearance_; }

    /// Chooses the mode opposite to the look in force, and saves it.
    void toggleTheme();

private:
    theme::Brightness brightness() const;
    void refreshAppearance();

    Workspace& workspace_;
    AppearancePreferences appearance_;
    std::unique_ptr<UpdateController> updates_;
};

}  // namespace talvine::desk
