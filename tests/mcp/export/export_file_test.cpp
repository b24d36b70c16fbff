/*
 * Writes exports through a callback and checks the file and its database row at each stage. An
 * export is registered, written under a temporary name within a byte budget, renamed to its final
 * name and then published. The tests act from inside the callback to see or disturb the state
 * between registration and publication, and compare the directory and the table afterwards.
 */
#include "mcp/export/exports_fixture.hpp"
#include "mcp/storage/capacity.hpp"
#include "mcp/storage/registry.hpp"

namespace talvine::mcp::storage {
namespace {

using ExportFiles = ExportsTest;

TEST_F(ExportFiles, AnExportIsRegisteredBeforeItIsWrittenAndPublishedAfter) {
    record.rsi_task_id = "task";
    // The callback runs between registration and publication, so it can see the row while it is
    // still unpublished.
    const ExportResult result = must(write([&](BudgetWriter& file) {
        ExportFile row = must(select_export_files(db)).at(0);
        EXPECT_TRUE(must(cleanup::check_registration(row, policy)) && !row.published);
        // A second export from within the first is refused as busy instead of waiting for it.
        EXPECT_TRUE(refusal(write()).starts_with("Storage busy"));
        return write_a_page(file);
    }));
    EXPECT_EQ(platform::list_directory(policy.exports_dir).value(), std::vector{result.path});
    EXPECT_EQ(result.path.filename(), "talvine-" + result.id + ".zip");
    EXPECT_EQ(std::filesystem::file_size(result.path), 1200u);
    EXPECT_EQ(count_rows("export_files WHERE published=1"), 1);
    EXPECT_EQ(count_rows("rsi_exports WHERE task_id='task' AND pixel_matched=1"), 1);
}

TEST_F(ExportFiles, AFailureAtAnyStageLeavesNothing) {
    // The file and the row must both be gone, since either alone would be a leftover.
    const auto expect_nothing_after = [&](const Result<ExportResult>& result, const char* start) {
        EXPECT_TRUE(refusal(result).starts_with(start)) << refusal(result);
        EXPECT_TRUE(std::filesystem::is_empty(policy.exports_dir));
        EXPECT_EQ(count_rows("export_files"), 0);
    };
    // The limit equals the present size, so no byte is left and the export is refused at the
    // start.
    policy.max_home_bytes = must(home_size(home.path()));
    expect_nothing_after(write(), "Storage limit: no capacity for a new export");
    policy.max_home_bytes.reset();

    // Raises the required free space once writing has begun. The limit is therefore hit by the
    // first write, which ends at offset 600, and not by the check at the start.
    expect_nothing_after(write([&](BudgetWriter& file) {
                             policy.min_free_bytes = platform::kNoSizeLimit;
                             return write_a_page(file);
                         }),
                         "Storage limit: export requests end offset 600, budget");
    policy.min_free_bytes.reset();

    // A deferred foreign key fails the commit itself, when the file has been renamed already.
    must(db.execute_batch(R"(
        CREATE TABLE trap (rule TEXT REFERENCES experience_rules(id) DEFERRABLE INITIALLY DEFERRED);
        CREATE TRIGGER spring AFTER UPDATE ON export_files
        BEGIN INSERT INTO trap VALUES('none'); END)"));
    // The update that publishes the row fires the trigger, so the file already has its final name
    // and has to be removed from there.
    expect_nothing_after(write(), "FOREIGN KEY constraint failed");
}

TEST_F(ExportFiles, TheBudgetIsTheRoomThatTheHomeHadBeforeTheExportRegisteredItself) {
    // The idle home has no journal; registering the export starts one.
    const auto journalled_page = [&](BudgetWriter& file) {
        EXPECT_TRUE(std::filesystem::exists(database.string() + "-wal"));
        return write_a_page(file);
    };
    // Room for 1000 bytes, measured without the journal. The message must still say 1000 although
    // the journal now takes space in the home; the page needs 1200 and fails.
    policy.max_home_bytes = must(home_size(home.path())) + 1000;
    EXPECT_EQ(refusal(write(journalled_page)),
              "Storage limit: export requests end offset 1200, budget 1000; inspect "
              "storage_usage and plan_cleanup");
    EXPECT_TRUE(std::filesystem::is_empty(policy.exports_dir));
    EXPECT_EQ(count_rows("export_files"), 0);

    // Measured again, because the failed attempt may have changed the size of the home. Exactly
    // 1000 bytes then fit, so the budget is inclusive.
    policy.max_home_bytes = must(home_size(home.path())) + 1000;
    EXPECT_TRUE(write([](BudgetWriter& file) -> Result<WrittenPages> {
        TRY(file.write(Bytes(1000)));
        return WrittenPages{1, true};
    }));
}

TEST_F(ExportFiles, AFileUnderTheFinalNameIsNeverReplaced) {
    std::filesystem::path taken;
    EXPECT_FALSE(write([&](BudgetWriter& file) {
        // The final name contains the id of the export, which is known only after registration, so
        // the other file has to be placed from inside the callback.
        const std::string name = published_name(must(select_export_files(db)).at(0).id, "zip");
        taken = home.write("exports/" + name, "somebody else's");
        return write_a_page(file);
    }));
    // The temporary file is gone and the other file is untouched, but here the unpublished row
    // remains.
    EXPECT_EQ(platform::list_directory(policy.exports_dir).value(), std::vector{taken});
    EXPECT_EQ(test::slurp(taken), "somebody else's");
    EXPECT_EQ(count_rows("export_files WHERE published=0"), 1);
}

TEST_F(ExportFiles, OnlyActiveRulesCountAsAppliedAndEachOnce) {
    const std::string active = add_rule('1', "active");
    const std::string pending = add_rule('2', "pending");
    // The 17 copies of an active rule are ignored as a whole, not reduced to one. In the last case
    // three ids are declared: the active rule counts once, while its repeat and the pending rule
    // make up the 2 ignored.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "已记录宿主声明本次未采用作业经验。"},
        {{pending, "no id"}, "作业经验采用声明未入档，忽略 2 项。"},
        {std::vector(17, active), "作业经验采用声明未入档，忽略 17 项。"},
        {{pending, active, active},
         "已记录宿主声明采用的 1 条作业经验，忽略 2 项。经验 ID " + active + "。"},
    };
    for (const auto& [declared, text] : cases) {
        record.applied_experience_ids = declared;
        EXPECT_EQ(experience::application::host_report_text(*must(write()).report), text);
    }
    // The empty declaration and the partly valid one are filed; the two without a usable id are
    // not. Only the partly valid one adds an application.
    EXPECT_EQ(count_rows("experience_application_reports"), 2);
    EXPECT_EQ(count_rows("experience_applications"), 1);
}

}  // namespace
}  // namespace talvine::mcp::storage
