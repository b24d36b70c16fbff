/*
 * Exercises the SQLite wrapper against real databases, in memory where one connection is enough
 * and in a temporary file where two must meet. Values go through binding and typed reading,
 * transactions through abandoning, failing and committing, and repeated SQL through the kept
 * statements. Errors are compared as code and message together, so the wording is part of what is
 * fixed here.
 */
#include "base/sqlite.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::sqlite {
namespace {

using test::must;

TEST(Sqlite, BoundValuesComeBackUnchanged) {
    Database db = must(Database::open(":memory:"));
    // Eleven bytes: seven before the NUL, the NUL, and three for the last character. Without the
    // length the text would end at the NUL.
    const std::string text("'; DROP\0墨", 11);
    const std::optional<std::string> absent;
    const auto row =
        must(db.query_one<std::string, std::string, Bytes, std::optional<std::string>, bool, double,
                          std::int64_t>("SELECT ?,?,?,?,?,?,?", {text, std::string_view(), Bytes(),
                                                                 absent, true, 0.5, UINT64_MAX}));
    // An empty string stays empty and does not become NULL. SQLite integers are signed 64-bit, so
    // UINT64_MAX comes back as INT64_MAX.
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
        // Each query is read as an unsigned 32-bit number and a string, so the filler '' supplies
        // the second column. The text '1' is refused as a number, not converted.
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
        // Leaving the block without a commit rolls the parent row back, so the child inserted next
        // refers to nothing.
        const Transaction abandoned = must(db.begin_immediate());
        must(db.execute("INSERT INTO parent VALUES(1)"));
    }
    Transaction orphaning = must(db.begin_immediate());
    must(db.execute("INSERT INTO child VALUES(1)"));
    // The deferred foreign key lets the insert pass and fails only at the commit.
    EXPECT_EQ(test::outcome(orphaning.commit()), "storage_failed: FOREIGN KEY constraint failed");

    // The failed transaction object is still in scope, yet a new one can begin, so the failed
    // commit must not leave its transaction open.
    Transaction sound = must(db.begin_immediate());
    EXPECT_EQ(must(db.execute("INSERT INTO parent VALUES(?)", {2})), 1);
    must(sound.commit());
    EXPECT_EQ(must(db.query_all<int>("SELECT id FROM parent UNION ALL SELECT * FROM child")),
              std::vector{2});
}

TEST(Sqlite, AStatementRunAgainBehavesAsOnePreparedAfresh) {
    const test::TempDir dir;
    Database db = must(Database::open(dir / "db"));
    must(db.execute_batch("CREATE TABLE t(n INTEGER)"));
    // The same SQL text is used again and again, so that a statement kept from an earlier call can
    // serve later ones.
    const std::string insert = "INSERT INTO t VALUES(?)";
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(must(db.execute(insert, {n})), 1);

    // The same query inside its own visit, and a visit that fails half-way.
    std::vector<std::pair<int, int>> pairs;
    const std::string select = "SELECT n FROM t WHERE n>=? ORDER BY n";
    must(db.for_each_row(select, {2}, [&](const Row& outer) -> Result<> {
        const int n = TRY(outer.get<int>(0));
        // The inner query has the same text as the one still being stepped. Rebinding that
        // statement would disturb the outer walk; kept apart, the outer visits 2 and 3 and the
        // inner gives 2, 3 and then 3.
        return db.for_each_row(select, {n}, [&](const Row& inner) -> Result<> {
            pairs.emplace_back(n, TRY(inner.get<int>(0)));
            return {};
        });
    }));
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(db.for_each_row(select, {1}, [](const Row&) { return fail("x", "stop"); }));
    // The stopped query holds no read open, which would keep this connection on an old snapshot.
    Database other = must(Database::open(dir / "db"));
    must(other.execute("INSERT INTO t VALUES(4)"));
    EXPECT_EQ(must(db.query_all<int>(select, {3})), (std::vector{3, 4}));

    // A parameter left bound from before is not taken for a missing one.
    EXPECT_EQ(test::outcome(db.execute(insert)),
              "storage_failed: Wrong number of parameters passed to query. Got 0, needed 1");

    // The table changes under a kept statement.
    must(db.execute_batch("DROP TABLE t; CREATE TABLE t(n TEXT)"));
    // The table was dropped and made anew with a text column, and the insert must follow the new
    // schema.
    EXPECT_EQ(must(db.execute(insert, {"five"})), 1);
    EXPECT_EQ(must(db.query_all<std::string>("SELECT n FROM t")), std::vector<std::string>{"five"});
    must(db.execute_batch("DROP TABLE t"));
    EXPECT_EQ(test::outcome(db.execute(insert, {6})), "storage_failed: no such table: t");

    // More statements than are kept.
    for (std::size_t n = 0; n < 2 * Database::kStatementsKept; ++n) {
        EXPECT_EQ(must(db.query_one<std::size_t>(fmt::format("SELECT {}", n))), n);
    }
}

TEST(Sqlite, TellsWhenAnotherConnectionHoldsTheLock) {
    const test::TempDir dir;
    Database first = must(Database::open(dir / "db"));
    Database second = must(Database::open(dir / "db"));
    // Without a wait, the second connection reports the held lock at once. Both open the same
    // file, since separate in-memory databases would share no lock.
    must(second.execute_batch("PRAGMA busy_timeout=0"));
    const Transaction holder = must(first.begin_immediate());
    EXPECT_FALSE(second.begin_immediate());
    EXPECT_TRUE(second.was_busy());
}

}  // namespace
}  // namespace talvine::sqlite
