#pragma once

#include "desk/settings/settings_fields.hpp"
#include "desk/settings/workbench_settings.hpp"

namespace talvine::desk {

/// What the settings panel's buttons do to the workspace. Those that wait for a file, a dialog or
/// the engine run as user actions of the workbench; the others act at once.
class SettingsActions : public QObject {
public:
    /// `panel` owns this object; dialogs and messages appear in its window.
    SettingsActions(SettingsFields& fields, const SettingsHooks& hooks, QWidget* panel);

    void selectFont(const QString& name);
    void uploadFont() { run(&SettingsActions::pickFontFile); }
    /// The library needs the application's own engine.
    bool offersLocalFonts() const;
    void chooseLocalFont() { run(&SettingsActions::pickLocalFont); }
    void clearUploadedFont() { useFontFile(std::nullopt); }

    void applyDefaults();
    void applySmallPreset();
    void savePreset() { run(&SettingsActions::storePreset); }
    void loadPreset();
    void exportPreset() { run(&SettingsActions::writePresetFile); }
    void importPreset() { run(&SettingsActions::readPresetFile); }

    void uploadPaperBackground() { run(&SettingsActions::pickPaperPhoto); }
    void detectPaper() { run(&SettingsActions::measurePaper); }
    void adjustPaperArea() { hooks_.adjustPaperArea(); }
    void clearPaperBackground();

private:
    using Routine = Task<Outcome<>> (SettingsActions::*)();

    void run(Routine routine);
    void useFontFile(std::optional<Upload> font);

    Task<Outcome<>> pickFontFile();
    Task<Outcome<>> pickLocalFont();
    Task<Outcome<>> storePreset();
    Task<Outcome<>> writePresetFile();
    Task<Outcome<>> readPresetFile();
    Task<Outcome<>> pickPaperPhoto();
    /// Words its own failures, so its outcome is always a success.
    Task<Outcome<>> measurePaper();

    SettingsFields& fields_;
    Workspace& workspace_;
    const SettingsHooks& hooks_;
    QWidget* panel_;
};

}  // namespace talvine::desk
