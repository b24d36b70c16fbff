/*
 * Gives each test a workbench already showing in a window, with short names for what a user does
 * there. Keyboard actions first focus the editor, then send real key presses to the window; the
 * waiting helpers return once the workbench is idle or a named control shows.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "support/desk/workbench/test_workbench.hpp"

namespace talvine::test {

/// The main screen in a wide window.
template <TestDesk::Engine kKind = TestDesk::Engine::Fake>
class WorkbenchFixture : public testing::Test, public TestWorkbench {
protected:
    // Done in the body because `window` is built after the base class. It is also destroyed before
    // the base, so the workbench outlives its window.
    WorkbenchFixture() : TestWorkbench(kKind) { showIn(window); }

    void write(const QString& text) { window.type("text-editor", text); }
    void paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        field().setFocus();
        window.press(Qt::Key_V, Qt::ControlModifier);
    }
    // The first position drops the old anchor and the second keeps it: `select(2, 5)` marks three
    // characters. The cursor is a copy, so it must be set back.
    void select(int start, int end) const {
        QTextCursor cursor = field().textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        field().setTextCursor(cursor);
    }
    void pressUndo() {
        field().setFocus();
        window.press(Qt::Key_Z, Qt::ControlModifier);
    }
    /// Clicks, and waits for whatever that has started.
    void run(const QString& name) const {
        window.click(name);
        waitUntilIdle();
    }
    void waitFor(const QString& name) const {
        waitUntil([&] { return window.shows(name); });
    }
    void makeNarrow() { window.resizeTo({420, 800}); }

    bool enabled(const QString& name) const { return window.get(name)->isEnabled(); }
    const desk::GenerationViewModel& generation() const { return workspace->generation(); }
    std::size_t requestCount() const { return engine->count("generate_handwriting"); }

    TestWindow window;
};

}  // namespace talvine::test
