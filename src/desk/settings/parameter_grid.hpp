#pragma once

#include <functional>
#include <vector>

#include "desk/settings/settings_fields.hpp"

namespace talvine::desk {

using ParameterRows = std::vector<const Parameter*>;

Text labelOf(const Parameter& parameter);

/// What to check when the settings cannot be sent.
Text invalidSettingsMessage();

/// The render parameters whose key passes the test, in their table's order.
ParameterRows parametersWhere(const std::function<bool(const QString& key)>& test);

bool isStrikethroughKey(const QString& key);

/// A labelled number field for each row. Every keystroke is stored, acceptable or not.
QWidget* parameterGrid(SettingsFields& fields, const ParameterRows& rows);

/// The same with a slider under each field; `onDrag` is told when a drag starts and ends.
QWidget* parameterSliderGrid(SettingsFields& fields, const ParameterRows& rows,
                             const std::function<void(bool)>& onDrag);

}  // namespace talvine::desk
