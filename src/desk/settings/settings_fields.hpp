#pragma once

#include <functional>
#include <vector>

#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"
#include "desk/services/workspace.hpp"

namespace talvine::desk {

namespace kit {
class ListRow;
}

/// Ties the panel's controls to the settings record: a control writes through `edited`, and reads
/// in a function given to `follow`. The controls must live as long as this object.
class SettingsFields : public QObject {
public:
    SettingsFields(Workspace& workspace, QObject* parent);

    Workspace& workspace() const { return workspace_; }
    Settings& settings() const { return workspace_.settings(); }
    bool locked() const { return locked_; }
    void setLocked(bool locked);

    /// Calls `show` now, and after every change of the workspace or of the lock.
    void follow(kit::Action show);
    void refresh();

    /// Says that the record was replaced or rewritten from outside the fields.
    void renew();
    /// Calls `restart` now and at every renewal, with a suffix for identifiers: "-0", "-1", ...
    void onRenewal(std::function<void(const QString& suffix)> restart);

    /// Turns a change of the record into a control's callback that also records the edit.
    template <class Change>
    auto edited(Change change) {
        return [this, change](const auto&... value) {
            change(settings(), value...);
            workspace_.edit();
        };
    }

    /// Disables the control while editing is locked.
    template <class Widget>
    Widget* lockable(Widget* control) {
        follow([this, control] { control->setEnabled(!locked_); });
        return control;
    }

    /// Shows the widget only while the condition holds.
    QWidget* shownWhen(std::function<bool()> condition, QWidget* widget);

    kit::ListRow* settingSwitch(const Text& title, bool Settings::*flag, kit::Graphic icon = {});

private:
    QString revisionSuffix() const { return '-' + QString::number(settingsRevision_); }

    Workspace& workspace_;
    bool locked_ = false;
    int settingsRevision_ = 0;
    std::vector<kit::Action> followers_;
    std::vector<std::function<void(const QString&)>> restarters_;
};

/// A titled card of controls, named "settings-" and `id`.
QWidget* settingsGroup(const QString& id, const Text& title, kit::Icon icon, QWidget* controls);
/// The same, folded up until the user opens it.
QWidget* collapsibleSettingsGroup(const QString& id, const Text& title, kit::Icon icon,
                                  QWidget* controls);

/// A control under its name. The name is given the height that `neighbour`, the name of the control
/// beside it, needs, so that the two controls stay level when only one of the names wraps.
QWidget* settingsFieldLabel(const Text& name, QWidget* control, const Text& neighbour = {});

}  // namespace talvine::desk
