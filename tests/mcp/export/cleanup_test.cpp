/*
 * Previews and applies the removal of temporary export files that an interrupted write has left
 * behind. A plan classifies the registered files of a draft and is kept under an id; applying it
 * names that id and the files chosen from it, and each file is compared with the plan again before
 * it is removed. The remaining tests cover paging through many entries and the limited life and
 * number of stored plans.
 */
#include "mcp/storage/cleanup.hpp"

#include "mcp/export/exports_fixture.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::storage::cleanup {
namespace {

using namespace std::chrono_literals;

class Cleanup : public ExportsTest {
protected:
    /// What a server leaves that dies while it writes.
    std::string abandon(const std::string& name) {
        // The file must exist before the row is inserted, because the row records its identity. A
        // later change to the file can then be told from the state that was registered.
        const std::string export_id = platform::random_uuid().hyphenated();
        const auto file = home.write(staging(name), "half");
        must(
            db.execute("INSERT INTO export_files(id,draft,revision,format,temp_name,identity) "
                       "VALUES(?,?,1,'pdf',?,?)",
                       {export_id, id, file.filename().native(), must(file_identity(file))}));
        return export_id;
    }
    std::filesystem::path staging(const std::string& name) const {
        return policy.exports_dir / (".talvine-" + name + ".part");
    }
    json::Value plan(std::optional<std::string> after_id = {}) {
        return must(plan_cleanup(policy, database, plans, {id, std::move(after_id)}));
    }
    Result<json::Value> apply(const json::Value& planned, std::vector<std::string> ids) {
        return apply_cleanup(policy, database, plans, {planned["plan_id"], std::move(ids)});
    }

    CleanupPlans plans;
};

TEST_F(Cleanup, RemovesOnlyAbandonedFilesThatAreStillAsPlanned) {
    const ExportResult delivered = must(write());
    const std::string lost = abandon("lost");
    const std::string stale = abandon("stale");
    const std::string growing = abandon("growing");
    // The row stays while its file goes, which puts this entry in the class of missing files.
    std::filesystem::remove(staging("lost"));

    const json::Value planned = plan();
    std::map<std::string, std::string> classes;
    for (const json::Value& entry : planned["entries"])
        classes[entry["id"]] = entry["class"];
    EXPECT_EQ(classes, (decltype(classes){{delivered.id, "delivered_report_only"},
                                          {lost, "missing_or_identity_changed"},
                                          {stale, "abandoned_temp"},
                                          {growing, "abandoned_temp"}}));
    // Two eligible files of 4 bytes each, "half" twice. The delivered and the missing file add
    // nothing.
    EXPECT_EQ(planned["eligible_temp_bytes"], 8);
    EXPECT_EQ(refusal(apply(planned, {})), "Choose 1..50 candidate IDs from one plan");
    // One ineligible id refuses the whole selection; the eligible file named with it is still
    // there for the next call.
    EXPECT_EQ(refusal(apply(planned, {stale, delivered.id})),
              "Selection contains an ineligible ID");

    // Rewritten after the plan was made, so the file no longer has the planned identity and must
    // be skipped.
    home.write(staging("growing"), "half and more");
    // The id given twice is removed and reported once, with 4 bytes freed.
    EXPECT_EQ(must(apply(planned, {stale, growing, stale})),
              (json::Value{{"removed_file_bytes", 4},
                           {"removed_ids", {stale}},
                           {"skipped", {{{"id", growing}, {"reason", "missing_or_changed"}}}}}));
    EXPECT_EQ(platform::list_directory(policy.exports_dir).value(),
              (std::vector{staging("growing"), delivered.path}));
    // Of four rows only that of the removed file is gone; the missing and the changed file keep
    // theirs.
    EXPECT_EQ(count_rows("export_files"), 3);
    // Applying a plan does not use it up. A second try finds the file gone and skips it.
    EXPECT_EQ(must(apply(planned, {stale}))["skipped"].size(), 1u);
}

TEST_F(Cleanup, ListsFiftyEntriesAtATime) {
    // With nothing registered there is nothing to apply, so the plan gets no id.
    EXPECT_TRUE(plan()["plan_id"].is_null());
    auto transaction = must(db.begin());
    for (int index = 0; index < 51; ++index)
        abandon(std::to_string(index));
    must(transaction.commit());

    const json::Value first = plan();
    ASSERT_EQ(first["entries"].size(), 50u);
    // The cursor is the last id shown, and the next page starts after it: 50 entries, then 1.
    EXPECT_EQ(first["next_after_id"], first["entries"].back()["id"]);
    const json::Value rest = plan(first["next_after_id"].get<std::string>());
    EXPECT_EQ(rest["entries"].size(), 1u);
    EXPECT_TRUE(rest["next_after_id"].is_null());
}

TEST(CleanupPlans, ExpireAndMakeRoomForNewerOnes) {
    CleanupPlans plans;
    const auto start = CleanupPlans::Clock::now();
    const std::string first = plans.store({}, start);
    // A plan lives for less than 300 s: it is found at 299 s and has expired at exactly 300 s.
    // refusal() gives "ok" for a success.
    EXPECT_EQ(refusal(plans.find(first, start + 299s)), "ok");
    EXPECT_EQ(refusal(plans.find(first, start + 300s)), "Plan expired; preview again");

    // Adds 31 plans to the first, which makes 32 and still keeps it. The next one pushes out the
    // oldest.
    for (int count = 1; count < 32; ++count)
        plans.store({}, start + 1s);
    EXPECT_EQ(refusal(plans.find(first, start + 1s)), "ok");
    plans.store({}, start + 1s);
    EXPECT_EQ(refusal(plans.find(first, start + 1s)), "Unknown plan; preview again");
}

}  // namespace
}  // namespace talvine::mcp::storage::cleanup
