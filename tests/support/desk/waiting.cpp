/*
 * Runs the event loop in short turns until a condition holds, and throws if 60 seconds pass first.
 */
#include "support/desk/waiting.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace talvine::test {

using namespace std::chrono_literals;

void waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(60s);
    QTimer wakeUp;  // The condition may change without an event.
    wakeUp.start(5ms);
    while (!condition()) {
        if (deadline.hasExpired()) throw std::runtime_error("waited in vain");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents may leave deleteLater requests pending when called outside a running loop,
        // so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void runFor(std::chrono::milliseconds duration) {
    finish(desk::delay(duration));
}

}  // namespace talvine::test
