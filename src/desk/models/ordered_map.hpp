#pragma once

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace talvine::desk {

/// A small map from names to values that iterates in the order in which names were first set.
template <class Value>
class OrderedMap {
public:
    using Entry = std::pair<QString, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& [name, value] : entries) {
            set(name, value);
        }
    }

    /// A name that is set again keeps its place.
    void set(const QString& name, Value value) {
        const auto entry = std::ranges::find(entries_, name, &Entry::first);
        if (entry == entries_.end()) {
            entries_.emplace_back(name, std::move(value));
        } else {
            entry->second = std::move(value);
        }
    }

    void merge(const OrderedMap& other) {
        for (const auto& [name, value] : other) {
            set(name, value);
        }
    }

    void remove(const QString& name) {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.first == name; });
    }

    std::optional<Value> find(const QString& name) const {
        const auto entry = std::ranges::find(entries_, name, &Entry::first);
        return entry == entries_.end() ? std::nullopt : std::optional(entry->second);
    }

    /// The value under `name`, or an empty one.
    Value value(const QString& name) const { return find(name).value_or(Value{}); }

    bool contains(const QString& name) const { return find(name).has_value(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<Entry> entries_;
};

/// Texts by name: form fields, parameter values, camera fields, request headers.
using Fields = OrderedMap<QString>;

}  // namespace talvine::desk
