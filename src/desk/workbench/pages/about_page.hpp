#pragma once

class QWidget;

namespace talvine::desk {

/// What Talvine is, where the user's data lives, and the open-source licences.
QWidget* aboutPage();

}  // namespace talvine::desk
