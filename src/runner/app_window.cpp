#include "runner/app_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QLibrary>
#include <QStackedLayout>

#include "runner/system_fonts.hpp"
#include "runner/title_bar.hpp"

namespace talvine::runner {
namespace {

// In logical pixels, which Qt scales for each monitor.
constexpr QPoint kOrigin{10, 10};
constexpr QSize kSize{1280, 720};

}  // namespace

AppWindow::AppWindow(QStringList arguments) : arguments_(std::move(arguments)) {
    setWindowTitle("Talvine");
    move(kOrigin);
    resize(kSize);
    connect(&system_, &SystemPreferences::changed, this, &AppWindow::updateTheme);
    // Fonts are installed from another window, so the return to this one is the time to look.
    connect(qApp, &QApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) reloadChangedSystemFonts();
    });
}

Result<void, QString> AppWindow::createContent(const QString& dataDirectory) {
    // The module is never unloaded: queued events may refer to its code until the process ends.
    QLibrary module(dataDirectory + "/app.so");
    auto* entry =
        reinterpret_cast<desk::ApplicationEntry*>(module.resolve(desk::kApplicationEntryName));
    if (!entry) return fail(module.errorString());
    application_.reset(entry(&host_));
    QWidget* view = application_ ? application_->view() : nullptr;
    if (!view) return fail(QString("The application has no view"));

    auto* layout = new QStackedLayout(this);
    layout->addWidget(view);
    QApplication::setWindowIcon(view->windowIcon());
    return {};
}

void AppWindow::updateTheme() {
    setDarkTitleBar(*this, system_.dark());
}

void AppWindow::onPreferencesChanged(QObject* owner, std::function<void()> listener) {
    connect(&system_, &SystemPreferences::changed, owner, std::move(listener));
}

void AppWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    requestExit();
}

desk::Task<bool> AppWindow::requestExit() {
    if (exitAnswer_) co_return co_await exitAnswer_->wait();
    const desk::Completion<bool> answer;
    exitAnswer_ = answer;

    // The application may ask while it is still being created, before there is a loop to end.
    co_await desk::delay(std::chrono::milliseconds::zero());
    const bool allowed = co_await application_->exitRequested();
    answer.complete(allowed);
    if (allowed) {
        QApplication::exit(0);
    } else {
        exitAnswer_.reset();
    }
    co_return bool{allowed};
}

}  // namespace talvine::runner
