#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// One match; it refers to the searched text.
class Match {
public:
    std::size_t start() const { return groups_[0]->start; }
    std::size_t end() const { return groups_[0]->end; }
    bool has(std::size_t group) const { return group < groups_.size() && groups_[group]; }
    /// Empty for a group that did not take part or does not exist; group 0 is the whole match.
    Utf16View operator[](std::size_t group) const {
        return has(group) ? groups_[group]->in(text_) : Utf16View();
    }
    /// A replacement text with $0 to $9 filled in, cut short once it is longer than `limit`.
    Utf16 format(Utf16View replacement, std::size_t limit = npos) const;

private:
    friend class Regex;

    Utf16View text_;
    std::vector<std::optional<TextRange>> groups_;
};

/// An ECMAScript regular expression over UTF-16. Immutable, so threads may share one.
///
/// Matching polls the `CancelScope` in force and throws `Interrupted`; a match whose backtracking
/// outgrows the engine's memory allowance throws `std::bad_alloc`.
class Regex {
public:
    enum class Mode { Plain, IgnoreCase, Multiline, Unicode };

    /// For the library's own patterns, which are known to be valid.
    explicit Regex(std::string_view pattern, Mode mode = Mode::Plain);
    /// For patterns from outside; the error carries the engine's message.
    static Result<Regex> compile(std::string_view pattern);

    /// The first match that starts at or after `from`.
    std::optional<Match> search(Utf16View text, std::size_t from = 0) const;
    /// The match after `previous` in the same text; an empty match is stepped over.
    std::optional<Match> next(const Match& previous) const;
    /// The match that starts exactly at `index`.
    std::optional<Match> matchAt(Utf16View text, std::size_t index = 0) const;
    bool occursIn(Utf16View text) const { return search(text).has_value(); }

    /// Replaces every match; $0 to $9 in `replacement` insert groups.
    Utf16 replace(Utf16View text, Utf16View replacement) const;
    Utf16 replace(Utf16View text, const std::function<Utf16(const Match&)>& replacement) const;

private:
    using Bytecode = std::vector<std::uint8_t>;

    Regex() = default;
    static Result<Regex> build(std::string_view pattern, Mode mode);
    static std::optional<Match> run(const Bytecode& code, Utf16View text, std::size_t index);

    Bytecode searching_;
    Bytecode anchored_;
};

}  // namespace talvine::prepare
