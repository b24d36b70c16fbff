#pragma once

// The tool and view controls of the fine-edit canvas. Each keeps itself in step with the editor.

#include "desk/kit/button.hpp"

namespace talvine::desk {

class FineCanvas;
class FineEditor;

/// Calls `refresh` now, and after every change of the editor for as long as `owner` lives.
void follow(FineEditor* editor, QObject* owner, const kit::Action& refresh);

/// Calls `changed` with whether the widget's window is narrow, whenever the widget is resized.
void onCompactChange(QWidget* widget, std::function<void(bool compact)> changed);

/// Segments in a wide window, chips in a narrow one.
QWidget* fineToolSelector(FineEditor* editor);

/// Undo, redo, zoom out, zoom in and the pan toggle.
QWidget* fineToolRow(FineEditor* editor, FineCanvas* canvas);

/// The six tools as icons over their labels, for full-screen editing.
QWidget* fineFullscreenTools(FineEditor* editor);

/// Undo, redo, zoom out, fit and zoom in, followed by `last`.
QWidget* fineFullscreenActions(FineEditor* editor, FineCanvas* canvas, QWidget* last);

}  // namespace talvine::desk
