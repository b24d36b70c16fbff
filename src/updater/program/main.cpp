// talvine-updater (--prepare | --recover) DIRECTORY TOKEN
//
// The application starts a copy of it for one transaction; see docs/releases.md.

#include <cstdlib>
#include <iostream>

#include "platform/process.hpp"
#include "updater/program/update.hpp"

namespace talvine::updater {
namespace {

UpdaterResult<> run(const std::vector<std::string>& arguments) {
    if (arguments.size() != 3) return reject("invalid_arguments");
    const Transaction transaction{arguments[1], arguments[2]};
    if (arguments[0] == kPrepareOption) return performUpdate(transaction);
    if (arguments[0] == kRecoverOption) return recoverUpdate(transaction);
    return reject("invalid_arguments");
}

}  // namespace
}  // namespace talvine::updater

int main(int argc, char** argv) {
    talvine::platform::ignore_broken_pipes();
    const auto outcome = talvine::updater::run({argv + 1, argv + argc});
    if (outcome) return EXIT_SUCCESS;
    std::cerr << talvine::updater::kErrorPrefix + outcome.error().code + '\n';
    return EXIT_FAILURE;
}
