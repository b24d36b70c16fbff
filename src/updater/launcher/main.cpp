// The program at the root of an installation. It becomes the runner of the active version, or with
// "--mcp" its MCP server, so that shortcuts and MCP clients keep one path across updates.

#include <cstdlib>
#include <iostream>

#include "platform/environment.hpp"
#include "platform/programs.hpp"
#include "updater/transaction.hpp"

namespace talvine::updater {
namespace {

/// An updater that died may have left a version active that cannot even start, and so could not
/// recover either. The previous version can, and does so when it finds the marker.
UpdaterResult<> leaveUnconfirmedVersion(const fs::path& root) {
    if (!isPending(root)) return {};
    const auto lock = TRY(tryLockInstallation(root));
    if (!lock) return {};
    const auto pending = TRY(pendingTransaction(root));
    if (!pending || pending->isHealthy()) return {};
    return restorePreviousVersion(root);
}

/// Returns only with a failure.
UpdaterResult<> launch(std::vector<std::string> arguments) {
    const fs::path root = TRY(platform::executable_dir());
    if (const auto left = leaveUnconfirmedVersion(root); !left) {
        std::cerr << "Could not undo an interrupted update: " << left.error().text() << '\n';
    }
    const fs::path version = root / TRY(activeVersion(root)).runtime();

    fs::path program = version / kRunner;
    if (!arguments.empty() && arguments.front() == "--mcp") {
        program = version / kBackendDirectory / "talvine-mcp";
        arguments.erase(arguments.begin());
    }
    return fail(platform::become_program(program, std::move(arguments)));
}

}  // namespace
}  // namespace talvine::updater

int main(int argc, char** argv) {
    const auto launched = talvine::updater::launch({argv + 1, argv + argc});
    std::cerr << "Talvine could not be started: " << launched.error().text() << '\n';
    return EXIT_FAILURE;
}
