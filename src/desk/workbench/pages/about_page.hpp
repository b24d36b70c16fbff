#pragma once

class QWidget;

namespace talvine::desk {

class WorkbenchState;

/// What Talvine is, where the user's data lives, the open-source licences, and updates.
QWidget* aboutPage(WorkbenchState& state);

}  // namespace talvine::desk
