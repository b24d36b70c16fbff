// Stands in for the runner of an installed version, with the application's real updater client:
//
//   talvine_desk (arm | abort | retract) ARCHIVE VERSION BUILD    prepares an update, and decides
//   talvine_desk offer                                            tells how updates are offered
//   talvine_desk wait                                             runs until its input ends
//   talvine_desk                                                  starts as the application does
//
// Each run appends what became of it to ~/runs.

#include <QCoreApplication>
#include <QTimer>

#include <fstream>

#include "desk/models/convert.hpp"
#include "desk/services/preference_store.hpp"
#include "desk/updates/prepared_desktop_update.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

using namespace talvine;
using namespace talvine::desk;

namespace {

Task<std::string> update(std::vector<std::string> arguments) {
    updater::UpdateRequest request;
    request.archive = arguments[1];
    request.sha256 = platform::env("ARCHIVE_SHA256").value_or("");
    request.release = {arguments[2], std::stoi(arguments[3])};
    request.supportDirectory = toPath(applicationSupportDirectory().value());
    const UpdaterStarted unwatched;
    const auto prepared = co_await prepareDesktopUpdate(request, unwatched);
    if (!prepared) co_return std::string(prepared.error().code);

    if (arguments[0] != "abort") (void)(*prepared)->arm();
    if (arguments[0] != "arm") (*prepared)->abort();
    co_return std::string("ready");
}

Task<std::string> start() {
    const auto recovery =
        co_await recoverInterruptedUpdate(toPath(applicationSupportDirectory().value()));
    if (!recovery) co_return std::string(recovery.error().code);
    if (*recovery && (*recovery)->arm()) co_return std::string("recovering");
    const auto failure = platform::env(updater::kFailureVariable);
    co_return failure ? "started after " + *failure : "started";
}

void report(const std::string& outcome) {
    std::ofstream(*platform::env("HOME") + "/runs", std::ios::app) << outcome + '\n';
}

Task<> run(std::vector<std::string> arguments) {
    Task<std::string> work = arguments.empty() ? start() : update(arguments);
    const std::string outcome = co_await work;
    report(outcome);
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments == std::vector<std::string>{"wait"}) {
        platform::drain_standard_input();
        return 0;
    }
    if (arguments == std::vector<std::string>{"offer"}) {
        report(updater::supportsAutomaticDesktopUpdate() ? "automatic" : "manual");
        return 0;
    }
    const QCoreApplication application(argc, argv);
    QTimer::singleShot(0, [&] { run(arguments); });
    return QCoreApplication::exec();
}
