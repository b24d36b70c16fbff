#pragma once

#include <QApplication>

namespace talvine::test {

/// Makes the application object, without a display, unless an earlier benchmark has.
inline void startQt() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "desk_bench";
    static char* argv[] = {name};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

}  // namespace talvine::test
