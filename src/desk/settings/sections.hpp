#pragma once

// The groups of controls from which the settings panel's sections are made.

#include <QImage>
#include <functional>
#include <vector>

class QWidget;

namespace talvine::desk {

class SettingsActions;
class SettingsFields;

using SettingsGroups = std::vector<QWidget*>;

QWidget* fontSettings(SettingsFields& fields, SettingsActions& actions);
QWidget* layoutPresetSettings(SettingsFields& fields);
QWidget* spacingSettings(SettingsFields& fields, const std::function<void(bool)>& onDrag);
SettingsGroups paperSettings(SettingsFields& fields, SettingsActions& actions);
SettingsGroups inkSettings(SettingsFields& fields);
QWidget* presetSettings(SettingsFields& fields, SettingsActions& actions);

/// The controls of the PNG finish. `photo` gives the paper photo, or a null image without one.
QWidget* pngBlurSettings(SettingsFields& fields, std::function<QImage()> photo);

}  // namespace talvine::desk
