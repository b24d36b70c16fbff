/*
 * Cuts text into search terms, for the index and for queries alike. Rules are stored as terms
 * joined by spaces, and a query becomes an OR of quoted terms. Both sides have to go through
 * `terms`: a change to the splitting leaves rows that are already indexed out of step with new
 * queries.
 */
#include "mcp/experience/fulltext.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::experience::fulltext {
namespace {

constexpr std::size_t kMaxQueryChars = 1200;

constexpr std::array<std::pair<char32_t, char32_t>, 5> kIdeographRanges{{
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF},
    {0x20000, 0x2FA1F},
    {0x30000, 0x323AF},
}};

enum class Kind { Separator, Word, Ideograph };

Kind kind_of(char32_t c) {
    const auto holds = [c](const auto& range) { return c >= range.first && c <= range.second; };
    // Ideographs are tested first because they may count as alphanumeric too, and a whole Chinese
    // sentence would then become one word.
    if (std::ranges::any_of(kIdeographRanges, holds)) return Kind::Ideograph;
    return is_alphanumeric(c) ? Kind::Word : Kind::Separator;
}

/// A lone ideograph is its own term.
void append_pairs(std::vector<std::string>& terms, std::u32string_view ideographs) {
    // Three ideographs ABC give the two pairs AB and BC. For a single one the count is raised from
    // 0 to 1, and `substr` returns just that character. The run must not be empty, or `size() - 1`
    // would wrap around.
    const std::size_t count = std::max<std::size_t>(ideographs.size() - 1, 1);
    for (std::size_t i = 0; i < count; ++i)
        terms.push_back(to_utf8(ideographs.substr(i, 2)));
}

std::string indexed_text(std::string_view text) {
    return join(terms(text), " ");
}

}  // namespace

std::vector<std::string> terms(std::string_view text) {
    const std::u32string characters = to_utf32(text);
    std::vector<std::string> found;
    // Each pass takes the longest run of one kind. `*start` is of that kind itself, so `end` lies
    // beyond `start` and the loop advances. "二次方程 PQ2" gives 二次, 次方, 方程 and pq2.
    for (auto start = characters.begin(); start != characters.end();) {
        const Kind kind = kind_of(*start);
        const auto end = std::find_if(start, characters.end(),
                                      [kind](char32_t c) { return kind_of(c) != kind; });
        const std::u32string_view run(start, end);
        if (kind == Kind::Word) found.push_back(to_lower(to_utf8(run)));
        if (kind == Kind::Ideograph) append_pairs(found, run);
        start = end;
    }
    return found;
}

// Reads the texts from the rule's row, which must therefore exist already. Call it once per
// activation: a second call would add a second row, and the rule would be found twice.
Result<> index_rule(sqlite::Database& db, std::string_view rule_id) {
    const auto [scope, action, reason] = TRY(db.query_one<std::string, std::string, std::string>(
        "SELECT scope, action, reason FROM experience_rules WHERE id=?", {rule_id}));
    TRY(db.execute("INSERT INTO experience_fts(rule_id, scope, action, reason) VALUES (?,?,?,?)",
                   {rule_id, indexed_text(scope), indexed_text(action), indexed_text(reason)}));
    return {};
}

Result<> unindex_rule(sqlite::Database& db, std::string_view rule_id) {
    TRY(db.execute("DELETE FROM experience_fts WHERE rule_id=?", {rule_id}));
    return {};
}

Result<std::string> match_query(std::string_view text) {
    TRY(check_text_length("query", text, kMaxQueryChars));
    const std::vector<std::string> all = terms(text);
    // Text made up of spaces and punctuation has no terms, and so nothing to search for.
    if (all.empty()) return refuse("Supply words in the homework description");
    // A term holds no quote, so quoting it is enough to keep it from being read as an operator.
    return '"' + join(std::set(all.begin(), all.end()), "\" OR \"") + '"';
}

}  // namespace talvine::mcp::experience::fulltext
