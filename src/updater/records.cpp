/*
 * Reads and replaces JSON records and tests their members. readJson promises no more than an
 * object, so callers check the schema, product and token themselves. The member helpers treat a
 * missing member like one of the wrong type, so a key can be asked for without testing for it
 * first.
 */
#include "updater/records.hpp"

#include "base/json/value.hpp"
#include "platform/file.hpp"
#include "updater/platform_files.hpp"

namespace talvine::updater {

UpdaterResult<json::Ordered> readJson(const fs::path& path) {
    auto file = platform::File::open(path, platform::Links::Refuse);
    if (!file) return reject("invalid_metadata");
    const auto bytes = file->read_to_end(kMaxRecordBytes);
    if (!bytes) return reject("invalid_metadata");
    json::Ordered record = TRY(json::parse_ordered(as_text(*bytes)));
    if (!record.is_object()) return reject("invalid_metadata");
    return record;
}

UpdaterResult<> atomicFile(const fs::path& destination, const json::Ordered& record) {
    TRY(checkNativePath(destination));
    const auto replaced = platform::replace_file(destination, json::dump(record));
    // The system's error number goes along with the code, so the cause of a failed write is not
    // lost.
    if (!replaced) return reject("atomic_write_failed", replaced.error().number);
    return {};
}

json::Ordered newRecord() {
    return {{"schema", kSchema}, {"product", kProduct}};
}

json::Ordered newRecord(std::string_view token) {
    json::Ordered record = newRecord();
    record["token"] = token;
    return record;
}

bool isOurRecord(const json::Ordered& record) {
    return positiveInteger(record, "schema") == kSchema && hasText(record, "product", kProduct);
}

bool isOurRecord(const json::Ordered& record, std::string_view token) {
    return isOurRecord(record) && hasText(record, "token", token);
}

UpdaterResult<std::string> requireString(const json::Ordered& object, std::string_view key) {
    const auto text = json::as_string(json::member(object, key));
    // JSON can express a NUL as an escape, and a C interface would cut a path or argument short at
    // that point.
    if (!text || text->empty() || text->find('\0') != text->npos) return reject("invalid_metadata");
    return std::string(*text);
}

bool hasText(const json::Ordered& object, std::string_view key, std::string_view text) {
    // An empty optional equals no text, so a missing member does not even match "".
    return json::as_string(json::member(object, key)) == text;
}

std::optional<std::int64_t> positiveInteger(const json::Ordered& object, std::string_view key) {
    const auto number = json::as_i64(json::member(object, key));
    // An empty optional compares as less than any number, so a missing member, 0 and -3 all yield
    // nothing.
    return number > 0 ? number : std::nullopt;
}

}  // namespace talvine::updater
