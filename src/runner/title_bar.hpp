#pragma once

class QWidget;

namespace talvine::runner {

/// Asks the window manager for a dark or a light frame. Only X11 has a way to ask.
void setDarkTitleBar(QWidget& window, bool dark);

}  // namespace talvine::runner
