/*
 * Gives the records their comparisons and lets a caller reach the lists nested in an item without
 * knowing its kind. `restore_literals`, for one, walks a parsed tree through `child_lists`.
 */
#include "core/text/item.hpp"

namespace talvine::text {

// A trivially copyable record is stored in place, so adding one larger than a pointer would make
// every character item grow.
static_assert(sizeof(TextItem) <= 2 * sizeof(void*));

// Defaulted here because `TextItem` is still incomplete where the records are declared, and
// comparing their lists needs the complete type.
bool Fraction::operator==(const Fraction&) const = default;
bool Radical::operator==(const Radical&) const = default;
bool Scripts::operator==(const Scripts&) const = default;
bool Accent::operator==(const Accent&) const = default;
bool Arrow::operator==(const Arrow&) const = default;
bool Box::operator==(const Box&) const = default;
bool Stack::operator==(const Stack&) const = default;
bool Table::operator==(const Table&) const = default;

namespace {

/// `Item` and `List` are both const or both mutable.
template <typename List, typename Item>
std::vector<List*> lists_of(Item& item) {
    // The pointers lead into `item` itself and are good while it stays in place and keeps its
    // payload.
    if (auto* fraction = item.template as<Fraction>()) {
        return {&fraction->numerator, &fraction->denominator};
    }
    if (auto* radical = item.template as<Radical>()) {
        return {&radical->radicand, &radical->index};
    }
    if (auto* scripts = item.template as<Scripts>()) {
        return {&scripts->superscript, &scripts->subscript};
    }
    if (auto* accent = item.template as<Accent>()) {
        return {&accent->base};
    }
    if (auto* arrow = item.template as<Arrow>()) {
        return {&arrow->above, &arrow->below};
    }
    if (auto* box = item.template as<Box>()) {
        return {&box->body};
    }
    if (auto* stack = item.template as<Stack>()) {
        return {&stack->body, &stack->above, &stack->below};
    }
    // Kinds without lists end here with an empty result. That includes `Circuit`, whose labels are
    // strings and need handling of their own.
    std::vector<List*> cells;
    if (auto* table = item.template as<Table>()) {
        for (auto& row : table->rows) {
            for (auto& cell : row) {
                cells.push_back(&cell);
            }
        }
    }
    return cells;
}

}  // namespace

std::vector<const ItemList*> TextItem::child_lists() const {
    return lists_of<const ItemList>(*this);
}

std::vector<ItemList*> TextItem::child_lists() {
    return lists_of<ItemList>(*this);
}

}  // namespace talvine::text
