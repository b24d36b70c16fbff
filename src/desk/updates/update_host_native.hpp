#pragma once

#include "desk/updates/update_host.hpp"

namespace talvine::desk {

/// The update host of this machine. It keeps downloads and transactions in `supportDirectory`, and
/// reads the version from `dataDirectory`, by default the one beside the runner.
std::shared_ptr<UpdateHost> createUpdateHost(QString supportDirectory, QString dataDirectory = {});

}  // namespace talvine::desk
