/*
 * Tests how the store accounts for disk space and guards its export files. A policy read from the
 * environment sets the limits, which tests then tighten, and staged files are registered in the
 * database beside their on-disk identity. Usage reports compare the rows with what lies in the
 * exports directory. Capacity checks hand out a lock that admits one writer at a time.
 */
#include <gmock/gmock.h>

#include "mcp/storage/capacity.hpp"
#include "mcp/storage/registry.hpp"
#include "mcp/storage/usage.hpp"
#include "mcp/store/store_fixture.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::storage {
namespace {

namespace fs = std::filesystem;

class Storage : public StoreTest {
protected:
    Storage() {
        fs::create_directory(home / "exports");
        policy = must(Policy::from_env(home.path()));
    }

    /// Registers a staging file of `size` bytes.
    ExportFile stage(const std::string& draft, std::size_t size) {
        ExportFile row{.id = platform::random_uuid().hyphenated(), .draft = draft, .format = "pdf"};
        row.temp_name = ".talvine-" + std::to_string(size) + ".part";
        const fs::path path = home.write("exports/" + row.temp_name, std::string(size, 'x'));
        // The identity is taken from the file just written. Later it tells this file from another
        // one put under the same name.
        row.identity = must(file_identity(path));
        must(db.execute("INSERT INTO export_files VALUES (?,?,1,'pdf',?,?,0)",
                        {row.id, draft, row.temp_name, row.identity}));
        return row;
    }

    json::Value report(std::optional<std::string> draft = {}) const {
        return must(usage(policy, database, {std::move(draft)}));
    }

    Policy policy;
};

TEST_F(Storage, AdmitsOneWriteAtATimeUpToTheLimit) {
    // What a link points to takes no room in the home.
    const std::uint64_t used = must(home_size(home.path()));
    fs::create_directory_symlink("/usr", home / "link");
    // The limit rests on the size measured before the link was made. If the link were followed,
    // far less than 10 bytes would be left and the message below would change.
    policy.max_home_bytes = used + 10;

    EXPECT_EQ(refusal(check_capacity(policy, 11)),
              "Storage limit: 11 requested, 10 available for imports; inspect storage_usage and "
              "plan_cleanup");
    {
        // The lock lives to the end of the block, and meanwhile even one byte is refused. After
        // the block the same request passes.
        const StorageLock first = must(check_capacity(policy, 10));
        EXPECT_THAT(refusal(check_capacity(policy, 1)), testing::StartsWith("Storage busy"));
    }
    EXPECT_EQ(refusal(check_capacity(policy, 10)), "ok");
    EXPECT_EQ(report()["warning"], false);

    // No disk can keep this much free. The result must be 0 rather than a huge number from
    // unsigned subtraction.
    policy.min_free_bytes = UINT64_MAX;
    EXPECT_EQ(must(available_capacity(policy)), 0);
    EXPECT_EQ(report()["warning"], true);
}

TEST_F(Storage, ClassifiesRegisteredFilesByWhatIsOnDisk) {
    create("你好");
    const fs::path& exports = policy.exports_dir;
    // Sizes are powers of two, so a sum shows which files went into it: 3 can only be 1 + 2.
    stage(id, 1);
    stage("another draft", 2);
    const ExportFile renamed = stage(id, 4);
    fs::rename(exports / renamed.temp_name, exports / published_name(renamed.id, "pdf"));
    const ExportFile replaced = stage(id, 8);
    // Renaming over the staged file removes its 8 bytes and leaves 16 foreign ones under the
    // registered name. The identity no longer matches, so they count as unclassified.
    fs::rename(home.write("foreign", std::string(16, 'y')), exports / replaced.temp_name);

    json::Value used = report(id);
    // The draft's own figures include its files alone, while home_classes spans the whole home and
    // so adds the other draft's 2 bytes.
    EXPECT_EQ(used["eligible_temp_bytes"], 1);
    EXPECT_EQ(used["delivered_bytes"], 4);
    EXPECT_EQ(used["home_classes"]["abandoned_temp_bytes"], 3);
    EXPECT_EQ(used["home_classes"]["unclassified_export_bytes"], 16);
    // The text is 6 bytes in UTF-8, and 12 is twice that, so the payload is counted in bytes, not
    // characters.
    EXPECT_EQ(used["logical_payload"]["section_versions"]["payload_bytes"], 12);
    EXPECT_EQ(report()["eligible_temp_bytes"], 3);
    EXPECT_EQ(refusal(usage(policy, database, {"nothing"})), "Unknown draft");

    // While somebody writes, any staging file may be theirs.
    const StorageLock writer = must(lock_exports(policy));
    used = report();
    EXPECT_EQ(used["writer_busy"], true);
    EXPECT_EQ(used["eligible_temp_bytes"], 0);
}

TEST_F(Storage, ADamagedRowCannotNameAFileElsewhere) {
    const ExportFile sound = stage("draft", 1);
    // The pointer to member lets one helper damage a single field of an otherwise sound copy, so
    // the refusal can be traced to that field.
    const auto check = [&](std::string ExportFile::*field, const char* value) {
        ExportFile row = sound;
        row.*field = value;
        return refusal(cleanup::check_registration(row, policy));
    };
    EXPECT_EQ(check(&ExportFile::id, "../x"), "Invalid export registration");
    EXPECT_EQ(check(&ExportFile::format, "pdf/../x"), "Invalid export registration");
    EXPECT_EQ(check(&ExportFile::temp_name, ".talvine-/../x.part"), "Invalid staging registration");
}

}  // namespace
}  // namespace talvine::mcp::storage
