#pragma once

// The small JSON files of installations and transactions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fwd.hpp"
#include "updater/protocol.hpp"
#include "updater/updater_failure.hpp"

namespace talvine::updater {

inline constexpr std::uint64_t kMaxRecordBytes = 65'536;

/// The object in a regular file that is no link and not larger than `kMaxRecordBytes`.
UpdaterResult<json::Ordered> readJson(const fs::path& path);

/// Replaces a record so that a reader sees the old one or all of the new.
UpdaterResult<> atomicFile(const fs::path& destination, const json::Ordered& record);

/// A record that so far names its schema and the product, and with a token its transaction.
json::Ordered newRecord();
json::Ordered newRecord(std::string_view token);
/// Whether a record begins as `newRecord` makes it.
bool isOurRecord(const json::Ordered& record);
bool isOurRecord(const json::Ordered& record, std::string_view token);

/// A text that is not empty and has no NUL.
UpdaterResult<std::string> requireString(const json::Ordered& object, std::string_view key);
bool hasText(const json::Ordered& object, std::string_view key, std::string_view text);
std::optional<std::int64_t> positiveInteger(const json::Ordered& object, std::string_view key);

}  // namespace talvine::updater
