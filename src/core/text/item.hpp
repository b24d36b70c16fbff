#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/text/circuit.hpp"

namespace talvine::text {

class TextItem;
using ItemList = std::vector<TextItem>;
using ItemSpan = std::span<const TextItem>;

/// One written character.
struct Char {
    char32_t code = 0;

    bool operator==(const Char&) const = default;
};

struct Fraction {
    ItemList numerator;
    ItemList denominator;

    bool operator==(const Fraction&) const;
};

struct Radical {
    ItemList radicand;
    ItemList index;  ///< Empty for a square root.

    bool operator==(const Radical&) const;
};

/// Scripts of the item just before this one; either list may be empty.
struct Scripts {
    ItemList superscript;
    ItemList subscript;

    bool operator==(const Scripts&) const;
};

struct Accent {
    ItemList base;
    char32_t mark = 0;  ///< A combining mark.

    bool operator==(const Accent&) const;
};

enum class ArrowStyle : std::uint8_t {
    Right,        ///< "->"
    Left,         ///< "<-"
    Both,         ///< "<->"
    Equilibrium,  ///< "<=>"
    DoubleRight,  ///< "=>"
    DoubleLeft,   ///< "<="
    DoubleBoth,   ///< "<==>"
};

struct Arrow {
    ItemList above;
    ItemList below;
    ArrowStyle style = ArrowStyle::Right;

    bool operator==(const Arrow&) const;
};

enum class BoxStyle : std::uint8_t { Solid, Dashed, Double };

struct Box {
    ItemList body;
    BoxStyle style = BoxStyle::Solid;

    bool operator==(const Box&) const;
};

/// Text written over and under a body.
struct Stack {
    ItemList body;
    ItemList above;
    ItemList below;

    bool operator==(const Stack&) const;
};

enum class TableKind : std::uint8_t {
    Plain,
    Matrix,           ///< "matrix": no delimiters
    ParenMatrix,      ///< "pmatrix"
    BracketMatrix,    ///< "bmatrix"
    BraceMatrix,      ///< "Bmatrix"
    BarMatrix,        ///< "vmatrix"
    DoubleBarMatrix,  ///< "Vmatrix"
    Cases,            ///< "cases": always two columns
};

enum class Rule : std::uint8_t { None, Solid, Dashed };

/// A table, a matrix or a case distinction: 1 to 32 rows, all of the same 1 to 32 cells.
struct Table {
    std::vector<std::vector<ItemList>> rows;
    std::vector<Rule> column_rules;  ///< Left of each column, then the right border.
    std::vector<Rule> row_rules;     ///< Above each row, then the bottom border.
    TableKind kind = TableKind::Plain;

    bool operator==(const Table&) const;
};

/// An inline picture; `source` is a data URI or bare base64.
struct Image {
    std::string alt;
    std::string source;

    bool operator==(const Image&) const = default;
};

struct PageBreak {
    bool operator==(const PageBreak&) const = default;
};

struct Newline {
    bool operator==(const Newline&) const = default;
};

/// The rest of the line is right-aligned.
struct RightAlign {
    bool operator==(const RightAlign&) const = default;
};

namespace detail {

/// A value kept on the heap, copied and compared as the value itself.
template <typename T>
class Indirect {
public:
    explicit Indirect(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Indirect(const Indirect& other) : Indirect(*other.value_) {}
    Indirect(Indirect&&) noexcept = default;
    Indirect& operator=(const Indirect& other) { return *this = Indirect(other); }
    Indirect& operator=(Indirect&&) noexcept = default;
    ~Indirect() = default;

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    bool operator==(const Indirect& other) const { return *value_ == *other.value_; }

private:
    std::unique_ptr<T> value_;
};

template <typename T>
using Stored = std::conditional_t<std::is_trivially_copyable_v<T>, T, Indirect<T>>;

template <typename... Kinds>
struct KindList {
    using Variant = std::variant<Stored<Kinds>...>;
    template <typename T>
    static constexpr bool contains = (std::same_as<T, Kinds> || ...);
};

using ItemKinds = KindList<Char, Fraction, Radical, Scripts, Accent, Arrow, Box, Stack, Table,
                           Circuit, Image, PageBreak, Newline, RightAlign>;

template <typename T>
auto& unwrap(T& stored) {
    if constexpr (requires { *stored; }) {
        return *stored;
    } else {
        return stored;
    }
}

}  // namespace detail

template <typename T>
concept ItemKind = detail::ItemKinds::contains<T>;

/// One parsed piece of notation: any of the records above. Nearly all items of a text are
/// characters, so the larger records live on the heap and an item takes two words.
class TextItem {
public:
    template <ItemKind T>
    TextItem(T payload)  // NOLINT(google-explicit-constructor): an item is one of its kinds
        : value_(std::in_place_type<detail::Stored<T>>, std::move(payload)) {}

    /// Whether the item is of any of the given kinds.
    template <ItemKind... Kinds>
    bool is() const {
        return (std::holds_alternative<detail::Stored<Kinds>>(value_) || ...);
    }

    /// The payload, or null when the item is of another kind.
    template <ItemKind T>
    const T* as() const {
        const auto* stored = std::get_if<detail::Stored<T>>(&value_);
        return stored ? &detail::unwrap(*stored) : nullptr;
    }

    template <ItemKind T>
    T* as() {
        auto* stored = std::get_if<detail::Stored<T>>(&value_);
        return stored ? &detail::unwrap(*stored) : nullptr;
    }

    /// The code point of a `Char` item.
    std::optional<char32_t> character() const {
        const Char* c = as<Char>();
        return c ? std::optional(c->code) : std::nullopt;
    }

    /// Calls `visitor` with the payload.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(
            [&](const auto& stored) -> decltype(auto) { return visitor(detail::unwrap(stored)); },
            value_);
    }

    /// The item lists nested directly in this item, in field order; a table's cells row by row.
    std::vector<const ItemList*> child_lists() const;
    std::vector<ItemList*> child_lists();

    /// Whether the item is a box or holds one at any depth, circuit labels included.
    bool contains_box() const;

    bool operator==(const TextItem&) const = default;

private:
    detail::ItemKinds::Variant value_;
};

}  // namespace talvine::text
