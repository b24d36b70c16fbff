#pragma once

#include "desk/app/handwriting_app.hpp"
#include "desk/workbench/editor/manuscript_text_field.hpp"
#include "support/desk/test_desk.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::test {

/// A test desk with the application's root on it, and animations off. It must outlive the window
/// in which it shows the main screen.
class TestWorkbench : public TestDesk {
public:
    explicit TestWorkbench(Engine kind = Engine::Fake);

    void showIn(TestWindow& window, const QString& route = "/",
                std::unique_ptr<desk::UpdateController> updates = nullptr);
    /// Closes the screen and everything behind it, and starts again from what was saved.
    void relaunchIn(TestWindow& window);

    desk::WorkbenchState& state() const { return screen->state(); }
    desk::ManuscriptTextField& field() const { return *state().editor().field(); }
    /// Waits until no action, preparation or generation is under way.
    void waitUntilIdle() const;

    std::unique_ptr<desk::HandwritingApp> app;
    desk::Workbench* screen = nullptr;
};

/// Chooses an editing tool from the tools sheet, by its identifier or label.
void useEditingTool(TestWindow& window, const QString& name);

/// A PNG of a sheet 600 by 800 with 16 lines 40 apart, the first at 100.
QByteArray ruledPaperPhoto();

}  // namespace talvine::test
