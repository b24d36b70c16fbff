#pragma once

#include <QString>

#include <vector>

#include "desk/async/async.hpp"

namespace talvine::desk {

struct LicenseEntry {
    QString title;
    QString text;
};

/// The notices of everything third-party in the staged tree at `root`, by default the running one.
Task<std::vector<LicenseEntry>> loadBundledLicenses(QString root = {});

}  // namespace talvine::desk
