/*
 * Writes the JSON with which an AI client starts the shipped MCP server, and tells whether a text
 * can be an engine's address. The file checks go through functions passed in; for the running
 * application these are the platform's own.
 */
#include "desk/services/mcp_connection.hpp"

#include <QUrl>

#include "base/unicode.hpp"
#include "desk/models/json_reading.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

namespace fs = std::filesystem;

/// The launcher of the installation that `directory` is a version of, if it can start the server.
std::optional<fs::path> mcpLauncher(const fs::path& directory, const InstallationFiles& files) {
    // For /opt/t/versions/5 the root is /opt/t and the launcher /opt/t/talvine_desk. A directory
    // whose parent has another name is no installed version.
    const fs::path versions = directory.parent_path();
    if (to_ascii_lower(versions.filename().string()) != "versions") return std::nullopt;
    const fs::path root = versions.parent_path();
    fs::path launcher = root / "talvine_desk";
    const fs::path marker = root / "talvine-install.json";
    if (!files.exists(launcher) || !files.exists(marker) || !files.exists(root / "active.json")) {
        return std::nullopt;
    }
    // An unreadable marker counts as empty text, which is no valid JSON, so it leads to no
    // launcher.
    const auto content = parseJson(files.readText(marker).value_or(""));
    if (!content || !isTrue(json::member(*content, "mcp_launcher"))) return std::nullopt;
    return launcher;
}

}  // namespace

std::optional<QString> installedMcpConfig(const fs::path& executable,
                                          const InstallationFiles& files) {
    const fs::path server = executable.parent_path() / "backend/talvine-mcp";
    // The client may run in another working directory, where a relative command would not be
    // found. The server must exist even if the launcher is named in its place.
    if (!executable.is_absolute() || !files.exists(server)) return std::nullopt;

    const auto launcher = mcpLauncher(executable.parent_path(), files);
    json::Ordered config;
    json::Ordered& entry = config["mcpServers"]["talvine"];
    entry["command"] = launcher.value_or(server).string();
    // The launcher needs the argument to act as the server. The server itself is started without
    // an "args" member.
    if (launcher) entry["args"].push_back("--mcp");
    return toQString(json::dump_pretty(config));
}

std::optional<QString> desktopMcpConfig() {
    const auto executable = platform::executable_path();
    if (!executable) return std::nullopt;
    const auto readText = [](const fs::path& path) {
        const auto text = platform::read_text_file(path);
        return text ? std::optional(*text) : std::nullopt;
    };
    return installedMcpConfig(*executable, {platform::is_file, readText});
}

bool isEngineAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // Slashes alone count as no path, so a trailing one is accepted, while /api is not.
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           url.path(QUrl::FullyEncoded).remove('/').isEmpty();
}

}  // namespace talvine::desk
