#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "desk/services/host.hpp"
#include "runner/desktop_services.hpp"
#include "runner/system_preferences.hpp"

namespace talvine::runner {

/// The one top-level window. It hosts the application, and asks it before closing.
class AppWindow : public QWidget, private desk::HostContext {
public:
    explicit AppWindow(QStringList arguments);

    /// Loads "app.so" from the directory and fills the window with its view. The error says why
    /// not.
    Result<void, QString> createContent(const QString& dataDirectory);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList arguments() const override { return arguments_; }
    bool prefersDark() const override { return system_.dark(); }
    bool prefersReducedMotion() const override { return system_.reducedMotion(); }
    double textScale() const override { return system_.textScale(); }
    void onPreferencesChanged(QObject* owner, std::function<void()> listener) override;
    desk::Task<bool> requestExit() override;

    void updateTheme();

    QStringList arguments_;
    SystemPreferences system_;
    DesktopFileDialogs files_{this};
    DesktopClipboard clipboard_;
    DesktopUrlLauncher urls_;
    desk::Host host_{files_, *this, clipboard_, urls_};

    /// The application's answer to the exit request under way, or to the one it has granted.
    std::optional<desk::Completion<bool>> exitAnswer_;
    /// Last, so that it goes before the services that it uses.
    std::unique_ptr<desk::Application> application_;
};

}  // namespace talvine::runner
