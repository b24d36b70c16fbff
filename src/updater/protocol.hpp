#pragma once

// The names and value rules on which the application and the updater agree. An updater of one
// version hands over to the application of another, so none of this may change lightly.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace talvine::updater {

namespace fs = std::filesystem;

inline constexpr char kProduct[] = "Talvine";
inline constexpr int kSchema = 1;
inline constexpr char kSystem[] = "linux";
inline constexpr char kArchitecture[] = "x64";
inline constexpr char kPlatform[] = "linux-x64";
inline constexpr char kLayout[] = "linux-versioned";
inline constexpr char kPackagePrefix[] = "desktop-Talvine-";

// In an installation.
inline constexpr char kActiveFile[] = "active.json";
inline constexpr char kVersionsDirectory[] = "versions";
inline constexpr char kRunner[] = "talvine_desk";
inline constexpr char kBackendDirectory[] = "backend";
inline constexpr char kUpdaterProgram[] = "talvine-updater";

// In the application-support directory.
inline constexpr char kUpdatesDirectory[] = "updates";
inline constexpr char kUpdatesMarkerFile[] = "updater-root.json";
inline constexpr char kDownloadPrefix[] = "download-";
inline constexpr char kTransactionsDirectory[] = "transactions";

// In a transaction's directory.
inline constexpr char kRequestFile[] = "request.json";
inline constexpr char kHelperFile[] = "helper.json";
inline constexpr char kStartedFile[] = "started.json";
inline constexpr char kHealthyFile[] = "healthy.json";

// The updater's command line, and the lines that it exchanges with the application.
inline constexpr char kPrepareOption[] = "--prepare";
inline constexpr char kRecoverOption[] = "--recover";
inline constexpr char kReadyPrefix[] = "TALVINE_UPDATE_READY ";
inline constexpr char kErrorPrefix[] = "TALVINE_UPDATE_ERROR ";
inline constexpr char kArmPrefix[] = "ARM ";
inline constexpr char kAbortPrefix[] = "ABORT ";
inline constexpr char kAnotherInstanceCode[] = "another_instance_running";

// The environment of a relaunched application.
inline constexpr char kTransactionVariable[] = "TALVINE_UPDATE_TRANSACTION";
inline constexpr char kTokenVariable[] = "TALVINE_UPDATE_TOKEN";
inline constexpr char kFailureVariable[] = "TALVINE_UPDATE_FAILURE";

/// 32 random bytes as 64 lower-case hexadecimal digits.
std::string secureToken();
bool validToken(std::string_view text);
bool validSha256(std::string_view text);
bool isLowerHex(std::string_view text, std::size_t digits);

/// Three numbers without leading zeros and an optional pre-release label; no "v", no build part.
bool validVersion(std::string_view text);

}  // namespace talvine::updater
