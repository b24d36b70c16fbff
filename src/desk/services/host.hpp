#pragma once

// What the runner and the application module know of each other. The runner supplies the services
// that touch the desktop; tests supply fakes.

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

#include "desk/async/async.hpp"

class QUrl;
class QWidget;

namespace talvine::desk {

/// Lets the user choose files. Screens use it through "desk/services/file_exchange.hpp".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    /// The paths chosen for opening, none when cancelled. Extensions have no dot.
    virtual Task<QStringList> chooseFileToOpen(QStringList extensions) = 0;

    /// The path chosen for saving, or nothing when cancelled. `name` has no extension.
    virtual Task<std::optional<QString>> chooseFileToSave(QString name, QString extension,
                                                          QString mimeType) = 0;
};

/// The process and the desktop around the application.
class HostContext {
public:
    virtual ~HostContext() = default;

    /// The command line, without the program's name.
    virtual QStringList arguments() const = 0;

    virtual bool prefersDark() const = 0;
    virtual bool prefersReducedMotion() const = 0;
    /// The factor by which the user wants text enlarged; 1 is the usual size.
    virtual double textScale() const = 0;

    /// Calls `listener` whenever one of these preferences changes, for as long as `owner` lives.
    virtual void onPreferencesChanged(QObject* owner, std::function<void()> listener) = 0;

    /// Closes the window as the user would; yields whether the application will exit.
    virtual Task<bool> requestExit() = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    /// False when the desktop refused the text.
    virtual bool copyText(const QString& text) = 0;

    /// Offers the PNG's own bytes, so that its EXIF is kept. False when the desktop refused them.
    virtual bool copyPng(const QByteArray& png) = 0;
};

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    /// Opens a web address, or a local folder, in the desktop's program for it.
    virtual bool open(const QUrl& url) = 0;
};

/// The services, which outlive the application.
struct Host {
    FileDialogs& files;
    HostContext& context;
    Clipboard& clipboard;
    UrlLauncher& urls;
};

/// The application as the runner holds it.
class Application {
public:
    virtual ~Application() = default;

    /// What fills the window. It stays the application's property.
    virtual QWidget* view() = 0;

    /// Runs before the window closes; yields whether it may.
    virtual Task<bool> exitRequested() = 0;
};

/// The module's one exported function. The caller owns the result.
using ApplicationEntry = Application*(const Host* host);
inline constexpr char kApplicationEntryName[] = "talvine_create_application";

/// The services of this process. Available from the entry point on.
const Host& host();
void installHost(const Host* services);

}  // namespace talvine::desk
