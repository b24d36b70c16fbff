#include "base/sqlite.hpp"

#include <gtest/gtest.h>

#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::sqlite {
namespace {

using test::must;

TEST(Sqlite, BoundValuesComeBackUnchanged) {
    Database db = must(Database::open(":memory:"));
    const std::string text("'; DROP\0墨", 11);
    const std::optional<std::string> absent;
    const auto row =
        must(db.query_one<std::string, std::string, Bytes, std::optional<std::string>, bool, double,
                          std::int64_t>("SELECT ?,?,?,?,?,?,?", {text, std::string_view(), Bytes(),
                                                                 absent, true, 0.5, UINT64_MAX}));
    EXPECT_EQ(row, std::tuple(text, "", Bytes(), absent, true, 0.5, INT64_MAX));
    EXPECT_EQ(must(db.query_all<int>("VALUES (1),(2)")), (std::vector{1, 2}));
    EXPECT_FALSE(must(db.query_optional<int>("SELECT 1 WHERE 0")));
}

TEST(Sqlite, MisfitsAreNamedRatherThanConverted) {
    Database db = must(Database::open(":memory:"));
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT -1, ''", "Integer -1 out of range at index 0"},
        {"SELECT '1' AS n, ''", "Invalid column type Text at index: 0, name: n"},
        {"SELECT 1, NULL AS t", "Invalid column type Null at index: 1, name: t"},
        {"SELECT 1, CAST(x'ff' AS TEXT)",
         "Conversion error from type Text at index: 1, invalid utf-8"},
        {"SELECT 1", "Invalid column index: 1"},
        {"SELECT 1, '' WHERE 0", "Query returned no rows"},
        {"SELECT ?, ''", "Wrong number of parameters passed to query. Got 0, needed 1"},
        {"SELECT 1, ''; SELECT 2", "Expected exactly one statement"},
        {"SELECT abs(-9223372036854775808), ''", "integer overflow"},
    };
    for (const auto& [sql, message] : cases) {
        EXPECT_EQ(test::outcome(db.query_one<std::uint32_t, std::string>(sql)),
                  std::string("storage_failed: ") + message);
    }
}

TEST(Sqlite, OnlyACommittedTransactionLeavesRows) {
    Database db = must(Database::open(":memory:"));
    must(db.execute_batch(
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(parent REFERENCES parent DEFERRABLE INITIALLY DEFERRED);"));
    {
        const Transaction abandoned = must(db.begin_immediate());
        must(db.execute("INSERT INTO parent VALUES(1)"));
    }
    Transaction orphaning = must(db.begin_immediate());
    must(db.execute("INSERT INTO child VALUES(1)"));
    EXPECT_EQ(test::outcome(orphaning.commit()), "storage_failed: FOREIGN KEY constraint failed");

    Transaction sound = must(db.begin_immediate());
    EXPECT_EQ(must(db.execute("INSERT INTO parent VALUES(?)", {2})), 1);
    must(sound.commit());
    EXPECT_EQ(must(db.query_all<int>("SELECT id FROM parent UNION ALL SELECT * FROM child")),
              std::vector{2});
}

TEST(Sqlite, TellsWhenAnotherConnectionHoldsTheLock) {
    const test::TempDir dir;
    Database first = must(Database::open(dir / "db"));
    Database second = must(Database::open(dir / "db"));
    must(second.execute_batch("PRAGMA busy_timeout=0"));
    const Transaction holder = must(first.begin_immediate());
    EXPECT_FALSE(second.begin_immediate());
    EXPECT_TRUE(second.was_busy());
}

}  // namespace
}  // namespace talvine::sqlite
