// talvine_desk: opens the main window and runs the application module inside it.

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "base/version.hpp"
#include "platform/process.hpp"
#include "runner/app_window.hpp"
#include "runner/pending_work.hpp"

// Copies the arguments, builds the Qt application and runs its event loop only if the window's
// content could be created; otherwise it prints the error and keeps EXIT_FAILURE as the result.
// The window lives in an inner block, so it is destroyed while `qt` still exists and before the
// pending work is waited for.
int main(int argc, char** argv) {
    talvine::platform::ignore_broken_pipes();

    // Copied first, because Qt removes the arguments that it understands.
    QStringList arguments;
    // Starts at 1, because the first argument is the program itself.
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }

    QApplication qt(argc, argv);
    QApplication::setApplicationName("Talvine");
    QApplication::setOrganizationName("Brennock");
    QApplication::setApplicationVersion(QString::fromStdString(talvine::core_version()));

    int exitCode = EXIT_FAILURE;
    {
        talvine::runner::AppWindow window(arguments);
        const auto created = window.createContent(QApplication::applicationDirPath() + "/data");
        if (created) {
            window.show();
            exitCode = QApplication::exec();
        } else {
            std::fprintf(stderr, "Failed to create view controller.\n%s\n",
                         qUtf8Printable(created.error()));
        }
    }
    talvine::runner::finishPendingWork();
    return exitCode;
}
