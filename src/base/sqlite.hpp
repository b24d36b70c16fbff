#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

/// SQLite with bound values and checked columns. Every failure is `storage_failed` with the
/// database's or the conversion's own text.
///
///     auto transaction = TRY(db.begin_immediate());
///     TRY(db.execute("UPDATE drafts SET title=? WHERE id=?", {title, id}));
///     auto [revision, note] = TRY(db.query_one<std::uint32_t, std::optional<std::string>>(
///         "SELECT revision,note FROM drafts WHERE id=?", {id}));
///     TRY(transaction.commit());
namespace talvine::sqlite {

/// A value for one statement parameter. Texts and blobs are borrowed for the call.
class Param {
public:
    using Value = std::variant<std::nullopt_t, std::int64_t, double, std::string_view, ByteSpan>;

    // NOLINTBEGIN(google-explicit-constructor): parameters are written as a braced list
    Param(std::nullopt_t) : value_(std::nullopt) {}
    /// An unsigned value beyond SQLite's integers saturates rather than turning negative.
    template <std::integral T>
    Param(T number)
        : value_(std::cmp_greater(+number, INT64_MAX) ? INT64_MAX
                                                      : static_cast<std::int64_t>(number)) {}
    Param(double number) : value_(number) {}
    Param(const char* text) : value_(std::string_view(text)) {}
    Param(std::string_view text) : value_(text) {}
    Param(const std::string& text) : value_(std::string_view(text)) {}
    Param(ByteSpan blob) : value_(blob) {}
    Param(const Bytes& blob) : value_(ByteSpan(blob)) {}
    template <typename T>
    Param(const std::optional<T>& value) : Param(value ? Param(*value) : Param(std::nullopt)) {}
    // NOLINTEND(google-explicit-constructor)

    [[nodiscard]] const Value& value() const { return value_; }

private:
    Value value_;
};

using Params = std::vector<Param>;

/// One column as its own type, several as a tuple.
template <typename... Ts>
using Columns = std::conditional_t<sizeof...(Ts) == 1, std::tuple_element_t<0, std::tuple<Ts...>>,
                                   std::tuple<Ts...>>;

/// The current row of a query. A column is read as an integer type, `bool`, `double`,
/// `std::string`, `Bytes` or an optional of one; any other storage class or range is an error.
class Row {
public:
    explicit Row(sqlite3_stmt* statement) : statement_(statement) {}

    template <typename T>
    [[nodiscard]] Result<T> get(int index) const {
        T value{};
        TRY(read(index, value));
        return value;
    }

    /// The leading columns, in order.
    template <typename... Ts>
    [[nodiscard]] Result<Columns<Ts...>> columns() const {
        std::tuple<Ts...> values;
        TRY(std::apply([this](Ts&... each) { return this->read_into(each...); }, values));
        return std::make_from_tuple<Columns<Ts...>>(std::move(values));
    }

    /// Reads the leading columns into variables or a record's members, up to the first failure.
    template <typename... Ts>
    Result<> read_into(Ts&... values) const {
        Result<> outcome;
        int index = 0;
        (void)((outcome = read(index++, values)) && ...);
        return outcome;
    }

private:
    Result<> read(int index, std::string& value) const;
    Result<> read(int index, Bytes& value) const;
    Result<> read(int index, double& value) const;
    Result<> read(int index, bool& value) const;

    template <std::integral T>
    Result<> read(int index, T& value) const {
        const std::int64_t stored = TRY(integer(index));
        if (!std::in_range<T>(stored)) return out_of_range(index, stored);
        value = static_cast<T>(stored);
        return {};
    }

    template <typename T>
    Result<> read(int index, std::optional<T>& value) const {
        value.reset();
        if (TRY(is_null(index))) return {};
        return read(index, value.emplace());
    }

    [[nodiscard]] Result<bool> is_null(int index) const;
    [[nodiscard]] Result<std::int64_t> integer(int index) const;
    [[nodiscard]] Result<int> storage_class(int index) const;
    [[nodiscard]] Result<> expect(int index, int wanted_class) const;
    static Result<> out_of_range(int index, std::int64_t value);

    sqlite3_stmt* statement_;
};

namespace detail {
class Connection;
}

/// Rolls back when destroyed without a successful `commit`. Must not outlive its database.
class [[nodiscard]] Transaction {
public:
    Transaction(Transaction&& other) noexcept
        : connection_(std::exchange(other.connection_, nullptr)) {}
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction() { rollback(); }

    /// A failed commit is rolled back before its error is returned.
    Result<> commit();
    void rollback();

private:
    friend class Database;
    explicit Transaction(detail::Connection* connection) : connection_(connection) {}

    detail::Connection* connection_;
};

/// One connection, for one thread at a time. It keeps the statements it has prepared, by their
/// text, so that a statement run again is not compiled again.
class Database {
public:
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};
    /// Prepared statements kept; beyond them the least recently run is dropped.
    static constexpr std::size_t kStatementsKept = 64;

    /// Opens or creates the file (or ":memory:"), with foreign keys enforced. A statement waits
    /// up to `kBusyTimeout` for another connection's lock.
    static Result<Database> open(const std::filesystem::path& path);

    /// Runs any number of statements that take no parameters.
    Result<> execute_batch(std::string_view sql);
    /// Runs one statement and returns the number of rows it inserted, updated or deleted.
    Result<std::int64_t> execute(std::string_view sql, const Params& params = {});

    /// Visits every row, up to the first failure.
    Result<> for_each_row(std::string_view sql, const Params& params,
                          const std::function<Result<>(const Row&)>& visit);

    /// The first row, or nothing.
    template <typename... Ts>
    Result<std::optional<Columns<Ts...>>> query_optional(std::string_view sql,
                                                         const Params& params = {}) {
        std::optional<Columns<Ts...>> first;
        TRY(visit_rows(sql, params, 1, [&](const Row& row) -> Result<> {
            first.emplace(TRY(row.columns<Ts...>()));
            return {};
        }));
        return first;
    }

    /// The first row; "Query returned no rows" when there is none.
    template <typename... Ts>
    Result<Columns<Ts...>> query_one(std::string_view sql, const Params& params = {}) {
        auto first = TRY(query_optional<Ts...>(sql, params));
        if (!first) return fail("storage_failed", "Query returned no rows");
        return std::move(*first);
    }

    template <typename... Ts>
    Result<std::vector<Columns<Ts...>>> query_all(std::string_view sql, const Params& params = {}) {
        std::vector<Columns<Ts...>> rows;
        TRY(for_each_row(sql, params, [&](const Row& row) -> Result<> {
            rows.push_back(TRY(row.columns<Ts...>()));
            return {};
        }));
        return rows;
    }

    /// A deferred transaction: one consistent snapshot for several reads.
    Result<Transaction> begin();
    /// Holds the write lock from the start, so that what it reads still holds when it writes.
    Result<Transaction> begin_immediate();

    /// Whether the latest call failed because another connection held a lock.
    [[nodiscard]] bool was_busy() const;

private:
    using Connection = detail::Connection;
    struct Close {
        void operator()(Connection* connection) const;
    };

    explicit Database(std::unique_ptr<Connection, Close> connection);

    Result<> visit_rows(std::string_view sql, const Params& params, std::uint64_t max_rows,
                        const std::function<Result<>(const Row&)>& visit);

    std::unique_ptr<Connection, Close> connection_;
    /// Of `connection_`, which never moves.
    sqlite3* handle_;
};

}  // namespace talvine::sqlite
