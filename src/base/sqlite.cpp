/*
 * Runs SQL on one SQLite handle and reports failures as `Result` errors. A `Database` owns a
 * `Connection`, which owns the handle and a map of compiled statements keyed by their text.
 * Queries with parameters or rows meet in `visit_rows`: it borrows a statement as a `Run`, binds,
 * steps, shows the visitor each `Row`, and resets. Transactions use the same map through
 * `run_plain`. A `Transaction` points at the `Connection`, so the `Database` has to outlive it.
 */
#include "base/sqlite.hpp"

#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/utf.hpp"

namespace talvine::sqlite {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

auto failure(std::string message) {
    return fail("storage_failed", std::move(message));
}

// The message belongs to the handle's latest call, so the code must be checked before anything
// else runs on that handle.
Result<> check(sqlite3* handle, int code) {
    if (code != SQLITE_OK) return failure(sqlite3_errmsg(handle));
    return {};
}

Result<> run_batch(sqlite3* handle, const char* sql) {
    return check(handle, sqlite3_exec(handle, sql, nullptr, nullptr, nullptr));
}

/// SQLite takes a null pointer for NULL, which an empty text or blob must not become.
struct Binder {
    sqlite3_stmt* statement;
    int position;

    int operator()(std::nullopt_t) const { return sqlite3_bind_null(statement, position); }
    int operator()(std::int64_t value) const {
        return sqlite3_bind_int64(statement, position, value);
    }
    int operator()(double value) const { return sqlite3_bind_double(statement, position, value); }
    int operator()(std::string_view text) const {
        // `SQLITE_STATIC` means that SQLite makes no copy: the caller's text must stay alive until
        // the run ends and its bindings are cleared. The same holds for blobs below.
        return sqlite3_bind_text64(statement, position, text.empty() ? "" : text.data(),
                                   text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int operator()(ByteSpan blob) const {
        if (blob.empty()) return sqlite3_bind_zeroblob(statement, position, 0);
        return sqlite3_bind_blob64(statement, position, blob.data(), blob.size(), SQLITE_STATIC);
    }
};

/// Compiles exactly one statement.
Result<Statement> compile(sqlite3* handle, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    TRY(check(handle,
              sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &raw, &tail)));
    Statement statement(raw, sqlite3_finalize);
    // SQLite compiles only the first statement and points `tail` behind it. "SELECT 1; " leaves a
    // blank and passes; "SELECT 1; SELECT 2" leaves " SELECT 2" and fails. Text with nothing to
    // run gives a null statement.
    const std::string_view rest(tail, sql.data() + sql.size());
    if (!statement || rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        return failure("Expected exactly one statement");
    }
    return statement;
}

Result<> bind(sqlite3* handle, sqlite3_stmt* statement, const Params& params) {
    const auto needed = static_cast<std::size_t>(sqlite3_bind_parameter_count(statement));
    // Checked up front because SQLite would treat an unbound parameter as NULL. The count reported
    // stops at one too many: five values for two parameters read "Got 3, needed 2".
    if (params.size() != needed) {
        return failure(fmt::format("Wrong number of parameters passed to query. Got {}, needed {}",
                                   std::min(params.size(), needed + 1), needed));
    }
    int position = 0;
    for (const Param& param : params) {
        // Positions start at 1, hence the increment before use.
        TRY(check(handle, std::visit(Binder{statement, ++position}, param.value())));
    }
    return {};
}

// With `is_transparent` here and `std::equal_to<>` in the map, a lookup by `string_view` builds no
// `std::string`.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

std::string_view class_name(int storage_class) {
    switch (storage_class) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

// The view points into SQLite's memory and lasts only until the statement is stepped or reset, so
// readers copy from it at once.
ByteSpan column_bytes(sqlite3_stmt* statement, int index) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))};
}

}  // namespace

Result<int> Row::storage_class(int index) const {
    if (index < 0 || index >= sqlite3_column_count(statement_)) {
        return failure(fmt::format("Invalid column index: {}", index));
    }
    return sqlite3_column_type(statement_, index);
}

// Comparing the class before fetching keeps SQLite from converting silently: the text "12" read as
// an integer is an error, not 12.
Result<> Row::expect(int index, int wanted_class) const {
    const int found = TRY(storage_class(index));
    if (found == wanted_class) return {};
    return failure(fmt::format("Invalid column type {} at index: {}, name: {}", class_name(found),
                               index, sqlite3_column_name(statement_, index)));
}

Result<> Row::out_of_range(int index, std::int64_t value) {
    return failure(fmt::format("Integer {} out of range at index {}", value, index));
}

Result<bool> Row::is_null(int index) const {
    return TRY(storage_class(index)) == SQLITE_NULL;
}

Result<std::int64_t> Row::integer(int index) const {
    TRY(expect(index, SQLITE_INTEGER));
    return sqlite3_column_int64(statement_, index);
}

Result<> Row::read(int index, std::string& value) const {
    TRY(expect(index, SQLITE_TEXT));
    value = as_text(column_bytes(statement_, index));
    // SQLite does not verify the encoding of stored text. On failure `value` has already been
    // overwritten.
    if (!is_valid_utf8(value)) {
        return failure(
            fmt::format("Conversion error from type Text at index: {}, invalid utf-8", index));
    }
    return {};
}

Result<> Row::read(int index, Bytes& value) const {
    TRY(expect(index, SQLITE_BLOB));
    const ByteSpan blob = column_bytes(statement_, index);
    value.assign(blob.begin(), blob.end());
    return {};
}

Result<> Row::read(int index, double& value) const {
    // Integers are accepted too, so a stored 3 reads as 3.0; any class but these two fails in
    // `expect`.
    if (TRY(storage_class(index)) != SQLITE_INTEGER) TRY(expect(index, SQLITE_FLOAT));
    value = sqlite3_column_double(statement_, index);
    return {};
}

Result<> Row::read(int index, bool& value) const {
    value = TRY(integer(index)) != 0;
    return {};
}

/// The handle and the statements prepared on it, which go before it.
class detail::Connection {
public:
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        // Finalizes the statements while the handle is still open; the map itself would only be
        // destroyed after this body.
        kept_.clear();
        sqlite3_close_v2(handle_);
    }

    [[nodiscard]] sqlite3* handle() const { return handle_; }

    /// A statement that takes no parameters and returns no rows, such as those that begin and
    /// end transactions, kept like the others since every write runs them.
    Result<> run_plain(std::string_view sql);

    /// A statement for one run, reset and unbound when the run ends. A statement already running
    /// (a query run again from inside its own visit) is not shared: the new run gets its own.
    class Run {
    public:
        explicit Run(Statement owned) : owned_(std::move(owned)) {}
        // Borrows a statement from the map along with its flag. Both pointers stay good because
        // map nodes do not move when it grows, and an entry in use is never dropped.
        Run(sqlite3_stmt* kept, bool* in_use)
            : owned_(nullptr, sqlite3_finalize), kept_(kept), in_use_(in_use) {}
        Run(Run&& other) noexcept
            : owned_(std::move(other.owned_)),
              kept_(std::exchange(other.kept_, nullptr)),
              in_use_(std::exchange(other.in_use_, nullptr)) {}
        Run& operator=(Run&&) = delete;
        ~Run() {
            sqlite3_stmt* statement = get();
            if (statement == nullptr) return;
            // Drops a read or write the run left open, and the texts it borrowed.
            (void)sqlite3_reset(statement);
            (void)sqlite3_clear_bindings(statement);
            if (in_use_ != nullptr) *in_use_ = false;
        }

        [[nodiscard]] sqlite3_stmt* get() const { return kept_ != nullptr ? kept_ : owned_.get(); }

    private:
        Statement owned_;
        sqlite3_stmt* kept_ = nullptr;
        bool* in_use_ = nullptr;
    };

    Result<Run> run(std::string_view sql) {
        // A counter serves as the clock for `last_run`.
        ++runs_;
        if (const auto found = kept_.find(sql); found != kept_.end()) {
            Kept& kept = found->second;
            if (kept.in_use) return Run(TRY(compile(handle_, sql)));
            kept.in_use = true;
            kept.last_run = runs_;
            return Run(kept.statement.get(), &kept.in_use);
        }
        Statement statement = TRY(compile(handle_, sql));
        // Compiling comes first, so bad SQL evicts nothing. If all 64 kept statements are running,
        // the new one is used once and finalized with its `Run`.
        if (kept_.size() >= Database::kStatementsKept && !drop_least_recent()) {
            return Run(std::move(statement));
        }
        Kept& kept =
            kept_.try_emplace(std::string(sql), std::move(statement), runs_, true).first->second;
        return Run(kept.statement.get(), &kept.in_use);
    }

private:
    struct Kept {
        Statement statement;
        std::uint64_t last_run;
        bool in_use;
    };

    /// Whether one was dropped: statements that are running stay.
    bool drop_least_recent() {
        auto oldest = kept_.end();
        // Linear, but over 64 entries at most. With last runs 7 (in use), 9 and 12, the entry with
        // 9 goes.
        for (auto entry = kept_.begin(); entry != kept_.end(); ++entry) {
            if (entry->second.in_use) continue;
            if (oldest == kept_.end() || entry->second.last_run < oldest->second.last_run) {
                oldest = entry;
            }
        }
        if (oldest == kept_.end()) return false;
        kept_.erase(oldest);
        return true;
    }

    sqlite3* handle_;
    std::uint64_t runs_ = 0;
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept_;
};

Result<> detail::Connection::run_plain(std::string_view sql) {
    const Run statement = TRY(run(sql));
    (void)sqlite3_step(statement.get());
    // The result of the step can be ignored above, since reset returns the error of the step
    // before it.
    return check(handle_, sqlite3_reset(statement.get()));
}

Result<> Transaction::commit() {
    if (connection_ == nullptr) return failure("The transaction has already ended");
    auto committed = connection_->run_plain("COMMIT");
    // After a successful COMMIT this only clears `connection_`. After a failed one, such as a busy
    // database, the transaction may still be open and is rolled back, while `committed` keeps the
    // first error.
    rollback();
    return committed;
}

void Transaction::rollback() {
    // Some errors end the transaction by themselves.
    detail::Connection* connection = std::exchange(connection_, nullptr);
    // Autocommit is off only inside a transaction, so a nonzero value means there is nothing left
    // to roll back. Clearing the pointer first makes a second call do nothing.
    if (connection != nullptr && sqlite3_get_autocommit(connection->handle()) == 0) {
        (void)connection->run_plain("ROLLBACK");
    }
}

void Database::Close::operator()(Connection* connection) const {
    // `Connection` is complete only in this file, so the deletion has to happen here.
    delete connection;  // NOLINT(cppcoreguidelines-owning-memory): the deleter of its unique_ptr
}

Database::Database(std::unique_ptr<Connection, Close> connection)
    : connection_(std::move(connection)), handle_(connection_->handle()) {}

Result<Database> Database::open(const std::filesystem::path& path) {
    // `SQLITE_OPEN_NOMUTEX` leaves out SQLite's own lock on the connection, so callers must keep
    // to one thread at a time.
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &handle, kFlags, nullptr);
    // Even a failed open leaves a handle to close.
    Database database(std::unique_ptr<Connection, Close>(new Connection(handle)));
    TRY(check(handle, code));
    TRY(check(handle, sqlite3_busy_timeout(handle, static_cast<int>(kBusyTimeout.count()))));
    // A setting of the connection, not of the file, so it is made at every open.
    TRY(database.execute_batch("PRAGMA foreign_keys=ON"));
    return database;
}

Result<> Database::execute_batch(std::string_view sql) {
    // `sqlite3_exec` needs a terminated string, hence the copy. Batches bypass the kept
    // statements.
    return run_batch(handle_, std::string(sql).c_str());
}

Result<std::int64_t> Database::execute(std::string_view sql, const Params& params) {
    TRY(for_each_row(sql, params, [](const Row&) { return Result<>(); }));
    // SQLite changes this count only for INSERT, UPDATE and DELETE; after another kind of
    // statement it is still the earlier one's.
    return sqlite3_changes64(handle_);
}

Result<> Database::for_each_row(std::string_view sql, const Params& params,
                                const std::function<Result<>(const Row&)>& visit) {
    return visit_rows(sql, params, UINT64_MAX, visit);
}

Result<> Database::visit_rows(std::string_view sql, const Params& params, std::uint64_t max_rows,
                              const std::function<Result<>(const Row&)>& visit) {
    // Held to the end of the function, so a failed bind or visitor also resets the statement and
    // releases the borrowed values.
    const Connection::Run run = TRY(connection_->run(sql));
    sqlite3_stmt* statement = run.get();
    TRY(bind(handle_, statement, params));
    for (std::uint64_t count = 0; count < max_rows; ++count) {
        // Both the end of the rows and an error stop the loop; the reset below tells them apart.
        if (sqlite3_step(statement) != SQLITE_ROW) break;
        TRY(visit(Row(statement)));
    }
    // Reports a failed step, and a failed commit of a write whose rows were not all read.
    return check(handle_, sqlite3_reset(statement));
}

Result<Transaction> Database::begin() {
    TRY(connection_->run_plain("BEGIN DEFERRED"));
    // The pointer is to the heap-allocated `Connection`, so moving the `Database` does not disturb
    // an open transaction.
    return Transaction(connection_.get());
}

Result<Transaction> Database::begin_immediate() {
    // Waiting for another writer happens here, so a busy error appears before any work is done.
    TRY(connection_->run_plain("BEGIN IMMEDIATE"));
    return Transaction(connection_.get());
}

bool Database::was_busy() const {
    // Reflects the handle's latest call, so ask before running anything else.
    const int code = sqlite3_errcode(handle_);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace talvine::sqlite
