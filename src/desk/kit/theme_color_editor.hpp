#pragma once

#include "desk/async/async.hpp"
#include "desk/kit/control.hpp"
#include "desk/kit/layout.hpp"

namespace talvine::desk::kit {

class Chip;
class ListRow;

/// The card on which the user chooses a named palette or two colours of their own.
class ThemeColorEditor : public QWidget {
public:
    /// Applies a pair at once, and yields whether it was also saved.
    using Setter = std::function<Task<bool>(theme::ColorPair)>;

    ThemeColorEditor(const theme::ColorPair& colors, Setter setPalette);

private:
    class Proof;

    /// One of the two colours, and the row that edits it.
    struct Role {
        QColor theme::ColorPair::*color;
        Text title;
        QString keyPrefix;
        ListRow* row = nullptr;
    };

    Layout paletteChips();
    QWidget* roleRow(Role& role);
    Task<> apply(theme::ColorPair colors);
    Task<> pick(Role role);
    void refresh();

    theme::ColorPair colors_;
    Setter setPalette_;
    int applyGeneration_ = 0;
    Role primary_;
    Role secondary_;
    Proof* proof_;
    std::vector<Chip*> chips_;
    QWidget* restoreButton_;
    QWidget* saveFailure_;
};

}  // namespace talvine::desk::kit
