#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace talvine::runner {

/// For the end of `main`. Background work reports to the application object, so it has to end
/// first.
inline void finishPendingWork() {
    QThreadPool::globalInstance()->waitForDone();
#ifdef __SANITIZE_ADDRESS__
    // To the leak checker, a coroutine that still waits for such a report or a timer is a leak.
    constexpr int kSteps = 100;
    constexpr int kStepMilliseconds = 3;
    for (int step = 0; step < kSteps; ++step) {
        QThread::msleep(kStepMilliseconds);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }
#endif
}

}  // namespace talvine::runner
