/*
 * Sets up a home with a draft and an export directory, then runs the export call on them with page
 * bytes that a test may choose. The constructor ties the shared record to the draft, and `write`
 * passes it on with the policy and database. Rules are inserted and rows counted straight in the
 * database.
 */
#pragma once

#include "mcp/storage/export_file.hpp"
#include "mcp/store/store_fixture.hpp"

namespace talvine::mcp {

/// A home with one draft, whose exports are a few made-up bytes.
class ExportsTest : public StoreTest {
protected:
    ExportsTest() {
        create("text");
        std::filesystem::create_directory(policy.exports_dir);
        record.draft_id = id;
    }

    Result<storage::ExportResult> write(const storage::PageWriter& writer = write_a_page) const {
        return storage::write_export(policy, database, record, writer);
    }

    // Writes 1200 bytes in two pieces; a refused piece leaves through TRY, so no WrittenPages is
    // returned.
    static Result<storage::WrittenPages> write_a_page(storage::BudgetWriter& file) {
        TRY(file.write(Bytes(600)));
        TRY(file.write(Bytes(600)));
        return storage::WrittenPages{1, true};
    }

    int count_rows(const std::string& table) {
        return must(db.query_one<int>("SELECT count(*) FROM " + table));
    }

    /// Adds a homework rule whose id ends in `digit`, and returns that id.
    std::string add_rule(char digit, const char* status, std::vector<const char*> tags = {}) {
        // The 35 characters and the digit make a 36-character id, so the same digit twice gives
        // the same id.
        const std::string rule = std::string("00000000-0000-4000-8000-00000000000") + digit;
        must(db.execute("INSERT INTO experience_rules VALUES(?1,?1,'','','',?2,NULL)",
                        {rule, status}));
        for (const char* tag : tags) {
            must(db.execute("INSERT INTO experience_tags VALUES(?,?)", {rule, tag}));
        }
        return rule;
    }

    storage::Policy policy{.home_dir = home.path(), .exports_dir = home / "exports"};
    storage::ExportRecord record{.revision = 1, .format = "zip"};
};

}  // namespace talvine::mcp
