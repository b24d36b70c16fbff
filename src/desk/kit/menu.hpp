#pragma once

#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/choice.hpp"
#include "desk/kit/field.hpp"

namespace talvine::desk::kit {

/// Opens a menu under `anchor`, with `current` ticked; yields the index of the chosen entry.
Task<std::optional<int>> showMenu(QWidget* anchor, std::vector<Choice> choices, int current = -1);

/// Opens a context menu at a point of `widget`.
Task<std::optional<int>> showMenuAt(QWidget* widget, QPoint point, std::vector<Choice> choices);

/// A field that shows one of several choices and offers them in a menu.
class Dropdown : public Field<Dropdown> {
public:
    explicit Dropdown(std::vector<Choice> choices);

    Dropdown* setChoices(std::vector<Choice> choices);
    int index() const { return index_; }
    Dropdown* setIndex(int index);
    Dropdown* onChange(std::function<void(int)> changed);

protected:
    bool isEmpty() const override { return current() == nullptr; }
    void styleInput() override;
    void pressed() override { open(); }

private:
    class Face;

    const Choice* current() const;
    Task<> open();

    std::vector<Choice> choices_;
    int index_ = 0;
    std::function<void(int)> changed_;
    Face* face_;
};

Dropdown* dropdown(std::vector<Choice> choices);

}  // namespace talvine::desk::kit
