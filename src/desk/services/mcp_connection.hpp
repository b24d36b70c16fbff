#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace talvine::desk {

struct InstallationFiles {
    std::function<bool(const std::filesystem::path&)> exists;
    /// Nothing when the file cannot be read.
    std::function<std::optional<std::string>(const std::filesystem::path&)> readText;
};

/// The JSON that makes an AI client start the MCP server shipped with `executable`; nothing when
/// there is no such server. In an installation it names the launcher, which survives updates.
std::optional<QString> installedMcpConfig(const std::filesystem::path& executable,
                                          const InstallationFiles& files);

/// The same for the running application.
std::optional<QString> desktopMcpConfig();

/// Whether a text is an HTTP or HTTPS address of a server, without path, query or fragment.
bool isEngineAddress(const QString& text);

}  // namespace talvine::desk
